# Writes Praat's Burg formant track (its standard settings: 5 formants up to 5500 Hz) of a sound
# at the centres of 10 ms columns as "time_ms<TAB>f1_hz<TAB>f2_hz" lines (0 = undefined).
form Formants at columns
    sentence Sound_file in.wav
    sentence Output_file out.tsv
endform
sound = Read from file: sound_file$
duration = Get total duration
formant = To Formant (burg): 0, 5, 5500, 0.025, 50
writeFileLine: output_file$, "time_ms", tab$, "f1_hz", tab$, "f2_hz"
n = floor(duration / 0.01)
for i from 0 to n - 1
    t = (i + 0.5) * 0.01
    f1 = Get value at time: 1, t, "hertz", "linear"
    f2 = Get value at time: 2, t, "hertz", "linear"
    if f1 = undefined
        f1 = 0
    endif
    if f2 = undefined
        f2 = 0
    endif
    appendFileLine: output_file$, i * 10, tab$, f1, tab$, f2
endfor
