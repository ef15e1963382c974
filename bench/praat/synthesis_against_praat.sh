#!/usr/bin/env bash
# Times synthesis by the batch tool against Praat's KlattGrid synthesis of the same motion
# (Praat run as an outside program only), both as whole processes, interleaved round by round
# so that a slow spell of the machine falls on both: a 60 s table at 22050 Hz with eight
# cascade formants, and 100 tables of 0.5 s through `synth -j 1` (the batch path) against
# 100 stimuli in one Praat process. Prints the best and median of the rounds, Praat's own
# in-process synthesis times, and the machine's load.
# Usage: bench/praat/synthesis_against_praat.sh [BUILD_DIR] [ROUNDS]   (default: build-rel, 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build-rel}
rounds=${2:-7}
cli="$build/cli/larkspur-cli"
here="$root/bench/praat"
"$root/scripts/deps.sh" measure
[ -x "$cli" ] || { echo "no $cli: build first" >&2; exit 1; }
[ -d "$build/python" ] || { echo "no Python module in $build: build it first" >&2; exit 1; }
command -v praat > /dev/null || { echo "praat is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The tables: every second the motion of bench_engine's vowel second (pitch from 120 Hz down,
# F1 and F2 glides, aspiration), shown with a high-band row so that the run is at 22050 Hz
# with eight cascade formants.
PYTHONPATH="$build/python" /usr/bin/python3 - "$work" <<'PY'
import sys
import numpy as np
import larkspur

def motion(columns, shift):
    t = larkspur.Table.new(columns=columns, interval_ms=10)
    c = np.arange(columns) % 100
    t.show(["b8"])
    t["f0"] = 1200 - 3 * c + shift
    t["av"] = 60
    t["ah"] = 30
    t["f1"] = 750 - 3 * c
    t["f2"] = 1200 + 8 * c
    return t

work = sys.argv[1]
motion(6000, 0).write(f"{work}/long.kpf")
for k in range(100):
    motion(50, k).write(f"{work}/short_{k:03d}.kpf")
PY

seconds() { local start end; start=$(date +%s%N); "$@" > /dev/null; end=$(date +%s%N);
            awk -v ns=$((end - start)) 'BEGIN {printf "%.6f", ns / 1e9}'; }
declare -A times
for ((r = 0; r < rounds; r++)); do
    times[synth60]+="$(seconds "$cli" synth "$work/long.kpf" -o "$work/long.wav") "
    times[praat60]+="$(seconds praat --run "$here/klattgrid_motion.praat" 60 1) "
    rm -rf "$work/short_out" && mkdir "$work/short_out"  # new files each round, as a first run
    times[synth100]+="$(seconds "$cli" synth -j 1 "$work"/short_*.kpf -o "$work/short_out") "
    times[praat100]+="$(seconds praat --run "$here/klattgrid_motion.praat" 0.5 100) "
    times[praat60in]+="$(praat --run "$here/klattgrid_motion.praat" 60 1) "
    times[praat100in]+="$(praat --run "$here/klattgrid_motion.praat" 0.5 100) "
done
stats() { tr ' ' '\n' <<< "$1" | grep . | sort -g |
          awk '{v[NR]=$1} END {printf "best %7.1f ms  median %7.1f ms", 1000*v[1], 1000*v[int((NR+1)/2)]}'; }
best() { tr ' ' '\n' <<< "$1" | grep . | sort -g | head -1; }
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) ($(nproc) cores), $rounds rounds"
printf '%-44s %s\n' "synth, 60 s table at 22050 Hz:" "$(stats "${times[synth60]}")"
printf '%-44s %s\n' "Praat KlattGrid, 60 s, whole process:" "$(stats "${times[praat60]}")"
printf '%-44s %s\n' "Praat KlattGrid, 60 s, To Sound alone:" "$(stats "${times[praat60in]}")"
printf '%-44s %s\n' "synth -j 1, 100 tables of 0.5 s:" "$(stats "${times[synth100]}")"
printf '%-44s %s\n' "Praat KlattGrid, 100 x 0.5 s, whole process:" "$(stats "${times[praat100]}")"
printf '%-44s %s\n' "Praat KlattGrid, 100 x 0.5 s, To Sound alone:" "$(stats "${times[praat100in]}")"
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.1fx", a / b}'; }
echo "ratios of the best times (Praat / larkspur):" \
     "60 s $(ratio "$(best "${times[praat60]}")" "$(best "${times[synth60]}")")," \
     "100 x 0.5 s $(ratio "$(best "${times[praat100]}")" "$(best "${times[synth100]}")")"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
