#!/usr/bin/env bash
# Copy synthesis and rate invariance against Praat (used only as an outside measuring tool):
# makes espeak-ng speech and its sox variants, runs our copy and Praat's, and prints the
# figures (see copy_bench.py). Usage: bench/praat/copy_bench.sh [BUILD_DIR] [copy_bench.py options]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-rel}
shift || true
"$root/scripts/deps.sh" measure
[ -x "$build/cli/larkspur-cli" ] || { echo "no $build/cli/larkspur-cli: build first" >&2; exit 1; }
exec /usr/bin/python3 "$root/bench/praat/copy_bench.py" --cli "$build/cli/larkspur-cli" "$@"
