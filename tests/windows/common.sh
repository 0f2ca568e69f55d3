# Shared by the checks of the Windows deliverables; sourced. Each check runs its programs
# under Wine in the run's own prefix (never ~/.wine), which the first check makes.

repository=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# The prefix's Windows programs, run as tools/windows/wine-run.sh runs them.
wine_run() {
    "$repository/tools/windows/wine-run.sh" "$prefix" "$@"
}

# A path of this machine as Windows programs see it (Wine maps drive Z: to /).
windows_path() {
    local path
    path=$(realpath -m "$1")
    echo "Z:${path//\//\\}"
}

# The prefix's user's folders: %APPDATA% and the all-users program data.
user_folder() {
    local folder
    for folder in "$prefix"/drive_c/users/*/AppData/Roaming; do
        case "$folder" in */Public/*) continue ;; esac
        echo "$folder"
        return
    done
    return 1
}
program_files="C:\\Program Files"
installed_program_folder() { echo "$prefix/drive_c/Program Files/Orvane/Velmora"; }
installed_plugin_bundle() { echo "$prefix/drive_c/Program Files/Common Files/VST3/Velmora.vst3"; }
start_menu_entry() { echo "$prefix/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Velmora.lnk"; }
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Velmora'

# Wine binds a prefix's desktop to the X display of the first program that starts in it,
# so every check of a run uses the one display the test command started for the run
# (tools/test.sh, tools/build-windows.sh; tools/common/display.sh).
require_display() {
    [ -n "${DISPLAY:-}" ] || fail "no X display: run the checks through tools/test.sh windows or tools/build-windows.sh"
}

fail() {
    echo "FAILED: $*"
    exit 1
}

# Calls the named test until it succeeds or `seconds` have passed; a poll, so a slow
# machine only waits longer.
wait_until() {
    local seconds=$1
    shift
    local end=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$end" ] || return 1
        sleep 0.2
    done
}

# A program of the prefix, started straight (not through a function, so that the process
# is the program's own): start_program <program.exe as Windows names it> <log file>.
# Sets "program" to its process; it is killed when the check ends before it does.
start_program() {
    "$repository/tools/windows/wine-run.sh" "$prefix" "$1" > "$2" 2>&1 &
    program=$!
    program_log=$2
    trap 'kill $program 2> /dev/null || true' EXIT
}

# The program's main window, once shown: the splash screen before it carries the same
# title but is smaller than the design surface. Sets "window_id" and the geometry.
window_id=""
find_main_window() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Velmora$' 2> /dev/null); do
        eval "$(xdotool getwindowgeometry --shell "$id" 2> /dev/null)" || continue
        if [ "${WIDTH:-0}" -ge 1024 ] && [ "${HEIGHT:-0}" -ge 512 ]; then
            window_id=$id
            return 0
        fi
    done
    kill -0 "$program" 2> /dev/null || fail "the program ended before showing its window: $(cat "$program_log")"
    return 1
}

# The screen shows <page> in the main window now (as velmora-window-check judges it):
#   shows <velmora-window-check.exe> <page> <picture.png> [<earlier.png>]
# The window's part of the screen is kept as <picture.png>, what was measured beside it
# (<picture>.log).
shows() {
    local check=$1 page=$2 picture=$3
    shift 3
    eval "$(xdotool getwindowgeometry --shell "$window_id" 2> /dev/null)" || return 1
    xwd -root -silent > "$picture.xwd" 2> /dev/null || return 1
    local status=0
    wine_run "$check" "$(windows_path "$picture.xwd")" "$X" "$Y" "$WIDTH" "$HEIGHT" \
        "$(windows_path "$picture")" "$page" "$@" > "${picture%.png}.log" 2>&1 || status=$?
    rm -f "$picture.xwd"
    return "$status"
}

# A click at a point of the design surface, which lies centred between the main window's
# borders, below its title bar.
click_surface() {
    eval "$(xdotool getwindowgeometry --shell "$window_id")"
    local border=$(((WIDTH - 1024) / 2))
    xdotool mousemove --window "$window_id" $((border + $1)) $((HEIGHT - 512 - border + $2)) click 1
}

# Quits the program with its title bar's close button (the rightmost one) and waits for
# it to end by itself, with status 0.
close_program() {
    eval "$(xdotool getwindowgeometry --shell "$window_id")"
    xdotool mousemove --window "$window_id" $((WIDTH - 20)) 12 click 1
    program_ended() { ! kill -0 "$program" 2> /dev/null; }
    wait_until 60 program_ended || fail "the program did not quit within 60 s"
    local status=0
    wait "$program" || status=$?
    [ "$status" -eq 0 ] || fail "the program ended with status $status: $(cat "$program_log")"
}
