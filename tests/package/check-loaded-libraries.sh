#!/usr/bin/env bash
# Every library the program loads while it runs (those it links and those the framework
# opens later: X11, JACK, ...) and every other file of the system it maps belongs to a
# package that the package's Depends or Recommends bring, directly or through theirs; the
# fonts its window is lettered in to packages it names itself. The program runs from the unpacked tree, in a home of its own, until its window
# shows; then its memory map is read and it is asked to quit.
#
#   check-loaded-libraries.sh <package test folder>
set -euo pipefail
# A step that fails ends the check; say which, as many of them are quiet about it.
trap 'echo "stopped at line $LINENO: $BASH_COMMAND"' ERR
folder=$(cd "$1" && pwd)
root="$folder/root"
package=$(ls "$folder"/velmora_*.deb)
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY to open the program's window on"; exit 1; }

home=$(mktemp -d "${TMPDIR:-/tmp}/velmora-package-home.XXXXXX")
program_pid=""
finish() {
    [ -n "$program_pid" ] && kill "$program_pid" 2> /dev/null && wait "$program_pid" 2> /dev/null
    rm -rf "$home"
}
trap finish EXIT

HOME="$home" XDG_CONFIG_HOME="$home/.config" "$root/usr/bin/velmora" > "$home/program.log" 2>&1 &
program_pid=$!

# The window is up once a visible window of the program is larger than its splash screen;
# looked for every tenth of a second for at most two minutes.
shown=0
SECONDS=0
while [ $SECONDS -lt 120 ]; do
    kill -0 "$program_pid" 2> /dev/null || { cat "$home/program.log"; echo "the program ended before its window showed"; exit 1; }
    for window in $(xdotool search --all --onlyvisible --pid "$program_pid" --name '^Velmora$' 2> /dev/null | grep -E '^[0-9]+$' || true); do
        # The splash screen bears the same name and may close between the search and this.
        width=$(xdotool getwindowgeometry --shell "$window" 2> /dev/null | sed -n 's/^WIDTH=//p' || true)
        [ "${width:-0}" -gt 700 ] && shown=1
    done
    [ $shown -eq 1 ] && break
    sleep 0.1
done
[ $shown -eq 1 ] || { echo "the program's window never showed"; exit 1; }

# ALSA's own plug-ins are what the system's sound setup chose (a sound server's, say), not
# something the program asks for; the program's own files are the package's.
mapped=$(awk '$6 ~ /^\// {print $6}' "/proc/$program_pid/maps" | sort -u | grep -vE "^$root/|/alsa-lib/" || true)
kill -TERM "$program_pid"
wait "$program_pid" || true
program_pid=""

# What the package brings: its Depends and Recommends (every alternative), and what
# those depend on, recursively.
direct=$( { dpkg-deb -f "$package" Depends; echo ","; dpkg-deb -f "$package" Recommends; } \
    | tr ',|' '\n\n' | sed -E 's/\(.*\)//; s/:any//; s/^ +//; s/ +$//' | grep -v '^$' | sort -u)
# shellcheck disable=SC2086
brought=$(apt-cache depends --recurse --no-suggests --no-conflicts --no-breaks --no-replaces --no-enhances $direct 2> /dev/null \
    | sed -nE 's/^ *(\|?(Pre)?Depends|\|?Recommends): *//p; /^[^ <]/p' | sed -E 's/:any$//; s/^<(.*)>$/\1/' | sort -u)
brought=$(printf '%s\n%s\n' "$direct" "$brought" | sort -u)

owner_of() { # the package that holds a file, also where /lib and /usr/lib are one folder
    local file=$1 owner
    owner=$(dpkg-query -S "$file" 2> /dev/null | head -n 1 | cut -d: -f1) \
        || owner=$(dpkg-query -S "${file#/usr}" 2> /dev/null | head -n 1 | cut -d: -f1) || true
    echo "$owner"
}

failures=0 checked=0
while read -r file; do
    [ -n "$file" ] || continue
    owner=$(owner_of "$file")
    if [ -z "$owner" ]; then
        echo "  (no package holds $file)"
        continue
    fi
    echo "  $file ($owner)"
    checked=$((checked + 1))
    if ! grep -qxF "$owner" <<< "$brought"; then
        echo "FAIL: $file comes from $owner, which the package neither depends on nor recommends"
        failures=$((failures + 1))
    elif [[ "$file" == /usr/share/fonts/* ]] && ! grep -qxF "$owner" <<< "$direct"; then
        # One of several fonts some dependency would settle for is not enough: the
        # window would be lettered in another.
        echo "FAIL: the font $file comes from $owner, which the package does not name"
        failures=$((failures + 1))
    fi
done <<< "$mapped"

echo "$checked files of the system mapped by the running program, $failures from packages the package does not bring"
[ $checked -gt 0 ] && [ $failures -eq 0 ]
