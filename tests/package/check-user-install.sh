#!/usr/bin/env bash
# The user install in a home of its own that already holds files of other origins: the
# program, both plug-ins, the VST3 presets, desktop entry, icons and manual page land where the desktop and
# the hosts look by default (an LV2 host finds the plug-in without being told where); a file in
# the way stops a second install before it changes anything; uninstalling leaves the home
# exactly as it was.
#
#   check-user-install.sh <release build>
set -euo pipefail
build=$(cd "$1" && pwd)
install="$(cd "$(dirname "$0")/../../tools/common" && pwd)/user-install.sh"
home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-user-install.XXXXXX")
trap 'rm -rf "$home" "$home.dpkg"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

export HOME="$home"
unset XDG_DATA_HOME LV2_PATH
# Whether the machine has the Debian package installed is no concern here: a package
# database of the test's own, empty (tests/package/check-install-command.sh has one
# with the package).
mkdir -p "$home.dpkg/info" "$home.dpkg/updates"
touch "$home.dpkg/status"
export DPKG_ADMINDIR="$home.dpkg"
mkdir -p "$home/.lv2/other.lv2" "$home/.local/bin" "$home/.vst3"
echo "# another plug-in" > "$home/.lv2/other.lv2/manifest.ttl"
echo other > "$home/.local/bin/other"
before=$(cd "$home" && find . -printf '%p %m %s\n' | sort)

"$install" install "$build"

[ -x "$home/.local/bin/velmora" ] || fail "no program in ~/.local/bin"
[ -x "$home/.local/bin/velmora-render" ] || fail "no render tool in ~/.local/bin"
[ -f "$home/.vst3/Velmora.vst3/Contents/x86_64-linux/Velmora.so" ] || fail "no VST3 plug-in in ~/.vst3"
for file in manifest.ttl dsp.ttl ui.ttl presets.ttl libVelmora.so; do
    [ -f "$home/.lv2/Velmora.lv2/$file" ] || fail "no $file in ~/.lv2/Velmora.lv2"
done
presets=$(find "$home/.vst3/presets/Orvane/Velmora" -name '*.vstpreset' -type f 2> /dev/null | wc -l)
[ "$presets" -eq 11 ] || fail "$presets VST3 presets in ~/.vst3/presets/Orvane/Velmora, not 11"
[ -f "$home/.local/share/man/man1/velmora.1.gz" ] || fail "no manual page"
[ -f "$home/.local/share/man/man1/velmora-render.1.gz" ] || fail "no manual page of the render tool"
[ -f "$home/.local/share/icons/hicolor/48x48/apps/velmora.png" ] || fail "no icon"
desktop="$home/.local/share/applications/velmora.desktop"
desktop-file-validate "$desktop" || fail "the desktop entry is not valid"
grep -qx "Exec=$home/.local/bin/velmora" "$desktop" || fail "the desktop entry does not start the installed program"

# Hosts look in ~/.lv2 first.
found=$(lv2info https://orvane.example/velmora | sed -n 's/^[[:space:]]*Bundle:[[:space:]]*//p' | head -n 1)
[ "$found" = "file://$home/.lv2/Velmora.lv2/" ] || fail "LV2 hosts find the plug-in at '$found'"

# A second install over a file that did not come from the first is refused, and the
# first stays as it was.
installed=$(cd "$home" && find . -printf '%p %m %s\n' | sort)
rm "$home/.lv2/Velmora.lv2/presets.ttl"
echo "someone else's" > "$home/.lv2/Velmora.lv2/presets.ttl"
sed -i '\|/.lv2/Velmora.lv2/presets.ttl$|d' "$home/.local/share/velmora/installed-files"
if "$install" install "$build" > /dev/null 2>&1; then
    fail "installed over a file of another origin"
fi
grep -qx "someone else's" "$home/.lv2/Velmora.lv2/presets.ttl" || fail "a file of another origin was overwritten"
rm "$home/.lv2/Velmora.lv2/presets.ttl"

"$install" uninstall
after=$(cd "$home" && find . -printf '%p %m %s\n' | sort)
[ "$before" = "$after" ] || fail "the home is not as it was: $(diff <(echo "$before") <(echo "$after") || true)"
[ -n "$installed" ] || fail "nothing was installed"

echo "user install: $failures failures"
[ $failures -eq 0 ]
