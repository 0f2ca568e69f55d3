#!/usr/bin/env bash
# The installed deliverables carry what Windows shows of them, read back from the binaries
# with icoutils' wrestool and MinGW's objdump:
#   tests/windows/resources.sh <prefix> <setup.exe> <velmora.ico> <copyright holder>
# The program, the installer and the uninstaller carry the instrument's icon, every size of
# the artwork's icon file; the program and the plug-in carry full version resources; the
# program its manifest; the program and the plug-in are installed without symbols.
set -euo pipefail
prefix=$1
setup=$2
icon=$3
copyright=$4
source "$(dirname "$0")/common.sh"
for tool in wrestool icotool x86_64-w64-mingw32-objdump; do
    command -v "$tool" > /dev/null || fail "$tool is missing (tools/install-deps.sh installs it)"
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

program="$(installed_program_folder)/Velmora.exe"
uninstaller="$(installed_program_folder)/Uninstall.exe"
plugin="$(installed_plugin_bundle)/Contents/x86_64-win/Velmora.vst3"
version=$(sed -n 's/^project(Velmora VERSION \([0-9.]*\).*/\1/p' "$repository/CMakeLists.txt")

# An icon file's pictures as PNG files named by size and depth (16x16x32.png, ...).
icon_pictures() {
    mkdir -p "$2"
    icotool -x -o "$2" "$1" || return 1
    local picture
    for picture in "$2"/*.png; do
        mv "$picture" "$2/$(sed 's/.*_\([0-9]*x[0-9]*x[0-9]*\)\.png$/\1/' <<< "$picture").png"
    done
}
icon_pictures "$icon" "$work/artwork"
expected_icon=$(cd "$work/artwork" && ls | sort -n | tr '\n' ' ')
[ "$(ls "$work/artwork" | wc -l)" -ge 5 ] || fail "the artwork's icon file holds too few sizes: $expected_icon"

# The icon Windows shows for a binary is its first icon group: every picture of the
# artwork's icon file, the same pixels.
for binary in "$program" "$setup" "$uninstaller"; do
    name=$(basename "$binary")
    wrestool -x -t14 -o "$work/$name.ico" "$binary" 2> /dev/null || true
    [ -s "$work/$name.ico" ] || fail "$name carries no icon"
    icon_pictures "$work/$name.ico" "$work/$name" || fail "$name's icon does not read back"
    diff -r -q "$work/artwork" "$work/$name" > /dev/null \
        || fail "$name's icon is not the instrument's: $(cd "$work/$name" && ls | sort -n | tr '\n' ' ') instead of $expected_icon"
    echo "$name: the instrument's icon, $expected_icon"
done

# A version resource's strings, "Key=Value" a line.
version_strings() {
    wrestool -x --raw -t16 "$1" 2> /dev/null | iconv -f UTF-16LE -t UTF-8 -c | tr -c '[:print:]' '\n' | grep -v '^$' \
        | awk 'prev != "" { print prev "=" $0; prev = ""; next } /^(CompanyName|FileDescription|FileVersion|InternalName|LegalCopyright|OriginalFilename|ProductName|ProductVersion)$/ { prev = $0 }'
}
check_version() {
    local binary=$1 file_name=$2 strings
    strings=$(version_strings "$binary")
    for expected in "CompanyName=Orvane" "ProductName=Velmora" "FileVersion=$version" "ProductVersion=$version" \
        "OriginalFilename=$file_name" "InternalName=Velmora" "LegalCopyright=Copyright (C) $copyright. GPL-3.0-or-later" \
        "FileDescription=Velmora.*"; do
        grep -qx "$expected" <<< "$strings" || fail "$file_name's version resource has no $expected: $strings"
    done
    echo "$file_name: version resource complete ($(grep -c . <<< "$strings") strings)"
}
check_version "$program" Velmora.exe
check_version "$plugin" Velmora.vst3

manifest=$(wrestool -x --raw -t24 "$program" 2> /dev/null | tr -d '\r')
for setting in '<dpiAwareness[^>]*>PerMonitorV2' '<longPathAware[^>]*>true<' '<activeCodePage[^>]*>UTF-8<' \
    'requestedExecutionLevel level="asInvoker"'; do
    grep -q "$setting" <<< "$manifest" || fail "Velmora.exe's manifest has no $setting: $manifest"
done
echo "Velmora.exe: manifest with per-monitor DPI awareness, long paths and UTF-8"

for binary in "$program" "$plugin"; do
    name=$(basename "$binary")
    sections=$(x86_64-w64-mingw32-objdump -h "$binary")
    ! grep -q '\.debug_' <<< "$sections" || fail "$name is installed with debugging sections"
    x86_64-w64-mingw32-objdump -t "$binary" | grep -q '^\[ *[0-9]*\]' && fail "$name is installed with its symbol table"
    echo "$name: stripped ($(stat -c %s "$binary") bytes)"
done
exit 0
