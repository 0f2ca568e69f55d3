#!/usr/bin/env bash
# Runs jalv's console (package jalv) on an LV2 plug-in under a JACK server of its own:
# jackd's dummy driver, so no sound card and no real-time rights are needed, under a
# server name no other run uses. The commands come on the standard input; what jalv
# prints goes to the standard output. jalv ends when its input ends, then the server.
#
#   jalv-console.sh <plug-in URI> < commands
#
# LV2_PATH says where jalv looks for the plug-in, HOME where the plug-in keeps its files.
set -euo pipefail
uri=$1

# Runs that start JACK servers take turns (tests/common/jack-servers.lock says why).
exec 9< "$(dirname "$0")/../common/jack-servers.lock"
flock 9

export JACK_DEFAULT_SERVER="velmora-jalv-$$-$RANDOM"
jackd --no-realtime --name "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >"$HOME/jackd.log" 2>&1 &
jackd=$!
trap 'kill "$jackd" 2>/dev/null || true; wait "$jackd" 2>/dev/null || true' EXIT

# jack_wait may give up on a server that is still starting: it is asked again, as long as
# the server runs.
for attempt in 1 2 3 4 5 6 7 8 9 10; do
    jack_wait --wait --timeout 30 >/dev/null 2>&1 && break
    if ! kill -0 "$jackd" 2>/dev/null || [ "$attempt" -eq 10 ]; then
        cat "$HOME/jackd.log" >&2
        exit 1
    fi
done
jalv -x -n "velmora-jalv" "$uri"
