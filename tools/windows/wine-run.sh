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
# A program with a window loads the machine's OpenGL here (Wine's Direct3D runs on it;
# Mesa on the test display). Mesa writes its shader cache from a thread at the lowest
# priority, and the process's exit waits for that thread: on a busy machine it waited
# longer than the half second the Wine server gives an exiting process, which then
# killed the program (status 137) after a clean quit. A Windows user's program has no
# such thread; without the cache it has none here either.
export MESA_SHADER_CACHE_DISABLE=true
# A prefix made for a user of its own (tests/windows/prefix.sh) names it in ".user": Wine
# takes the user's name, and the profile folder's, from the environment.
if [ -f "$prefix/.user" ]; then
    USER=$(cat "$prefix/.user")
    export USER LOGNAME=$USER
fi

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
