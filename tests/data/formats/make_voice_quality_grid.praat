# Writes voice_quality.KlattGrid, a KlattGrid made by Praat with the voice-quality tiers the
# import maps: flutter, double pulsing, open phase, spectral tilt, one tracheal formant and
# antiformant and the first delta formant, beside an /a/ falling from 120 to 100 Hz. Run once
# with `praat --run make_voice_quality_grid.praat` in this folder; the file is kept as test data.
Create KlattGrid: "a", 0, 0.3, 5, 1, 1, 0, 1, 1, 1
Add pitch point: 0, 120
Add pitch point: 0.3, 100
Add voicing amplitude point: 0, 90
Add flutter point: 0, 0.25
Add double pulsing point: 0.1, 0.1
Add double pulsing point: 0.2, 0.3
Add open phase point: 0, 0.5
Add spectral tilt point: 0, 12
frequencies# = {800, 1200, 2300, 2800, 3500}
bandwidths# = {80, 80, 100, 150, 200}
for k to 5
    Add oral formant frequency point: k, 0, frequencies# [k]
    Add oral formant bandwidth point: k, 0, bandwidths# [k]
endfor
Add tracheal formant frequency point: 1, 0, 1800
Add tracheal formant bandwidth point: 1, 0, 150
Add tracheal antiformant frequency point: 1, 0, 2300
Add tracheal antiformant bandwidth point: 1, 0, 250
Add delta formant frequency point: 1, 0, 40
Add delta formant bandwidth point: 1, 0, 90
Save as text file: "voice_quality.KlattGrid"
