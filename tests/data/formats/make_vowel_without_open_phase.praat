# Writes two KlattGrids made by Praat from a vowel: vowel_without_open_phase.KlattGrid has no
# open phase point (Praat synthesizes it with its own open phase of 0.7),
# vowel_open_phase_090.KlattGrid an open phase of 0.9 throughout. Run once with
# `praat --run make_vowel_without_open_phase.praat` in this folder; the files are kept as test
# data.
Create KlattGrid from vowel: "a", 0.3, 120, 700, 80, 1220, 80, 2600, 100, 3300, 0.1, 1000
Save as text file: "vowel_without_open_phase.KlattGrid"
Add open phase point: 0, 0.9
Save as text file: "vowel_open_phase_090.KlattGrid"
