# Praat's measurements of a sound at the centres of 10 ms columns, (i + 1/2) * 10 ms:
# "To Pitch (ac)" and Burg formants (5 up to 5500 Hz), both with their standard settings, as
# "time_ms<TAB>f0_hz<TAB>f1_hz<TAB>f2_hz" lines (0 = unvoiced or undefined).
form Columns
    sentence Sound_file in.wav
    sentence Output_file out.tsv
endform
sound = Read from file: sound_file$
duration = Get total duration
pitch = To Pitch (ac): 0, 75, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, 600
selectObject: sound
formant = To Formant (burg): 0, 5, 5500, 0.025, 50
writeFileLine: output_file$, "time_ms", tab$, "f0_hz", tab$, "f1_hz", tab$, "f2_hz"
n = floor(duration / 0.01)
for i from 0 to n - 1
    t = (i + 0.5) * 0.01
    selectObject: pitch
    f0 = Get value at time: t, "Hertz", "nearest"
    selectObject: formant
    f1 = Get value at time: 1, t, "hertz", "linear"
    f2 = Get value at time: 2, t, "hertz", "linear"
    if f0 = undefined
        f0 = 0
    endif
    if f1 = undefined
        f1 = 0
    endif
    if f2 = undefined
        f2 = 0
    endif
    appendFileLine: output_file$, i * 10, tab$, f0, tab$, f1, tab$, f2
endfor
