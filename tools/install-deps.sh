#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the programs need.
# Cheap when everything is already there: apt runs only for what is missing.
set -euo pipefail

packages=(
    build-essential cmake pkg-config ccache git patch
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    clang libclang-rt-14-dev clang-format-14 llvm-14
    libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev libpng-dev libjpeg-dev zlib1g-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    fonts-dejavu-core fonts-liberation
    xvfb xdotool x11-apps x11-utils xauth
    libglib2.0-bin gsettings-desktop-schemas
    # The LV2 plug-in's test host and checks, and the Debian package's tools.
    dpkg-dev lv2-dev liblilv-dev lilv-utils sordi
    lintian desktop-file-utils
    # The Windows deliverables: cross compilers, Windows' zlib, the installer builder,
    # Wine to run the build-time generators and the checks (dpkg-dev, above, fetches and
    # unpacks Debian's own PNG and JPEG library sources for it: cmake/WindowsCodecs.cmake).
    mingw-w64 g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix libz-mingw-w64-dev
    wine wine64 nsis
    # The X and OpenGL libraries Wine loads as it runs, which its packages only recommend:
    # without OpenGL, Direct3D under Wine finds no display adapter and the framework's
    # window code, which counts on one, fails as the program opens its first window.
    libgl1 libgl1-mesa-dri libglx-mesa0 libxi6 libxrender1 libxfixes3 libxxf86vm1
    libxrandr2 libxinerama1 libxcursor1 libxcomposite1
    # NEEDED-BY-issue-37-scale: x11-xserver-utils (test)
    x11-xserver-utils
)

# The sources the Windows build cross-compiles are fetched with apt-get source, which
# needs a deb-src entry for the archive the binary packages come from: one is added
# beside each plain deb entry of Debian's archive, once, in files of their own.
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

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

sudo=""
if [ "$(id -u)" -ne 0 ]; then
    sudo="sudo"
fi

needs_update=0
if ! apt-get source --print-uris libpng1.6 > /dev/null 2>&1; then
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
