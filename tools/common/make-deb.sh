#!/usr/bin/env bash
# Makes the Debian package from a release build that is already built; builds nothing.
#
#   tools/common/make-deb.sh <release build> <output folder>
#
# Writes <output folder>/velmora_<version>_amd64.deb and prints its path. tools/package.sh
# builds what it needs first; the package tests call this directly.
set -euo pipefail
build=$(cd "$1" && pwd)
output=$2
here="$(cd "$(dirname "$0")" && pwd)"
source_root="$(cd "$here/../.." && pwd)"
# shellcheck source=installation.sh
source "$here/installation.sh"

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "no project version in $build/CMakeCache.txt" >&2; exit 1; }
architecture=$(dpkg --print-architecture)

work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
root="$work/root"

lay_out_installation "$build" "$root" /usr/bin /usr/lib/vst3 /usr/lib/lv2 /usr/share /usr/share/vst3/presets
install -d -m 0755 "$root/usr/share/doc/velmora"
install -m 0644 "$source_root/packaging/copyright" "$root/usr/share/doc/velmora/copyright"
gzip -9n < "$source_root/packaging/changelog" > "$root/usr/share/doc/velmora/changelog.gz"
chmod 0644 "$root/usr/share/doc/velmora/changelog.gz"

binaries=("$root/usr/bin/velmora" "$root/usr/bin/velmora-render")
mapfile -t -O 2 binaries < <(find "$root/usr/lib" -name '*.so' -type f | sort)

# What the binaries link, as dpkg-shlibdeps finds it (it wants a debian/control to read).
mkdir -p "$work/debian"
printf 'Source: velmora\n\nPackage: velmora\nArchitecture: any\n' > "$work/debian/control"
linked=$(cd "$work" && dpkg-shlibdeps -O "${binaries[@]/#/-e}" 2>/dev/null | sed -n 's/^shlibs:Depends=//p')
[ -n "$linked" ] || { echo "dpkg-shlibdeps found no dependencies" >&2; exit 1; }

# And what the framework opens while it runs, which dpkg-shlibdeps cannot see.
opened=()
while read -r soname _; do
    [[ -z "$soname" || "$soname" == \#* ]] && continue
    package=$(dpkg-query -S "/usr/lib/*/$soname" 2>/dev/null | head -n 1 | cut -d: -f1)
    [ -n "$package" ] || { echo "no installed package holds $soname" >&2; exit 1; }
    opened+=("$package")
done < "$source_root/packaging/loaded-at-run-time"
# And the fonts the window's lettering is drawn in (fontconfig alone would settle for
# any one of several families).
opened+=(fonts-dejavu-core fonts-liberation)
depends="$linked, $(printf '%s\n' "${opened[@]}" | sort -u | paste -sd, - | sed 's/,/, /g')"

install -d -m 0755 "$root/DEBIAN"
# One name a line: the presets' names have spaces.
(cd "$root" && find usr -type f -printf '%P\n' | LC_ALL=C sort | sed 's|^|usr/|' | xargs -d '\n' md5sum) > "$root/DEBIAN/md5sums"
chmod 0644 "$root/DEBIAN/md5sums"
cat > "$root/DEBIAN/control" <<CONTROL
Package: velmora
Version: $version
Architecture: $architecture
Maintainer: Orvane <velmora@orvane.example>
Installed-Size: $(du -sk --exclude=DEBIAN "$root" | cut -f1)
Depends: $depends
Recommends: libjack-jackd2-0 | libjack0, xdg-utils
Provides: lv2-plugin
Section: sound
Priority: optional
Homepage: https://orvane.example/velmora
Description: physical-modelling electromechanical clavinet
 Velmora is a software instrument: a clavinet whose sixty strings are modelled
 as they are struck by tangents and heard through a bridge and a neck pickup,
 with four tone switches, two pickup selectors and a damper, followed by
 wah-wah, phaser, amplifier, stereo delay and reverb.
 .
 It comes as a standalone program (velmora), as an LV2 plug-in and as a VST3
 plug-in for digital audio workstations. It plays MIDI notes, pitch bend,
 channel pressure, controllers and program changes. A render tool
 (velmora-render) plays a script of notes through it into a WAV file.
CONTROL
chmod 0644 "$root/DEBIAN/control"

mkdir -p "$output"
package="$(cd "$output" && pwd)/velmora_${version}_${architecture}.deb"
dpkg-deb --root-owner-group -Zxz --build "$root" "$package" > /dev/null
echo "$package"
