# Praat's KlattGrid synthesis of the vowel motion bench/praat/synthesis_against_praat.sh gives
# the batch tool: every second a pitch glide from 120 Hz down and F1 and F2 glides, at
# 22050 Hz through six cascade formants. Writes the seconds the synthesis itself took (the
# stopwatch around "To Sound (special)"), for `count` stimuli of `duration` seconds each.
form Synthesis
    positive duration 60
    positive count 1
endform
total = 0
for stimulus to count
    kg = Create KlattGrid: "motion", 0, duration, 6, 1, 1, 6, 1, 1, 1
    for second from 0 to ceiling(duration) - 1
        for step from 0 to 1
            t = second + step * 0.99
            if t <= duration
                c = step * 99
                Add pitch point: t, 120 - 0.3 * c + stimulus * 0.01
                Add voicing amplitude point: t, 90
                Add aspiration amplitude point: t, 30
                Add oral formant frequency point: 1, t, 750 - 3 * c
                Add oral formant frequency point: 2, t, 1200 + 8 * c
            endif
        endfor
    endfor
    for f from 1 to 6
        Add oral formant bandwidth point: f, 0, 60 + 20 * f
    endfor
    Add oral formant frequency point: 3, 0, 2500
    Add oral formant frequency point: 4, 0, 3300
    Add oral formant frequency point: 5, 0, 3750
    Add oral formant frequency point: 6, 0, 4900
    stopwatch
    snd = To Sound (special): 0, 0, 22050, "yes", "yes", "no", "no", "no", "yes", "Powers in tiers", "yes", "yes", "yes", "Cascade", 1, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, "yes"
    total = total + stopwatch
    removeObject: kg, snd
endfor
writeInfoLine: fixed$ (total, 6)
