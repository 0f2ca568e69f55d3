#!/usr/bin/env bash
# What the package holds and says: every file in its place with its mode, the binaries
# stripped, the icons at the sizes their folders name, the software centres' description
# of this release, and the control fields.
#
#   check-contents.sh <package test folder>
set -euo pipefail
folder=$1
package=$(ls "$folder"/velmora_*.deb)
root="$folder/root"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

listing=$(dpkg-deb -c "$package")
expect_entry() { # <mode> <path>
    grep -qE "^$1 root/root +[0-9]+ [-0-9]+ [:0-9]+ \\./${2#/}\$" <<< "$listing" || fail "no $1 entry $2"
}

expect_entry -rwxr-xr-x /usr/bin/velmora
expect_entry -rwxr-xr-x /usr/bin/velmora-render
expect_entry -rw-r--r-- /usr/lib/vst3/Velmora.vst3/Contents/x86_64-linux/Velmora.so
for file in manifest.ttl dsp.ttl ui.ttl presets.ttl libVelmora.so; do
    expect_entry -rw-r--r-- "/usr/lib/lv2/Velmora.lv2/$file"
done
expect_entry -rw-r--r-- /usr/share/applications/velmora.desktop
expect_entry -rw-r--r-- /usr/share/man/man1/velmora.1.gz
expect_entry -rw-r--r-- /usr/share/man/man1/velmora-render.1.gz
expect_entry -rw-r--r-- /usr/share/metainfo/example.orvane.velmora.metainfo.xml
expect_entry -rw-r--r-- /usr/share/doc/velmora/copyright
expect_entry -rw-r--r-- /usr/share/doc/velmora/changelog.gz
presets=0
for preset in "$(dirname "$0")"/../../packaging/vst3-presets/*.vstpreset; do
    expect_entry -rw-r--r-- "/usr/share/vst3/presets/Orvane/Velmora/$(basename "$preset")"
    presets=$((presets + 1))
done
[ $presets -eq 11 ] || fail "$presets VST3 presets in packaging/vst3-presets, not 11"

# Nothing else: no build leftovers, no stray folders. A path is all that follows the
# fifth field: the presets' names have spaces.
others=$(sed -E 's/^([^ ]+ +){5}//' <<< "$listing" | grep -vE '/$' \
    | grep -vE '^\./usr/(bin/velmora(-render)?|lib/vst3/Velmora\.vst3/Contents/x86_64-linux/Velmora\.so|lib/lv2/Velmora\.lv2/(manifest|dsp|ui|presets)\.ttl|lib/lv2/Velmora\.lv2/libVelmora\.so|share/applications/velmora\.desktop|share/metainfo/example\.orvane\.velmora\.metainfo\.xml|share/icons/hicolor/[0-9]+x[0-9]+/apps/velmora\.png|share/man/man1/velmora(-render)?\.1\.gz|share/doc/velmora/(copyright|changelog\.gz)|share/vst3/presets/Orvane/Velmora/[^/]+\.vstpreset)$' || true)
[ -z "$others" ] || fail "unexpected files: $others"

# Icons: the sizes desktops ask for, each as large as its folder says (PNG header).
for size in 16 22 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/velmora.png"
    if [ ! -f "$icon" ]; then
        fail "no ${size}x${size} icon"
        continue
    fi
    dimensions=$(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4 "x" $7*256+$8}')
    [ "$dimensions" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $dimensions"
done

# Stripped: no symbol table, no debug information.
for binary in "$root/usr/bin/velmora" "$root/usr/bin/velmora-render" "$root/usr/lib/vst3/Velmora.vst3/Contents/x86_64-linux/Velmora.so" \
    "$root/usr/lib/lv2/Velmora.lv2/libVelmora.so"; do
    sections=$(readelf -SW "$binary" | { grep -oE '\.(symtab|debug_[a-z]+|comment)\b' || true; } | sort -u | tr '\n' ' ')
    [ -z "$sections" ] || fail "${binary#"$root"} is not stripped: $sections"
done

# The copyright file is machine-readable and names the licence.
head -n 1 "$root/usr/share/doc/velmora/copyright" \
    | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
    || fail "copyright is not in the machine-readable format"
grep -q '^License: GPL-3.0-or-later' "$root/usr/share/doc/velmora/copyright" || fail "copyright names no GPL-3.0-or-later"

# The changelog is a Debian changelog of this version.
changelog_version=$(zcat "$root/usr/share/doc/velmora/changelog.gz" | dpkg-parsechangelog -l - -S Version)
package_version=$(dpkg-deb -f "$package" Version)
[ "$changelog_version" = "$package_version" ] || fail "changelog $changelog_version, package $package_version"

# The software centres' description: the newest release is this version, of the
# changelog's date, and it launches the desktop entry the package installs.
metainfo="$root/usr/share/metainfo/example.orvane.velmora.metainfo.xml"
newest_release=$(grep -m 1 -oE '<release version="[^"]+" date="[^"]+"' "$metainfo" || true)
changelog_date=$(date -u -d "$(zcat "$root/usr/share/doc/velmora/changelog.gz" | dpkg-parsechangelog -l - -S Date)" +%F)
[ "$newest_release" = "<release version=\"$package_version\" date=\"$changelog_date\"" ] \
    || fail "metainfo's newest release is '$newest_release', the package $package_version of $changelog_date"
grep -qx '  <launchable type="desktop-id">velmora.desktop</launchable>' "$metainfo" \
    || fail "the metainfo does not launch velmora.desktop"

# Control: the libraries the binaries link and those the framework opens while it runs;
# JACK only recommended.
depends=$(dpkg-deb -f "$package" Depends)
depended=$(tr ',' '\n' <<< "$depends" | sed -E 's/\(.*\)//; s/^ +//; s/ +$//')
for needed in libasound2 libfreetype6 libc6 libstdc++6 libx11-6 libxext6 libxcursor1 libxinerama1 libxrandr2 \
    libxrender1 libxss1 fonts-dejavu-core fonts-liberation; do
    grep -qxF "$needed" <<< "$depended" || fail "Depends lacks $needed: $depends"
done
grep -q 'jack' <<< "$depends" && fail "JACK is a dependency, not a recommendation: $depends"
dpkg-deb -f "$package" Recommends | grep -q 'libjack-jackd2-0' || fail "JACK is not recommended"
[ "$(dpkg-deb -f "$package" Package)" = velmora ] || fail "package name"
# Debian's instrument packages name the LV2 plug-ins they bring, for hosts to depend on.
[ "$(dpkg-deb -f "$package" Provides)" = lv2-plugin ] || fail "Provides: '$(dpkg-deb -f "$package" Provides)'"
[ "$(dpkg-deb -f "$package" Architecture)" = "$(dpkg --print-architecture)" ] || fail "architecture"

echo "checked $(wc -l <<< "$listing") entries of $(basename "$package"): $failures failures"
[ $failures -eq 0 ]
