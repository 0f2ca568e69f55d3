#!/usr/bin/env bash
# Makes the run's own Wine prefix afresh: tests/windows/prefix.sh <prefix>
set -euo pipefail
prefix=$1
source "$(dirname "$0")/common.sh"
require_display

if [ -e "$prefix" ]; then
    # The last run's server, if it still lingers, goes before its files do.
    WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
    WINEPREFIX="$prefix" wineserver -w 2> /dev/null || true
    rm -rf "$prefix" "$prefix.lock"
fi
wine_run cmd /c exit 0
user_folder > /dev/null || fail "the new prefix has no user folder"
echo "Wine prefix made: $prefix"
