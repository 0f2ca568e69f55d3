# The files an installation of the instrument consists of, laid out from a release build;
# sourced by tools/common/make-deb.sh (the Debian package) and tools/install.sh (a user's
# own install), so that both install the same files.

# Where VST3 hosts look for the plug-in's presets, under their presets folder: the maker
# and the product as the plug-in's factory names them.
vst3_preset_folder="Orvane/Velmora"

# lay_out_installation <release build> <root> <program folder> <VST3 folder> <LV2 folder> <share folder> <VST3 presets folder>
# Copies the program, both plug-in bundles, the factory programs as VST3 presets
# (packaging/vst3-presets, into <VST3 presets folder>/$vst3_preset_folder), the desktop
# entry, the icons and the manual page to those folders under <root>, strips the
# binaries and gives every file the mode an installed file has.
lay_out_installation() {
    local build=$1 root=$2 bin=$3 vst3=$4 lv2=$5 share=$6 presets=$7
    local source artefacts="$build/Velmora_artefacts/Release"
    source="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

    for built in "$artefacts/Standalone/Velmora" "$artefacts/VST3/Velmora.vst3" "$artefacts/LV2/Velmora.lv2/manifest.ttl"; do
        [ -e "$built" ] || { echo "not built: $built" >&2; return 1; }
    done

    mkdir -p "$root$bin" "$root$vst3" "$root$lv2" "$root$share/applications" "$root$share/man/man1"
    install -m 0755 "$artefacts/Standalone/Velmora" "$root$bin/velmora"
    cp -R "$artefacts/VST3/Velmora.vst3" "$root$vst3/"
    cp -R "$artefacts/LV2/Velmora.lv2" "$root$lv2/"
    install -m 0644 "$source/packaging/velmora.desktop" "$root$share/applications/velmora.desktop"
    mkdir -p "$root$presets/$vst3_preset_folder"
    install -m 0644 "$source"/packaging/vst3-presets/*.vstpreset "$root$presets/$vst3_preset_folder/"
    gzip -9n < "$source/packaging/velmora.1" > "$root$share/man/man1/velmora.1.gz"

    local icon size
    for icon in "$source"/resources/icons/velmora-*.png; do
        size=${icon##*/velmora-}
        size=${size%.png}
        mkdir -p "$root$share/icons/hicolor/${size}x${size}/apps"
        install -m 0644 "$icon" "$root$share/icons/hicolor/${size}x${size}/apps/velmora.png"
    done

    # Debian's way of stripping: no symbols beyond those the linker needs, no comments,
    # no build notes.
    strip --remove-section=.comment --remove-section=.note "$root$bin/velmora"
    find "$root$vst3/Velmora.vst3" "$root$lv2/Velmora.lv2" -name '*.so' -type f \
        -exec strip --remove-section=.comment --remove-section=.note --strip-unneeded {} +

    find "$root$vst3/Velmora.vst3" "$root$lv2/Velmora.lv2" "$root$share" "$root$presets" -type d -exec chmod 0755 {} +
    find "$root$vst3/Velmora.vst3" "$root$lv2/Velmora.lv2" "$root$share" "$root$presets" -type f -exec chmod 0644 {} +
}
