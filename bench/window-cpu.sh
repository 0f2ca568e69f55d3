#!/usr/bin/env bash
# The standalone program's CPU time in a real window, as shares of one core: on an X
# display of its own (Xvfb), in a fresh home folder, its window sized to WIDTHxHEIGHT
# (the design surface scales to what is left inside the program's own title bar and
# border), first closed... that is, on its main page with nothing playing, then with the
# about screen opened by a click on the logo. CPU time (user + system, every thread) from
# /proc/<pid>/stat over SECONDS each; prints one line:
#   <width>x<height> idle <share> about <share> about-minus-idle <share> load <1-minute load average>
#
#   bench/window-cpu.sh PROGRAM DISPLAY WIDTH HEIGHT [SECONDS]
#
# Two copies on two displays at once (one program before a change, one after) see the
# same load. Needs Xvfb and xdotool; with SHOTS=<folder>, the window is also kept there
# as an X window dump (xwd) on the main page and with the about screen open.
set -euo pipefail

program=$1 display=$2 width=$3 height=$4 seconds=${5:-10}
home=$(mktemp -d)
Xvfb "$display" -screen 0 2560x1440x24 -nolisten tcp > /dev/null 2>&1 &
server=$!
pid=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2> /dev/null && wait "$pid" 2> /dev/null
    kill "$server" 2> /dev/null
    wait "$server" 2> /dev/null || true
    rm -rf "$home"
}
trap cleanup EXIT
export DISPLAY=$display
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done

HOME=$home XDG_CONFIG_HOME=$home/.config "$program" > "$home/log" 2>&1 &
pid=$!

# The main window, once the splash screen (titled the same) has gone.
window=
for _ in $(seq 600); do
    for id in $(xdotool search --onlyvisible --pid "$pid" --name '^Velmora$' 2> /dev/null); do
        if ! xdotool getwindowgeometry "$id" 2> /dev/null | grep -q 'Geometry: 674x348'; then window=$id; fi
    done
    [ -n "$window" ] && break
    sleep 0.1
done
[ -n "$window" ] || { echo "no window" >&2; exit 1; }
sleep 3
xdotool windowmove --sync "$window" 0 0 2> /dev/null || true
xdotool windowsize --sync "$window" "$width" "$height" 2> /dev/null || true
sleep 3

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
share() { # ticks over the seconds
    echo "$1 $2" | awk -v hz="$(getconf CLK_TCK)" '{ printf "%.3f", $1 / hz / $2 }'
}
measure() {
    local before after
    before=$(cpu_ticks)
    sleep "$seconds"
    after=$(cpu_ticks)
    share $((after - before)) "$seconds"
}

[ -n "${PERF_IDLE:-}" ] && perf record -g -o "$PERF_IDLE" -p "$pid" -- sleep 5 > /dev/null 2>&1
idle=$(measure)
[ -n "${SHOTS:-}" ] && xwd -silent -id "$window" -out "$SHOTS/main-${width}x${height}.xwd"

# The logo's centre on the design surface is (937, 40); the program draws a title bar of
# 27 pixels and a border of 1 around its content at 1x.
read -r w h < <(xdotool getwindowgeometry "$window" | awk '/Geometry/ { split($2, a, "x"); print a[1], a[2] }')
read -r x y < <(awk -v w="$w" -v h="$h" 'BEGIN {
    cw = w - 2; ch = h - 28; s = ch / 512; if (cw / 1024 < s) s = cw / 1024;
    printf "%d %d\n", 1 + (cw - 1024 * s) / 2 + 937 * s, 27 + (ch - 512 * s) / 2 + 40 * s }')
xdotool mousemove --window "$window" "$x" "$y" click 1
sleep 1 # the fade-in
[ -n "${PERF:-}" ] && perf record -g -o "$PERF" -p "$pid" -- sleep 5 > /dev/null 2>&1
about=$(measure)
[ -n "${SHOTS:-}" ] && xwd -silent -id "$window" -out "$SHOTS/about-${width}x${height}.xwd"
load=$(cut -d' ' -f1 /proc/loadavg)

echo "${w}x${h} idle $idle about $about about-minus-idle $(echo "$about $idle" | awk '{ printf "%.3f", $1 - $2 }') load $load"
