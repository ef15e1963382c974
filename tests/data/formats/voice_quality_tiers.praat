# Reads a KlattGrid file, synthesizes it, and prints its voice-quality tiers at a time on one
# line: flutter, double pulsing, open phase, spectral tilt, the first tracheal formant and
# antiformant (frequency and bandwidth), the first delta formant (frequency and bandwidth), and
# the synthesized sound's duration in seconds.
form Tiers
    sentence file
    real time 0.1
endform
grid = Read from file: file$
flutter = Get flutter at time: time
pulsing = Get double pulsing at time: time
open = Get open phase at time: time
tilt = Get spectral tilt at time: time
pole = Get tracheal formant frequency at time: 1, time
poleWidth = Get tracheal formant bandwidth at time: 1, time
zero = Get tracheal antiformant frequency at time: 1, time
zeroWidth = Get tracheal antiformant bandwidth at time: 1, time
delta = Get delta formant frequency at time: 1, time
deltaWidth = Get delta formant bandwidth at time: 1, time
sound = To Sound
duration = Get total duration
writeInfoLine: flutter, " ", pulsing, " ", open, " ", tilt, " ", pole, " ", poleWidth, " ",
... zero, " ", zeroWidth, " ", delta, " ", deltaWidth, " ", duration
