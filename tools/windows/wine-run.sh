#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, never the user's own ~/.wine:
#   tools/windows/wine-run.sh <prefix> <program.exe> [arguments...]
# A missing prefix is made first, once even when several programs start at the same
# moment. Quietly, without Wine's first-start installers (Mono, Gecko) and without its
# desktop integration, which would write menu entries into the real home.
set -euo pipefail

prefix=$1
shift
mkdir -p "$(dirname "$prefix")"
prefix=$(cd "$(dirname "$prefix")" && pwd)/$(basename "$prefix")

export WINEPREFIX=$prefix
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
export WINEARCH=win64

if [ ! -e "$prefix/.made" ]; then
    (
        flock 9
        if [ ! -e "$prefix/.made" ]; then
            wineboot --init > /dev/null 2>&1
            wineserver --wait
            touch "$prefix/.made"
        fi
    ) 9> "$prefix.lock"
fi

exec wine "$@"
