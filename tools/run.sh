#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds the standalone program and the plug-ins, and
# starts the program.
#
# The program opens the default audio output and every enabled MIDI input; its device
# settings, window position and sound are kept in ~/.config/Velmora/Velmora.settings.
# Without a screen to open its window on (no DISPLAY), a demo phrase is rendered through
# the whole instrument (its default program, effects and stereo output, as the program
# plays it) to a WAV file instead.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

# Only what building and playing need: no test, Windows or packaging tools.
tools/install-deps.sh play
# shellcheck source=common/stages.sh
source tools/common/stages.sh
configure_stage play

# The plug-ins and the render tool are built beside the program, for the hosts and for
# a user install (docs/plugins.md, tools/install.sh).
cmake --build build/release -j"$(nproc)" --target Velmora_Standalone Velmora_VST3 Velmora_LV2 velmora-render

if [ -n "${DISPLAY:-}" ]; then
    program="$root/build/release/Velmora_artefacts/Release/Standalone/Velmora"
    echo "Starting $program"
    exec "$program"
fi

# The tuning cache lives in the build folder, so only the first render computes it.
demo="$root/build/release/velmora-demo.wav"
build/release/tools/render/velmora-render --mode processor --tuning build/release \
    tools/render/demo-instrument.txt "$demo" > /dev/null
echo "No display to open the window on. Demo phrase rendered by the instrument (default program, stereo): $demo"
