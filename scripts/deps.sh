#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those that are missing.
# Usage: scripts/deps.sh [build|test|measure]  (measure: the outside tools of bench/praat)
set -euo pipefail

mode=${1:-build}
packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-multimedia-dev qt6-svg-dev libgl-dev
          libgtest-dev libgmock-dev libbenchmark-dev fonts-dejavu-core
          fonts-liberation2 libsndfile1-dev pybind11-dev python3-dev python3-numpy)
if [ "$mode" = test ]; then
    packages+=(clang libclang-rt-14-dev pulseaudio pulseaudio-utils sox xvfb xauth
               poppler-utils imagemagick python3-pytest python3-dask python3-distributed
               dpkg-dev file appstream man-db praat espeak-ng)
fi

if [ "$mode" = measure ]; then
    packages=(praat espeak-ng sox python3 python3-numpy)
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
