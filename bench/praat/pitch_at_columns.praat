# Writes Praat's "To Pitch (ac)" track (its standard settings) of a sound at the centres of
# 10 ms columns, (i + 1/2) * 10 ms, as "time_ms<TAB>f0_hz" lines (0 = unvoiced).
form Pitch at columns
    sentence Sound_file in.wav
    sentence Output_file out.tsv
endform
sound = Read from file: sound_file$
duration = Get total duration
pitch = To Pitch (ac): 0, 75, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, 600
writeFileLine: output_file$, "time_ms", tab$, "f0_hz"
n = floor(duration / 0.01)
for i from 0 to n - 1
    t = (i + 0.5) * 0.01
    f = Get value at time: t, "Hertz", "nearest"
    if f = undefined
        f = 0
    endif
    appendFileLine: output_file$, i * 10, tab$, f
endfor
