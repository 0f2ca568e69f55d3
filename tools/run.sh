#!/usr/bin/env bash
# Sets up a fresh Debian machine, builds everything and plays the instrument.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

export CCACHE_BASEDIR="$(dirname "$root")"
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build/release -j"$(nproc)"

echo "Built. Nothing to play yet."
