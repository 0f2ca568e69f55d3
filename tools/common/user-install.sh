#!/usr/bin/env bash
# A user's own install of the instrument from a release build that is already built (see
# tools/install.sh; the package tests call this directly):
#
#   tools/common/user-install.sh install <release build>
#   tools/common/user-install.sh uninstall
#
# The program and the render tool go into ~/.local/bin, the desktop entry, icons and
# manual pages under ~/.local/share (or XDG_DATA_HOME), the plug-ins into ~/.vst3 and
# ~/.lv2, the VST3 presets into ~/.vst3/presets/<maker>/<product>. Nothing is installed
# beside the Debian package velmora. Every file and
# every folder it had to make is listed in <data home>/velmora/installed-files, and
# uninstall removes exactly those.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"

data_home=${XDG_DATA_HOME:-$HOME/.local/share}
list="$data_home/velmora/installed-files"

# Removes what the list names: the files first, then the folders the install made,
# deepest first, where they are empty.
uninstall() {
    [ -f "$list" ] || { echo "nothing installed by tools/install.sh (no $list)"; return 0; }
    local entries kind path
    entries=$(cat "$list")
    rm -f "$list"
    rmdir "$(dirname "$list")" 2> /dev/null || true
    while IFS=' ' read -r kind path; do
        [ "$kind" = file ] && rm -f "$path"
    done <<< "$entries"
    while IFS=' ' read -r kind path; do
        rmdir "$path" 2> /dev/null || true
    done < <(grep '^folder ' <<< "$entries" | sort -r -k2)
    echo "removed what tools/install.sh had installed"
}

case "${1:-}" in
    uninstall)
        uninstall
        exit 0
        ;;
    install)
        [ $# -eq 2 ] || { echo "usage: user-install.sh install <release build>" >&2; exit 2; }
        build=$(cd "$2" && pwd)
        ;;
    *)
        echo "usage: user-install.sh install <release build> | uninstall" >&2
        exit 2
        ;;
esac

# shellcheck source=installation.sh
source "$here/installation.sh"
refuse_beside_package

stage=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install.XXXXXX")
trap 'rm -rf "$stage"' EXIT
lay_out_installation "$build" "$stage" "$HOME/.local/bin" "$HOME/.vst3" "$HOME/.lv2" "$data_home" "$HOME/.vst3/presets"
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

new_list=$(mktemp "${TMPDIR:-/tmp}/velmora-installed.XXXXXX")
for file in "${files[@]}"; do
    folder=$(dirname "$file")
    while [ ! -d "$folder" ]; do
        echo "folder $folder" >> "$new_list"
        folder=$(dirname "$folder")
    done
    mkdir -p "$(dirname "$file")"
    cp -p "$stage$file" "$file"
    echo "file $file" >> "$new_list"
done
if [ ! -d "$(dirname "$list")" ]; then
    mkdir -p "$(dirname "$list")"
fi
mv "$new_list" "$list"
chmod 0644 "$list"

echo "installed for $(id -un):"
echo "  program    $HOME/.local/bin/velmora (and in the desktop's menu)"
echo "  render     $HOME/.local/bin/velmora-render"
echo "  VST3       $HOME/.vst3/Velmora.vst3"
echo "  presets    $HOME/.vst3/presets/$vst3_preset_folder"
echo "  LV2        $HOME/.lv2/Velmora.lv2"
echo "remove with: tools/install.sh --uninstall"
