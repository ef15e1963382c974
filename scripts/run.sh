#!/usr/bin/env bash
# Builds Larkspur in Release (installing what it needs) and runs it on FILE, or on the bundled
# example when no FILE is given.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPUR_TESTS=OFF \
      -DLARKSPUR_BENCH=OFF > /dev/null
cmake --build "$build" --parallel

file=${1:-"$root/examples/vowel_a.kpf"}
if [ -x "$build/gui/larkspur" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    exec "$build/gui/larkspur" "$file"
fi
if [ -x "$build/gui/larkspur" ]; then
    echo "No display found: running the batch example instead of the desktop application."
fi
out="${file%.*}.wav"
exec "$build/cli/larkspur-cli" synth "$file" -o "$out"
