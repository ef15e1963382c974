#!/usr/bin/env bash
# Builds the Debian package in Release, installs it with apt-get, checks that the installed
# programs, manual pages, AppStream data and Python module work, and removes it again.
# Installing needs root (or sudo); without either the package is built and inspected only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LARKSPUR_PACKAGE_BUILD:-$root/build-package}
jobs=$(nproc)

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLARKSPUR_TESTS=OFF \
      -DLARKSPUR_BENCH=OFF -DCMAKE_INSTALL_PREFIX=/usr \
      -DLARKSPUR_PYTHON_INSTALL_DIR:STRING=lib/python3/dist-packages > /dev/null
cmake --build "$build" --parallel "$jobs" > /dev/null
rm -f "$build"/larkspur_*.deb
(cd "$build" && cpack -G DEB > /dev/null)
deb=$(ls "$build"/larkspur_*_amd64.deb)
echo "package: $(basename "$deb")"

fail() { echo "package check: $*" >&2; exit 1; }
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/larkspur ./usr/bin/larkspur-cli ./usr/share/man/man1/larkspur-cli.1 \
            ./usr/share/man/man1/larkspur.1 ./usr/share/applications/larkspur.desktop \
            ./usr/share/metainfo/org.quillbank.Larkspur.metainfo.xml \
            ./usr/share/bash-completion/completions/larkspur-cli \
            ./usr/share/mime/packages/larkspur.xml ./usr/share/doc/larkspur/copyright \
            ./usr/lib/python3/dist-packages/larkspur; do
    grep -q " $path" <<< "$contents" || fail "$path is not in the package"
done
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6widgets6 libqt6multimedia6 libsndfile1; do
    grep -q "$library" <<< "$depends" || fail "Depends does not name $library: $depends"
done

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo > /dev/null; then
        echo "package check: not root and no sudo; the package was built but not installed"
        exit 0
    fi
    sudo_cmd=(sudo)
fi
if dpkg-query -W -f='${Status}' larkspur 2>/dev/null | grep -q "install ok installed"; then
    fail "a larkspur package is installed already; remove it before checking a new one"
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y -qq "$deb" > /dev/null
trap '"${sudo_cmd[@]}" apt-get remove -y -qq larkspur > /dev/null' EXIT

work=$(mktemp -d)
trap 'cd /; rm -rf "$work"; "${sudo_cmd[@]}" apt-get remove -y -qq larkspur > /dev/null' EXIT
cd "$work"
/usr/bin/larkspur-cli synth "$root/examples/vowel_a.kpf" -o x.wav
[ -s x.wav ] || fail "the installed larkspur-cli wrote no WAVE file"
man -w larkspur-cli > /dev/null || fail "man -w larkspur-cli finds no page"
man -w larkspur > /dev/null || fail "man -w larkspur finds no page"
for command in synth info convert edit analyze trace continuum check config; do
    man -P cat larkspur-cli 2>/dev/null | grep -q "^ *$command " || fail "man larkspur-cli lacks $command"
done
appstreamcli validate --no-net /usr/share/metainfo/org.quillbank.Larkspur.metainfo.xml > /dev/null \
    || fail "appstreamcli does not accept the installed metainfo"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/larkspur --help | grep -q "^Usage: larkspur" \
    || fail "larkspur --help printed no usage"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/larkspur --version | grep -q "^larkspur [0-9]" \
    || fail "larkspur --version printed no version"
# The packaged module itself, ahead of any other larkspur module a local install left behind.
/usr/bin/python3 -c "import sys; sys.path.insert(0, '/usr/lib/python3/dist-packages'); import larkspur
assert larkspur.__file__.startswith('/usr/lib/python3/dist-packages/'), larkspur.__file__
assert larkspur.Table.read('$root/examples/vowel_a.kpf').columns > 0" \
    || fail "the installed Python module does not read a table"
echo "package check: installed, used and removed $(basename "$deb")"
