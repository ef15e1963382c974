# Writes Praat's KlattGrid of a steady /a/ with the given voice quality as a text file, and
# Praat's own synthesis of it (resampled to the rate given) as a WAVE file. Amplitudes are in
# Praat's dB (its voicing is 90 dB); flutter, double pulsing and open phase are fractions. The
# flow is t^power1 - t^power2: powers 2 and 3 are KLGLOTT88's, as the batch tool writes a
# KLGLOTT88 table; powers of 0 leave the tiers empty, which Praat synthesizes as powers 3 and 4.
form Voice quality grid
    sentence grid
    sentence wave
    real duration 1.0
    real f0 120
    real flutter 0
    real double_pulsing 0
    real open_phase 0.5
    real tilt 0
    real aspiration 0
    real breathiness 0
    real rate 11025
    real power1 2
    real power2 3
endform
Create KlattGrid from vowel: "a", duration, f0, 700, 80, 1220, 80, 2600, 100, 3300, 0.1, 1000
Add flutter point: 0, flutter
Add double pulsing point: 0, double_pulsing
Add open phase point: 0, open_phase
Add spectral tilt point: 0, tilt
if power1 > 0
    Add power1 point: 0, power1
    Add power2 point: 0, power2
endif
if aspiration > 0
    Add aspiration amplitude point: 0, aspiration
endif
if breathiness > 0
    Add breathiness amplitude point: 0, breathiness
endif
Save as text file: grid$
sound = To Sound
resampled = Resample: rate, 50
Scale peak: 0.9
Save as WAV file: wave$
