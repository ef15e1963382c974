# Spectral figures of a sound file's middle (from 30 % to 70 % of its length) for a voice of
# about f0 Hz: H1-H2 (the first harmonic's level above the second's, dB), H1-A3 (above the
# strongest harmonic near F3, between 2000 and 3000 Hz) and the slope of its long-term spectrum
# (the energy of 1000-4000 Hz against that of 0-1000 Hz, dB), on one line.
form Voice quality spectrum
    sentence wave
    real f0 120
endform
sound = Read from file: wave$
d = Get total duration
part = Extract part: d * 0.3, d * 0.7, "Hanning", 1, "no"
spectrum = To Spectrum: "yes"
ltas = To Ltas (1-to-1)
h1 = Get maximum: f0 * 0.8, f0 * 1.2, "none"
h2 = Get maximum: f0 * 1.8, f0 * 2.2, "none"
a3 = Get maximum: 2000, 3000, "none"
slope = Get slope: 0, 1000, 1000, 4000, "energy"
writeInfoLine: fixed$(h1 - h2, 2), " ", fixed$(h1 - a3, 2), " ", fixed$(slope, 2)
