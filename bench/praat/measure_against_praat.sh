#!/usr/bin/env bash
# Measures the autocorrelation pitch track and copy synthesis against Praat, used here only as
# an outside measuring tool: speech of several espeak-ng voices (and one voice played into a
# noisy, reverberant "room"), Praat's "To Pitch (ac)" and Burg formants with their standard
# settings, our `analyze --pitch` with both methods, and `trace --copy` synthesized back (from
# the recording at 11025 Hz and at 22050 Hz).
# Usage: bench/praat/measure_against_praat.sh [BUILD_DIR]   (default: build-rel)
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
praat_pitch() { praat --run "$here/pitch_at_columns.praat" "$1" "$2"; }
praat_formants() { praat --run "$here/formants_at_columns.praat" "$1" "$2"; }

for voice in en-us en+f3 en+m3 en-gb+f4 de room; do
    w="$work/$voice"
    if [ "$voice" = room ]; then
        espeak-ng -v en-us+m2 -s 140 -w "$w.espeak.wav" "$text"
        sox "$w.espeak.wav" "$w.wav" reverb 30 50 40 gain -n -3
        sox -n -r 22050 -b 16 -c 1 "$w.noise.wav" synth "$(soxi -D "$w.wav")" pinknoise vol 0.01
        sox -m "$w.wav" "$w.noise.wav" "$w.mixed.wav" && mv "$w.mixed.wav" "$w.wav"
    else
        espeak-ng -v "$voice" -s 140 -w "$w.wav" "$text"
    fi
    printf '%-9s %5.1f s  ' "$voice" "$(soxi -D "$w.wav")"
    praat_pitch "$w.wav" "$w.praat.tsv"
    "$cli" analyze "$w.wav" --pitch "$w.ac.tsv" --pitch-method autocorrelation
    "$cli" analyze "$w.wav" --pitch "$w.cep.tsv" --pitch-method cepstral
    echo -n "autocorrelation:       "; python3 "$here/compare.py" pitch "$w.praat.tsv" "$w.ac.tsv"
    printf "%18s cepstral:              " ""; python3 "$here/compare.py" pitch "$w.praat.tsv" "$w.cep.tsv"

    # Copy synthesis of the recording at the synthesis rate and at twice it (the copy mode
    # analyses its formants over the synthesizer's band whatever the recording's rate).
    for rate in 11025 22050; do
        r="$w.$rate"
        sox "$w.wav" -r "$rate" "$r.wav"
        "$cli" trace "$r.wav" -o "$r.copy.kpf" --copy --pitch-method autocorrelation
        "$cli" synth "$r.copy.kpf" -o "$r.copy.wav" > /dev/null
        praat_pitch "$r.wav" "$r.pitch.tsv"
        praat_pitch "$r.copy.wav" "$r.copy.pitch.tsv"
        praat_formants "$r.wav" "$r.formants.tsv"
        praat_formants "$r.copy.wav" "$r.copy.formants.tsv"
        printf '%18s copy at %5d Hz:  ' '' "$rate"
        python3 "$here/compare.py" copy "$r.pitch.tsv" "$r.copy.pitch.tsv" \
            "$r.formants.tsv" "$r.copy.formants.tsv"
    done
done
