#!/usr/bin/env bash
# Builds Larkspur in Release (installing what it needs) and starts the desktop application on
# FILE, or on the bundled example when no FILE is given. Without a display it says so and runs
# the batch example instead: the table is synthesized into a WAVE file.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" build

build="$root/build-release"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPUR_TESTS=OFF \
      -DLARKSPUR_BENCH=OFF > /dev/null
cmake --build "$build" --parallel

file=${1:-"$root/examples/vowel_a.kpf"}
if [ -x "$build/gui/larkspur" ] && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
    # The program finds its manual in the folder it starts from.
    file=$(realpath "$file")
    cd "$root"
    exec "$build/gui/larkspur" "$file"
fi
if [ -x "$build/gui/larkspur" ]; then
    echo "No display found: running the batch example instead of the desktop application."
fi
out="$build/$(basename "${file%.*}").wav"
"$build/cli/larkspur-cli" synth "$file" -o "$out"
