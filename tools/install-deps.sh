#!/usr/bin/env bash
# Installs the Debian packages a purpose needs, and no others:
#
#   tools/install-deps.sh GROUP...             installs what those groups miss
#   tools/install-deps.sh --missing GROUP...   prints what they miss, one package a line,
#                                              and installs nothing (no root needed)
#
# Groups:
#   play      build and run the program and the plug-ins (tools/run.sh)
#   test      what the test stages need beyond play: test libraries, sanitizers, the
#             fuzzing compiler, test displays, the LV2 test host and the real hosts
#   windows   the cross toolchain, Wine and the installer builder (tools/build-windows.sh,
#             the windows test stage)
#   package   Debian's packaging and checking tools (tools/package.sh)
#
# Cheap when everything is already there: apt runs only for what is missing.
set -euo pipefail

usage() {
    echo "usage: tools/install-deps.sh [--missing] play|test|windows|package..." >&2
    exit 2
}

play=(
    build-essential cmake pkg-config ccache git patch
    # dpkg-buildflags: the optimised build takes Debian's hardening flags.
    dpkg-dev
    juce-modules-source
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    fonts-dejavu-core fonts-liberation
)
test=(
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format-14 llvm-14
    # xrdb (x11-xserver-utils) announces a desktop's scale in the X resources.
    xvfb xdotool x11-apps x11-utils x11-xserver-utils xauth
    libglib2.0-bin gsettings-desktop-schemas
    # The LV2 plug-in's test host and checks.
    lv2-dev liblilv-dev lilv-utils sordi
    # A JACK server of a test's own, to see what patchbays and jalv's console see of the
    # program and the LV2 plug-in.
    jackd2 jalv
    # A real host in the gate: Ardour 7's headless session tool (ardour7-lua) and its
    # VST3 scanner run the VST3 and LV2 plug-ins (tests/ardour).
    ardour
)
windows=(
    # Cross compilers, Windows' zlib, the installer builder, Wine to run the build-time
    # generators and the checks (dpkg-dev fetches and unpacks Debian's own PNG and JPEG
    # library sources for it: cmake/WindowsCodecs.cmake).
    dpkg-dev mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine wine64 nsis
    # Reads the icons and version resources back from the built binaries (tests/windows).
    icoutils
    # The X and OpenGL libraries Wine loads as it runs, which its packages only recommend:
    # without OpenGL, Direct3D under Wine finds no display adapter and the framework's
    # window code, which counts on one, fails as the program opens its first window.
    libgl1 libgl1-mesa-dri libglx-mesa0 libxi6 libxrender1 libxfixes3 libxxf86vm1
    libxrandr2 libxinerama1 libxcursor1 libxcomposite1
)
# appstream: appstreamcli checks the software centres' description.
package=(dpkg-dev lintian desktop-file-utils appstream)

only_list=0
if [ "${1:-}" = --missing ]; then
    only_list=1
    shift
fi
[ $# -gt 0 ] || usage

wanted=()
for group in "$@"; do
    case "$group" in
        play)    wanted+=("${play[@]}") ;;
        test)    wanted+=("${play[@]}" "${test[@]}") ;;
        windows) wanted+=("${play[@]}" "${windows[@]}") ;;
        package) wanted+=("${play[@]}" "${package[@]}") ;;
        *)       usage ;;
    esac
done

missing=()
for p in $(printf '%s\n' "${wanted[@]}" | awk '!seen[$0]++'); do
    if ! dpkg-query -W -f='${Status}' "$p" 2> /dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ "$only_list" -eq 1 ]; then
    [ ${#missing[@]} -eq 0 ] || printf '%s\n' "${missing[@]}"
    exit 0
fi

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

# The sources the Windows build cross-compiles are fetched with apt-get source, which
# needs a deb-src entry for the archive the binary packages come from: one is added
# beside each plain deb entry of Debian's archive, once, in files of their own. Only the
# Windows build asks for it.
add_source_entries() {
    local file added=1
    [ -e /etc/apt/sources.list.d/velmora-deb-src.sources ] && return 1
    for file in /etc/apt/sources.list.d/*.sources; do
        [ -e "$file" ] || continue
        # deb822 stanzas whose only type is deb, as deb-src.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /(^|\n)Types: deb(\n|$)/ && /debian/ { sub(/Types: deb/, "Types: deb-src"); print }' "$file"
    done | $sudo tee /etc/apt/sources.list.d/velmora-deb-src.sources > /dev/null
    [ -s /etc/apt/sources.list.d/velmora-deb-src.sources ] && added=0
    if [ -e /etc/apt/sources.list ] && grep -q '^deb .*debian' /etc/apt/sources.list; then
        sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list \
            | $sudo tee /etc/apt/sources.list.d/velmora-deb-src.list > /dev/null
        added=0
    fi
    return $added
}

needs_update=0
if [[ " $* " == *" windows "* ]] && ! apt-get source --print-uris libpng1.6 > /dev/null 2>&1; then
    add_source_entries && needs_update=1
fi

if [ ${#missing[@]} -eq 0 ] && [ "$needs_update" -eq 0 ]; then
    exit 0
fi

export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
