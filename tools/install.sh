#!/usr/bin/env bash
# Installs the instrument for the current user, without root, or removes it again:
#
#   tools/install.sh --user        the program and the render tool into ~/.local/bin
#                                  (the desktop entry, icons and manual pages under
#                                  ~/.local/share), the plug-ins into ~/.vst3 and ~/.lv2
#   tools/install.sh --uninstall   removes exactly what --user put there
#
# It installs what is already built in the optimised build (build/release, which
# tools/run.sh builds); it neither builds nor calls the package manager, so it never asks
# for root. When something is not built it says what, the command that builds it and
# the Debian packages that command still needs, and installs nothing. It installs nothing
# either beside the Debian package velmora, whose plug-ins hosts already find.
# tools/common/user-install.sh does the installing: what it installed is listed in
# ~/.local/share/velmora/installed-files; installing again replaces the earlier install. A
# file in the way that an earlier install did not put there is left alone, and nothing is
# installed.
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
    echo "usage: tools/install.sh --user | --uninstall" >&2
    exit 2
}
[ $# -eq 1 ] || usage
case "$1" in
    --uninstall) exec tools/common/user-install.sh uninstall ;;
    --user) ;;
    *) usage ;;
esac

# shellcheck source=common/installation.sh
source tools/common/installation.sh
refuse_beside_package

missing=()
while read -r built; do
    [ -e "$built" ] || missing+=("$built")
done < <(built_files build/release)

if [ ${#missing[@]} -gt 0 ]; then
    {
        echo "Not built yet, so nothing was installed:"
        printf '  %s\n' "${missing[@]}"
        echo "Build it with tools/run.sh, then run tools/install.sh --user again."
        mapfile -t packages < <(tools/install-deps.sh --missing play 2> /dev/null || true)
        if [ ${#packages[@]} -gt 0 ]; then
            echo "The build needs these Debian packages, which tools/run.sh installs (with sudo when not root):"
            printf '  %s\n' "${packages[@]}"
        fi
    } >&2
    exit 1
fi

exec tools/common/user-install.sh install build/release
