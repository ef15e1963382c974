#!/usr/bin/env bash
# Installs what the tests need, builds the AddressSanitizer + UBSan configuration and runs
# every test through CTest, builds, installs and checks the Debian package; then builds the
# fuzz targets with clang and runs each briefly.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/deps.sh" test

jobs=$(nproc)
build="$root/build-sanitize"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLARKSPUR_SANITIZE=ON \
      -DLARKSPUR_BENCH=ON > /dev/null
cmake --build "$build" --parallel "$jobs"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/lsan_suppressions.txt}
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
trap 'rm -rf "$XDG_RUNTIME_DIR"' EXIT

ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 600

# The Debian package: built in Release, installed, used and removed again.
"$root/scripts/package_check.sh"

if command -v clang++ > /dev/null; then
    "$root/scripts/fuzz.sh" 20
fi
