# The files an installation of the instrument consists of, laid out from a release build;
# sourced by tools/common/make-deb.sh (the Debian package) and tools/install.sh (a user's
# own install), so that both install the same files.

# The software centres' name of the program (its AppStream component).
metainfo_id=example.orvane.velmora

# built_files <release build>: the files of a release build an installation is made of,
# one a line.
built_files() {
    local artefacts="$1/Velmora_artefacts/Release"
    printf '%s\n' "$artefacts/Standalone/Velmora" "$artefacts/VST3/Velmora.vst3" \
        "$artefacts/LV2/Velmora.lv2/manifest.ttl" "$1/tools/render/velmora-render"
}

# refuse_beside_package: ends the script, saying why, when the Debian package velmora is
# installed. Its plug-ins are already where every host looks: a second copy in the home
# would have each LV2 host warn of a duplicate plug-in and each VST3 host list the
# instrument twice, and which of the two a host loads would depend on the host. The
# package's files are in place unless it is absent or only its settings are left.
refuse_beside_package() {
    local status
    status=$(dpkg-query -W -f='${db:Status-Status} ${Version}' velmora 2> /dev/null || true)
    case "${status%% *}" in
        "" | not-installed | config-files) return 0 ;;
    esac
    cat >&2 <<MESSAGE
The Debian package velmora (${status#* }) is installed: its program and plug-ins are already
on the system (/usr/bin/velmora, /usr/lib/lv2/Velmora.lv2, /usr/lib/vst3/Velmora.vst3).
A second copy in ~/.lv2 and ~/.vst3 would make every plug-in host find Velmora twice, so
nothing was installed. Use the package's, or remove it first: sudo apt remove velmora
MESSAGE
    exit 1
}

# Where VST3 hosts look for the plug-in's presets, under their presets folder: the maker
# and the product as the plug-in's factory names them.
vst3_preset_folder="Orvane/Velmora"

# lay_out_installation <release build> <root> <program folder> <VST3 folder> <LV2 folder> <share folder> <VST3 presets folder>
# Copies the program and the render tool, both plug-in bundles, the factory programs as
# VST3 presets (packaging/vst3-presets, into <VST3 presets folder>/$vst3_preset_folder),
# the desktop entry, the software centres' description, the icons and the manual pages to
# those folders under <root>, strips the binaries and gives every file the mode an
# installed file has.
lay_out_installation() {
    local build=$1 root=$2 bin=$3 vst3=$4 lv2=$5 share=$6 presets=$7
    local source built artefacts="$build/Velmora_artefacts/Release"
    source="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

    while read -r built; do
        [ -e "$built" ] || { echo "not built: $built" >&2; return 1; }
    done < <(built_files "$build")

    mkdir -p "$root$bin" "$root$vst3" "$root$lv2" "$root$share/applications" "$root$share/man/man1" \
        "$root$share/metainfo"
    install -m 0755 "$artefacts/Standalone/Velmora" "$root$bin/velmora"
    install -m 0755 "$build/tools/render/velmora-render" "$root$bin/velmora-render"
    cp -R "$artefacts/VST3/Velmora.vst3" "$root$vst3/"
    cp -R "$artefacts/LV2/Velmora.lv2" "$root$lv2/"
    install -m 0644 "$source/packaging/velmora.desktop" "$root$share/applications/velmora.desktop"
    install -m 0644 "$source/packaging/velmora.metainfo.xml" "$root$share/metainfo/$metainfo_id.metainfo.xml"
    mkdir -p "$root$presets/$vst3_preset_folder"
    install -m 0644 "$source"/packaging/vst3-presets/*.vstpreset "$root$presets/$vst3_preset_folder/"
    gzip -9n < "$source/packaging/velmora.1" > "$root$share/man/man1/velmora.1.gz"
    gzip -9n < "$source/packaging/velmora-render.1" > "$root$share/man/man1/velmora-render.1.gz"

    local icon size
    for icon in "$source"/resources/icons/velmora-*.png; do
        size=${icon##*/velmora-}
        size=${size%.png}
        mkdir -p "$root$share/icons/hicolor/${size}x${size}/apps"
        install -m 0644 "$icon" "$root$share/icons/hicolor/${size}x${size}/apps/velmora.png"
    done

    # Debian's way of stripping: no symbols beyond those the linker needs, no comments,
    # no build notes.
    strip --remove-section=.comment --remove-section=.note "$root$bin/velmora" "$root$bin/velmora-render"
    find "$root$vst3/Velmora.vst3" "$root$lv2/Velmora.lv2" -name '*.so' -type f \
        -exec strip --remove-section=.comment --remove-section=.note --strip-unneeded {} +

    find "$root$vst3/Velmora.vst3" "$root$lv2/Velmora.lv2" "$root$share" "$root$presets" -type d -exec chmod 0755 {} +
    find "$root$vst3/Velmora.vst3" "$root$lv2/Velmora.lv2" "$root$share" "$root$presets" -type f -exec chmod 0644 {} +
}
