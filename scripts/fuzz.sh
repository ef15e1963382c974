#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 20) over its
# corpus in tests/data/fuzz/<target>; crash inputs found are kept there as regression cases.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-20}
build="$root/build-fuzz"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLARKSPUR_FUZZ=ON -DLARKSPUR_GUI=OFF -DLARKSPUR_TESTS=OFF -DLARKSPUR_BENCH=OFF -DLARKSPUR_PYTHON=OFF > /dev/null
cmake --build "$build" --parallel "$(nproc)"

# Leaks of the sound-file library's own code are not the readers' to fix.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan_suppressions.txt}

status=0
for target in "$build"/fuzz/fuzz_*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    corpus="$root/tests/data/fuzz/$name"
    work=$(mktemp -d)
    mkdir -p "$corpus"
    cp -r "$corpus"/. "$work"/ 2> /dev/null || true
    echo "Fuzzing $name for ${seconds}s"
    if ! "$target" -max_total_time="$seconds" -artifact_prefix="$corpus/crash-" "$work" \
            > "$work.log" 2>&1; then
        echo "$name found a failing input (kept in $corpus):"
        tail -n 40 "$work.log"
        status=1
    fi
    rm -rf "$work" "$work.log"
done
exit $status
