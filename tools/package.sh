#!/usr/bin/env bash
# Builds the Debian package of the instrument:
#
#   tools/package.sh       ->  build/package/velmora_<version>_amd64.deb
#
# The package is made from the optimised build that the test command's release stage
# and tools/run.sh use (build/release, built with Debian's hardening flags): what is
# already built there is not built again. It holds the program (/usr/bin/velmora), the
# render tool (/usr/bin/velmora-render), both plug-ins (/usr/lib/vst3/Velmora.vst3,
# /usr/lib/lv2/Velmora.lv2), the desktop entry, the software centres' description and
# icons, the manual pages and /usr/share/doc/velmora. Install it with
# `sudo apt install ./build/package/velmora_<version>_amd64.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/install-deps.sh play package
# shellcheck source=common/stages.sh
source tools/common/stages.sh

configure_stage play
cmake --build build/release -j"$(nproc)" --target Velmora_Standalone Velmora_VST3 Velmora_LV2 velmora-render
tools/common/make-deb.sh build/release build/package
