# The mean F0 and F1-F3 of a sound file, or of the sound Praat synthesizes from a KlattGrid
# file, between start and stop (seconds; the middle 40 % when stop is 0).
form Measure
    sentence file
    real ceiling 5500
    real start 0
    real stop 0
endform
if endsWith (file$, ".KlattGrid")
    grid = Read from file: file$
    sound = To Sound
else
    sound = Read from file: file$
endif
d = Get total duration
t1 = if stop > 0 then start else d * 0.3 fi
t2 = if stop > 0 then stop else d * 0.7 fi
selectObject: sound
pitch = To Pitch: 0, 60, 600
f0 = Get mean: t1, t2, "Hertz"
selectObject: sound
formant = To Formant (burg): 0, 5, ceiling, 0.025, 50
f1 = Get mean: 1, t1, t2, "hertz"
f2 = Get mean: 2, t1, t2, "hertz"
f3 = Get mean: 3, t1, t2, "hertz"
writeInfoLine: f0, " ", f1, " ", f2, " ", f3
