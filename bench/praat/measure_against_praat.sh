#!/usr/bin/env bash
# Measures the autocorrelation pitch track and copy synthesis against Praat, used here only as
# an outside measuring tool: speech of several espeak-ng voices (and one voice played into a
# noisy, reverberant "room"), Praat's "To Pitch (ac)" and Burg formants with their standard
# settings, our `analyze --pitch` with both methods, and `trace --copy` synthesized back.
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
    echo -n "autocorrelation: "; python3 "$here/compare.py" pitch "$w.praat.tsv" "$w.ac.tsv"
    printf '%18s cepstral:        ' ''; python3 "$here/compare.py" pitch "$w.praat.tsv" "$w.cep.tsv"

    # Copy synthesis works at the synthesis rate, as the tracing scale is made for it.
    sox "$w.wav" -r 11025 "$w.11k.wav"
    "$cli" trace "$w.11k.wav" -o "$w.copy.kpf" --copy --pitch-method autocorrelation
    "$cli" synth "$w.copy.kpf" -o "$w.copy.wav" > /dev/null
    praat_pitch "$w.11k.wav" "$w.11k.pitch.tsv"
    praat_pitch "$w.copy.wav" "$w.copy.pitch.tsv"
    praat_formants "$w.11k.wav" "$w.11k.formants.tsv"
    praat_formants "$w.copy.wav" "$w.copy.formants.tsv"
    printf '%18s copy:            ' ''
    python3 "$here/compare.py" copy "$w.11k.pitch.tsv" "$w.copy.pitch.tsv" \
        "$w.11k.formants.tsv" "$w.copy.formants.tsv"
done
