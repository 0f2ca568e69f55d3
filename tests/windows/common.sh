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
