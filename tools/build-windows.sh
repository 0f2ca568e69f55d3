#!/usr/bin/env bash
# Cross-builds the instrument for 64-bit Windows with MinGW-w64, on Debian, into
# build/windows/ (the toolchain file is cmake/WindowsToolchain.cmake):
#
#   tools/build-windows.sh           the plug-in, the program, the render tool and the installer
#   tools/build-windows.sh --check   the same, then the checks under Wine (as tools/test.sh windows)
#
# Installs the Debian packages it needs first (tools/install-deps.sh). The framework is
# Debian's own; Debian's PNG and JPEG library sources are fetched and cross-built on the
# first configure (cmake/WindowsCodecs.cmake).
set -euo pipefail
cd "$(dirname "$0")/.."

check=0
case "${1:-}" in
    --check) check=1 ;;
    "") ;;
    *) echo "usage: tools/build-windows.sh [--check]" >&2; exit 2 ;;
esac

tools/install-deps.sh windows
# shellcheck source=common/stages.sh
source tools/common/stages.sh
configure_stage windows
cmake --build build/windows -j"$(nproc)"

artefacts=build/windows/Velmora_artefacts/Release
echo "plug-in:     $artefacts/VST3/Velmora.vst3"
echo "program:     $artefacts/Standalone/Velmora.exe"
echo "render tool: build/windows/tools/render/velmora-render.exe"
echo "installer:   $(ls build/windows/Velmora-*-Setup.exe)"

if [ "$check" -eq 1 ]; then
    # shellcheck source=common/display.sh
    source tools/common/display.sh
    trap stop_displays EXIT
    start_display
    (cd build/windows && DISPLAY=$display ctest --output-on-failure -j4)
fi
