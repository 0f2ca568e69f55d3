#!/usr/bin/env bash
# Installs the instrument for the current user, without root, or removes it again:
#
#   tools/install.sh --user        the program into ~/.local (bin/velmora, its desktop
#                                  entry, icons and manual page under share/), the
#                                  plug-ins into ~/.vst3 and ~/.lv2
#   tools/install.sh --uninstall   removes exactly what --user put there
#
# It builds what it installs from the optimised build (build/release) first, as
# tools/package.sh does. What it installed is listed in
# ~/.local/share/velmora/installed-files; installing again replaces the earlier install.
# A file in the way that an earlier install did not put there is left alone, and
# nothing is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

usage() {
    echo "usage: tools/install.sh --user | --uninstall" >&2
    exit 2
}
[ $# -eq 1 ] || usage

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
list="$data_home/velmora/installed-files"

# Removes what the list names: files and bundle folders first, then the folders the
# install made, deepest first, where they are empty.
uninstall() {
    [ -f "$list" ] || { echo "nothing installed by tools/install.sh (no $list)"; return 0; }
    local kind path
    while IFS=' ' read -r kind path; do
        [ "$kind" = file ] && rm -f "$path"
    done < "$list"
    while IFS=' ' read -r kind path; do
        [ "$kind" = folder ] && rmdir "$path" 2> /dev/null || true
    done < <(grep '^folder ' "$list" | sort -r -k2)
    rm -f "$list"
    rmdir "$(dirname "$list")" 2> /dev/null || true
    echo "removed what tools/install.sh had installed"
}

case "$1" in
    --uninstall)
        uninstall
        exit 0
        ;;
    --user) ;;
    *) usage ;;
esac

tools/install-deps.sh
# shellcheck source=common/stages.sh
source tools/common/stages.sh
# shellcheck source=common/installation.sh
source tools/common/installation.sh

configure_stage release
cmake --build build/release -j"$(nproc)" --target Velmora_Standalone Velmora_VST3 Velmora_LV2

stage=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT
lay_out_installation "$root/build/release" "$stage" "$HOME/.local/bin" "$HOME/.vst3" "$HOME/.lv2" "$data_home"
# The desktop may not have ~/.local/bin on its search path.
sed -i "s|^Exec=velmora$|Exec=$HOME/.local/bin/velmora|" "$stage$data_home/applications/velmora.desktop"

mapfile -t files < <(cd "$stage" && find . -type f -printf '/%P\n' | LC_ALL=C sort)

# Nothing of another origin is overwritten.
for file in "${files[@]}"; do
    if [ -e "$file" ] && ! { [ -f "$list" ] && grep -qxF "file $file" "$list"; }; then
        echo "$file is in the way and was not installed by tools/install.sh: move it away first" >&2
        exit 1
    fi
done

uninstall > /dev/null

new_list=$(mktemp)
for file in "${files[@]}"; do
    folder=$(dirname "$file")
    missing=()
    while [ ! -d "$folder" ]; do
        missing+=("$folder")
        folder=$(dirname "$folder")
    done
    for folder in "${missing[@]}"; do echo "folder $folder" >> "$new_list"; done
    mkdir -p "$(dirname "$file")"
    cp -p "$stage$file" "$file"
    echo "file $file" >> "$new_list"
done
[ -x "$HOME/.local/bin/velmora" ] || chmod 0755 "$HOME/.local/bin/velmora"
mkdir -p "$(dirname "$list")"
mv "$new_list" "$list"

echo "installed for $(id -un):"
echo "  program    $HOME/.local/bin/velmora (and in the desktop's menu)"
echo "  VST3       $HOME/.vst3/Velmora.vst3"
echo "  LV2        $HOME/.lv2/Velmora.lv2"
echo "remove with: tools/install.sh --uninstall"
