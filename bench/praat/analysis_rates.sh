#!/usr/bin/env bash
# Measures our formant and pitch analyses of recordings at 11025, 16000, 22050, 44100 and
# 48000 Hz against Praat's (used here only as an outside measuring tool): espeak-ng speech of
# twelve voices and languages, a whispered and a creaky one, one played into a noisy,
# reverberant room and one reverberant through a noisy telephone band; Praat's Burg formants and "To Pitch (ac)" with their standard settings at
# the centres of 10 ms columns, our `analyze --formants` (one pane column per 10 ms) and
# `analyze --pitch` with both methods. Every rate should give the figures of 11025 Hz.
# Usage: bench/praat/analysis_rates.sh [BUILD_DIR]   (default: build-rel)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-rel}
cli="$build/cli/larkspur-cli"
here="$root/bench/praat"
"$root/scripts/deps.sh" measure
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

text="Speech scientists build synthetic stimuli by hand. Every vowel has its own formants, and
the voice rises and falls over the sentence. We listen, we measure, and we compare the copy."

for voice in en-us en+f3 en+m3 en-gb+f4 de fr es it pt nl sv pl en+whisper en+croak room phone; do
    w="$work/$voice"
    if [ "$voice" = phone ]; then
        # A reverberant voice through a telephone band (300 ... 3400 Hz) with noise.
        espeak-ng -v en-us+f2 -s 150 -w "$w.espeak.wav" "$text"
        sox "$w.espeak.wav" "$w.band.wav" reverb 20 50 30 sinc 300-3400 gain -n -3
        sox -n -r 22050 -b 16 -c 1 "$w.noise.wav" synth "$(soxi -D "$w.band.wav")" whitenoise vol 0.02
        sox -m "$w.band.wav" "$w.noise.wav" "$w.wav"
    elif [ "$voice" = room ]; then
        espeak-ng -v en-us+m2 -s 140 -w "$w.espeak.wav" "$text"
        sox "$w.espeak.wav" "$w.wav" reverb 30 50 40 gain -n -3
        sox -n -r 22050 -b 16 -c 1 "$w.noise.wav" synth "$(soxi -D "$w.wav")" pinknoise vol 0.01
        sox -m "$w.wav" "$w.noise.wav" "$w.mixed.wav" && mv "$w.mixed.wav" "$w.wav"
    else
        espeak-ng -v "$voice" -s 140 -w "$w.wav" "$text"
    fi
    for rate in 11025 16000 22050 44100 48000; do
        r="$w.$rate"
        sox -G "$w.wav" -r "$rate" "$r.wav"
        columns=$(python3 -c "import sys; print(int(float(sys.argv[1]) * 100))" "$(soxi -D "$r.wav")")
        praat --run "$here/pitch_at_columns.praat" "$r.wav" "$r.praat_pitch.tsv"
        praat --run "$here/formants_at_columns.praat" "$r.wav" "$r.praat_formants.tsv"
        "$cli" analyze "$r.wav" --formants "$r.formants.tsv" --width "$columns" \
            --pitch "$r.ac.tsv" --pitch-method autocorrelation
        "$cli" analyze "$r.wav" --pitch "$r.cep.tsv" --pitch-method cepstral
        printf '%-11s %5d Hz  ' "$voice" "$rate"
        python3 "$here/rate_figures.py" "$r.praat_pitch.tsv" "$r.praat_formants.tsv" \
            "$r.ac.tsv" "$r.cep.tsv" "$r.formants.tsv"
    done
done
