# Praat's voice-quality figures of a sound file over its middle (from 20 % to 80 % of its
# length): mean F0 (Hz), jitter (local, %), shimmer (local, %) and the harmonics-to-noise ratio
# (dB), on one line. The pitch range is floor..ceiling Hz; periods up to 1 / floor count for
# jitter and shimmer, so that the long alternate periods of a creaky voice are not left out.
form Voice quality figures
    sentence wave
    real floor 50
    real ceiling 400
endform
sound = Read from file: wave$
d = Get total duration
t1 = d * 0.2
t2 = d * 0.8
part = Extract part: t1, t2, "rectangular", 1, "no"
pitch = To Pitch (cc): 0, floor, 15, "no", 0.03, 0.45, 0.01, 0.35, 0.14, ceiling
f0 = Get mean: 0, 0, "Hertz"
selectObject: part
points = To PointProcess (periodic, cc): floor, ceiling
longest = 1 / floor
jitter = Get jitter (local): 0, 0, 0.0001, longest, 1.3
selectObject: part, points
shimmer = Get shimmer (local): 0, 0, 0.0001, longest, 1.3, 1.6
selectObject: part
harmonicity = To Harmonicity (cc): 0.01, floor, 0.1, 1.0
hnr = Get mean: 0, 0
writeInfoLine: fixed$(f0, 2), " ", fixed$(jitter * 100, 4), " ", fixed$(shimmer * 100, 4), " ",
... fixed$(hnr, 3)
