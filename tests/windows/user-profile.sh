#!/usr/bin/env bash
# The program keeps its files in a user's profile whose path is not plain ASCII
# (C:\users\jörg, in a prefix made for that user by prefix.sh): the tuning cache is
# written at the first start and read, not made again, at the next; the bank, the global
# settings and the program's settings are there after quitting:
#   tests/windows/user-profile.sh <prefix> <Velmora.exe> <velmora-window-check.exe> <artefacts folder>
set -euo pipefail
prefix=$1
program_exe=$2
check=$3
artefacts=$4
source "$(dirname "$0")/common.sh"
require_display
rm -rf "$artefacts"
mkdir -p "$artefacts"

appdata=$(user_folder) || fail "the prefix has no user folder"
LC_ALL=C.UTF-8 grep -q '[^ -~]' <<< "$appdata" || fail "the prefix's user folder is plain ASCII: $appdata"
instrument_files="$appdata/Orvane/Velmora"
cache="$instrument_files/ClaviTuning.bin"
rm -rf "$instrument_files" "$appdata/Velmora"

# One start, until the main panel shows (the engine has read or made its tuning by then),
# and its quit.
run_once() {
    start_program "$(windows_path "$program_exe")" "$artefacts/program-$1.log"
    wait_until 120 find_main_window || fail "run $1: no main window within 120 s"
    wait_until 60 shows "$check" main "$artefacts/main-$1.png" \
        || fail "run $1: the main panel does not show: $(cat "$artefacts/main-$1.log")"
    close_program
}

run_once first
[ -f "$cache" ] || fail "the first start wrote no ClaviTuning.bin in ${instrument_files#"$prefix/drive_c/"}"
[ "$(stat -c %s "$cache")" -eq 724 ] || fail "ClaviTuning.bin holds $(stat -c %s "$cache") bytes, not 724"
for file in Velmora.programs Velmora.globals; do
    [ -f "$instrument_files/$file" ] || fail "no $file in ${instrument_files#"$prefix/drive_c/"}"
done
[ -f "$appdata/Velmora/Velmora.settings" ] || fail "no Velmora.settings in ${appdata#"$prefix/drive_c/"}\\Velmora"
echo "first start: tuning cache, bank, global settings and settings written under ${appdata#"$prefix/drive_c/"}"

# A cache that is made again is written to a new file that replaces the old one: a file
# read and left alone keeps its identity and its time to the nanosecond.
written=$(stat -c '%i %y' "$cache")
run_once next
[ "$(stat -c '%i %y' "$cache")" = "$written" ] || fail "the next start made the tuning cache again"
if ls "$instrument_files" | grep -q '\.tmp'; then fail "a temporary file was left: $(ls "$instrument_files")"; fi
echo "next start: the tuning cache read, not written again"
