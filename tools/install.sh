#!/usr/bin/env bash
# Installs the instrument for the current user, without root, or removes it again:
#
#   tools/install.sh --user        the program into ~/.local (bin/velmora, its desktop
#                                  entry, icons and manual page under share/), the
#                                  plug-ins into ~/.vst3 and ~/.lv2
#   tools/install.sh --uninstall   removes exactly what --user put there
#
# It builds what it installs from the optimised build (build/release) first, as
# tools/package.sh does; tools/common/user-install.sh then does the installing. What it
# installed is listed in ~/.local/share/velmora/installed-files; installing again
# replaces the earlier install. A file in the way that an earlier install did not put
# there is left alone, and nothing is installed.
set -euo pipefail
cd "$(dirname "$0")/.."

case "${1:-}" in
    --uninstall)
        exec tools/common/user-install.sh uninstall
        ;;
    --user) ;;
    *)
        echo "usage: tools/install.sh --user | --uninstall" >&2
        exit 2
        ;;
esac
[ $# -eq 1 ] || { echo "usage: tools/install.sh --user | --uninstall" >&2; exit 2; }

tools/install-deps.sh
# shellcheck source=common/stages.sh
source tools/common/stages.sh

configure_stage release
cmake --build build/release -j"$(nproc)" --target Velmora_Standalone Velmora_VST3 Velmora_LV2
tools/common/user-install.sh install build/release
