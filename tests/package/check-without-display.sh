#!/usr/bin/env bash
# The packaged program started where no display can be opened speaks to someone who has
# the package, not the repository: one line naming its manual page and the render tool,
# exit code 69, nothing written to the home. The render tool it names is in the package
# and renders what its manual page's example gives it.
#
#   check-without-display.sh <package test folder>
set -euo pipefail
root="$(cd "$1" && pwd)/root"
home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package-home.XXXXXX")
trap 'rm -rf "$home"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

status=0
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" XDG_CONFIG_HOME="$home/.config" "$root/usr/bin/velmora" \
    > "$home/said" 2>&1 || status=$?
said=$(cat "$home/said")
rm "$home/said"
echo "the program said: $said"
[ $status -eq 69 ] || fail "exit code $status"
[ "$(wc -l <<< "$said")" -eq 1 ] || fail "more than one line"
for phrase in "no X display could be opened" "man velmora" "velmora-render"; do
    grep -qF "$phrase" <<< "$said" || fail "it does not say \"$phrase\""
done
grep -qF "tools/" <<< "$said" && fail "it points to the repository's scripts"
[ -z "$(ls -A "$home")" ] || fail "it wrote to the home: $(ls -A "$home")"

# The example of the render tool's manual page, as a user would copy it.
example=$(zcat "$root/usr/share/man/man1/velmora-render.1.gz" \
    | sed -n '/^\.SH EXAMPLE/,/^\.SH/p' | sed -n '/^\.nf/,/^\.fi/p' | sed '1d;$d' | sed 's/\\-/-/g')
[ -n "$example" ] || fail "the render tool's manual page has no example"
(cd "$home" && PATH="$root/usr/bin:$PATH" HOME="$home" bash -euo pipefail -c "$example") \
    || fail "the manual page's example failed"
wav="$home/chord.wav"
if [ -f "$wav" ]; then
    # RIFF/WAVE, two channels, 48 kHz as the script says, and more than a second of sound.
    header=$(od -An -tx1 -N44 "$wav" | tr -d ' \n')
    [ "${header:0:8}" = 52494646 ] && [ "${header:16:8}" = 57415645 ] || fail "chord.wav is no WAV file"
    [ "$(od -An -tu2 -j22 -N2 "$wav" | tr -d ' ')" = 2 ] || fail "chord.wav is not stereo"
    [ "$(od -An -tu4 -j24 -N4 "$wav" | tr -d ' ')" = 48000 ] || fail "chord.wav is not at 48 kHz"
    [ "$(stat -c %s "$wav")" -gt $((48000 * 2 * 4)) ] || fail "chord.wav is shorter than a second"
else
    fail "the example wrote no chord.wav"
fi

echo "without a display: $failures failures"
[ $failures -eq 0 ]
