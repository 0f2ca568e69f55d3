#!/usr/bin/env bash
# The installed program answers a user's clicks on screen: each click must bring the page
# it opens onto the display, as a user sees it, and each page is kept as a picture
# (<artefacts>/<page>.png):
#   tests/windows/interaction.sh <prefix> <velmora-window-check.exe> <artefacts folder>
# The gear opens the settings page, whose button opens the device settings; the manual's
# icon opens the manual; the next-program arrow changes the name in the program selector;
# the logo opens the about screen and a click closes it. Between them the page's close
# button brings back the main panel, which must show again too.
set -euo pipefail
prefix=$1
check=$2
artefacts=$3
source "$(dirname "$0")/common.sh"
require_display
rm -rf "$artefacts"
mkdir -p "$artefacts"

# Where the controls lie on the design surface (the UI description's positions).
gear=(990 105)
device_settings_button=(80 445)
device_settings_close=(50 25)
manual_icon=(940 105)
page_close=(998 25)
next_program=(726 36)
logo=(937 40)
empty_spot=(200 100)

# A first start, as after installing: the next-program arrow then steps from the first
# program to the second.
appdata=$(user_folder) || fail "the prefix has no user folder"
rm -rf "$appdata/Orvane/Velmora" "$appdata/Velmora"
start_program "$program_files\\Orvane\\Velmora\\Velmora.exe" "$artefacts/program.log"
wait_until 120 find_main_window || fail "no main window within 120 s"

# Waits until the screen shows the page, kept as <name>.png; fails with what it showed.
expect_page() {
    local page=$1 name=$2
    shift 2
    if ! wait_until 60 shows "$check" "$page" "$artefacts/$name.png" "$@"; then
        cat "$artefacts/$name.log"
        fail "the screen does not show $page within 60 s (what it shows: $artefacts/$name.png)"
    fi
    grep -v 'pictures decoded' "$artefacts/$name.log" || true
}

expect_page main main
click_surface "${gear[@]}"
expect_page settings settings
click_surface "${device_settings_button[@]}"
expect_page device-settings device-settings
click_surface "${device_settings_close[@]}"
expect_page main main-after-device-settings

click_surface "${manual_icon[@]}"
expect_page manual manual
click_surface "${page_close[@]}"
expect_page main main-after-manual

click_surface "${next_program[@]}"
expect_page program-stepped program-stepped "$(windows_path "$artefacts/main-after-manual.png")"

click_surface "${logo[@]}"
expect_page about about
click_surface "${empty_spot[@]}"
expect_page main main-after-about

close_program
echo "every page answered its click on screen; pictures in $artefacts"

# The manual it showed speaks of Windows: the program carries the Windows page, and every
# file that page names under %APPDATA% is where this run of the program kept it (the
# crash log is written only on a fault: crash-log.sh looks for it there).
python3 - "$(installed_program_folder)/Velmora.exe" "$repository/resources" "$appdata" << 'PYTHON' \
    || fail "the program's manual does not speak of Windows (above)"
import os, re, sys
program, resources, appdata = sys.argv[1:]
carried = open(program, "rb").read()
page = open(os.path.join(resources, "windows", "help.htm"), "rb").read()
if page not in carried:
    sys.exit("the program does not carry resources/windows/help.htm as the repository has it")
if open(os.path.join(resources, "help.htm"), "rb").read() in carried:
    sys.exit("the program carries the Linux manual too")
text = page.decode("ascii")
for linux in ("~/.config", "ALSA", "JACK", "Ctrl+C"):
    if linux in text:
        sys.exit("the manual speaks of " + linux)
named = sorted(set(re.findall(r"%APPDATA%((?:\\[A-Za-z]+)+\.[a-z]+)", text)))
if len(named) < 5:
    sys.exit("the manual names %d files under %%APPDATA%%: %s" % (len(named), named))
for path in named:
    if path.endswith("CrashLog.txt"):
        continue
    where = os.path.join(appdata, *path.strip("\\").split("\\"))
    if not os.path.isfile(where):
        sys.exit("the manual names %%APPDATA%%%s, which the program did not write" % path)
    print("the manual names %%APPDATA%%%s, where the program kept it" % path)
PYTHON
