#!/usr/bin/env bash
# The installed program on the run's X display: it opens its window with its
# pictures (kept as <artefacts>/standalone-window.png), keeps its files under %APPDATA%,
# and quits cleanly, its state and window position saved, when asked to:
#   tests/windows/standalone.sh <prefix> <velmora-window-check.exe> <artefacts folder> <how>
# <how> is the way it is asked: close-button (a click on its title bar's close button),
# close-message (Windows' request to close its windows, as Task Manager and taskkill send
# it) or session-end (the user logs off: the system asks every program to end).
set -euo pipefail
prefix=$1
check=$2
artefacts=$3
how=$4
source "$(dirname "$0")/common.sh"
require_display
mkdir -p "$artefacts"

appdata=$(user_folder) || fail "the prefix has no user folder"
instrument_files="$appdata/Orvane/Velmora"
settings_file="$appdata/Velmora/Velmora.settings"
rm -rf "$instrument_files" "$appdata/Velmora"

start_program "$program_files\\Orvane\\Velmora\\Velmora.exe" "$artefacts/standalone.log"

# Only a shown window counts: the program sizes and places its window before showing
# it, and a window found earlier may still move.
wait_until 120 find_main_window || fail "no main window within 120 s"
echo "main window: ${WIDTH} x ${HEIGHT} at ${X},${Y}"

# Painted with its pictures: the check reads the screen, where the window is now, until
# the background picture is there (the first frames may still be coming).
shows_pictures() {
    eval "$(xdotool getwindowgeometry --shell "$window_id" 2> /dev/null)" || return 1
    xwd -root -silent > "$artefacts/screen.xwd" 2> /dev/null || return 1
    wine_run "$check" "$(windows_path "$artefacts/screen.xwd")" "$X" "$Y" "$WIDTH" "$HEIGHT" \
        "$(windows_path "$artefacts/standalone-window.png")" > "$artefacts/window-check.log" 2>&1
}
shows=0
wait_until 60 shows_pictures && shows=1
cat "$artefacts/window-check.log"
rm -f "$artefacts/screen.xwd"
[ "$shows" -eq 1 ] || fail "the window does not show its pictures (screenshot: $artefacts/standalone-window.png)"

for file in Velmora.programs Velmora.globals ClaviTuning.bin; do
    [ -f "$instrument_files/$file" ] || fail "no %APPDATA%\\Orvane\\Velmora\\$file"
    echo "kept under %APPDATA%\\Orvane\\Velmora: $file"
done

case "$how" in
    # The close button is the rightmost one in the title bar.
    close-button) xdotool mousemove --window "$window_id" $((WIDTH - 20)) 12 click 1 ;;
    close-message) wine_run taskkill /im Velmora.exe ;;
    session-end) WINEPREFIX=$prefix wineboot --end-session ;;
    *) fail "unknown way of quitting: $how" ;;
esac
ended() { ! kill -0 "$program" 2> /dev/null; }
wait_until 60 ended || fail "the program did not quit within 60 s ($how)"
status=0
wait "$program" || status=$?
# At the session's end the system may end the program once it has answered (Wine's
# session end kills it: status 137); what it must have kept by then is checked below.
if [ "$status" -ne 0 ] && ! { [ "$how" = session-end ] && [ "$status" -eq 137 ]; }; then
    fail "the program ended with status $status: $(cat "$artefacts/standalone.log")"
fi
echo "quit ($how), status $status"

[ -f "$settings_file" ] || fail "no %APPDATA%\\Velmora\\Velmora.settings after quitting"
for key in filterState windowX windowY audioSetup; do
    grep -q "name=\"$key\"" "$settings_file" || fail "Velmora.settings has no $key: $(cat "$settings_file")"
done
echo "kept under %APPDATA%\\Velmora: Velmora.settings, state and window position saved"
