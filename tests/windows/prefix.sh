#!/usr/bin/env bash
# Makes the run's own Wine prefix afresh: tests/windows/prefix.sh <prefix> [<user>]
# With a user name, the prefix's user (and profile folder) is named so rather than after
# this machine's user, in every program that runs in it (tools/windows/wine-run.sh).
set -euo pipefail
prefix=$1
user=${2:-}
source "$(dirname "$0")/common.sh"
require_display

if [ -e "$prefix" ]; then
    # The last run's server, if it still lingers, goes before its files do.
    WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
    WINEPREFIX="$prefix" wineserver -w 2> /dev/null || true
    rm -rf "$prefix" "$prefix.lock"
fi
if [ -n "$user" ]; then
    mkdir -p "$prefix"
    printf '%s\n' "$user" > "$prefix/.user"
fi
wine_run cmd /c exit 0
user_folder > /dev/null || fail "the new prefix has no user folder"

# The test display has no window manager. Wine's X11 driver hands a program's windows to
# one by default and then waits up to 2 s, on every show and hide, for an answer that
# never comes: the program's message thread stood still for 12 s of every run, 10 of them
# in its quit. Wine shows and hides the windows itself instead, at once, as Windows does.
wine_run reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null \
    || fail "Wine's X11 driver could not be set to show the windows itself"
echo "Wine prefix made: $prefix"
