#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and plays the instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

export CCACHE_BASEDIR="$(dirname "$root")"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build/release -j"$(nproc)"

# Until the standalone program exists, "playing" means rendering a demo phrase through the
# string model. The tuning cache lives in the build folder, so only the first run computes it.
demo="$root/build/release/velmora-demo.wav"
build/release/tools/render/velmora-render --tuning build/release tools/render/demo.txt "$demo" > /dev/null
echo "Built. Demo phrase rendered through the string model: $demo"
