#!/bin/sh
# Runs each given GUI test program with HOME and the XDG folders pointed at a fresh folder and
# fails when the program leaves anything there: a test that starts the program must keep its
# profile (recent files, temp-folder choice) and temp folder in a private home of its own, never
# in the home of the user running the tests.
set -u
status=0
for program in "$@"; do
    home=$(mktemp -d) || exit 1
    mkdir -m 700 "$home/runtime"
    if ! HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
        XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/runtime" \
        "$program" >"$home/runtime/output.txt" 2>&1; then
        echo "$program failed:"
        cat "$home/runtime/output.txt"
        status=1
    fi
    left=$(cd "$home" && find . -mindepth 1 ! -path './runtime' ! -path './runtime/*' -print)
    if [ -n "$left" ]; then
        echo "$program wrote into the home of the user running it:"
        echo "$left"
        status=1
    fi
    rm -rf "$home"
done
exit $status
