#!/usr/bin/env bash
# The installer, run silently in the run's prefix, and its uninstaller:
#   tests/windows/installer.sh install <prefix> <setup.exe> <state file>
#   tests/windows/installer.sh uninstall <prefix> <state file>
#   tests/windows/installer.sh refuses-while-running <prefix> <setup.exe> <artefacts folder> <holder.exe>
# The last runs the installer and the uninstaller while the installed program runs, and
# again while a host (velmora-plugin-holder) holds the plug-in: both must refuse, and the
# uninstaller must say so in its status as the registry's quiet uninstall runs it.
# What the prefix holds outside the users' own folders (files and the programs the
# system lists for removal) is recorded before installing; the uninstaller must leave
# exactly that again; the uninstall runs as the registry's quiet uninstall.
set -euo pipefail
action=$1
prefix=$2
source "$(dirname "$0")/common.sh"

# Every file and folder outside the users' folders and the system's own, and the
# programs listed for removal.
prefix_state() {
    (cd "$prefix/drive_c" && find . -path ./users -prune -o -path ./windows -prune -o -print | LC_ALL=C sort)
    echo "--- programs listed for removal"
    wine_run reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2> /dev/null \
        | tr -d '\r' | LC_ALL=C sort
}

# The registry's quiet uninstall, run as a script or a package manager runs it: the
# program named in quotes, then the arguments (the folder after _?= is the rest of the
# line: its words are passed on one by one, and Wine joins them with single spaces).
# Ends with the uninstaller's status.
quiet_uninstall() {
    local command program arguments
    command=$(wine_run reg query "$uninstall_key" /v QuietUninstallString 2> /dev/null | tr -d '\r' \
        | sed -n 's/^ *QuietUninstallString *REG_SZ *//p')
    [ -n "$command" ] || fail "the removal entry has no QuietUninstallString"
    [[ "$command" == \"*\"\ * ]] || fail "QuietUninstallString does not name its program in quotes: $command"
    program=${command#\"}
    program=${program%%\"*}
    read -ra arguments <<< "${command#\"*\" }"
    wine_run "$program" "${arguments[@]}"
}

# The uninstaller's copies of itself (%TEMP%\~nsuN.tmp) are all gone from the users'
# folders: it removes the one it ran from once that has ended.
no_uninstaller_copies() {
    ! find "$prefix/drive_c/users" -maxdepth 3 -name '~nsu*.tmp' | grep -q .
}

case "$action" in
    install)
        setup=$3
        state=$4
        prefix_state > "$state"
        [ ! -e "$(installed_program_folder)" ] || fail "the prefix already holds the program"

        wine_run "$(windows_path "$setup")" /S || fail "the installer ended with status $?"

        for file in "$(installed_program_folder)/Velmora.exe" "$(installed_program_folder)/Uninstall.exe" \
            "$(installed_program_folder)/LICENSE.txt" "$(installed_program_folder)/Licences.txt" \
            "$(installed_plugin_bundle)/Contents/x86_64-win/Velmora.vst3" "$(start_menu_entry)"; do
            [ -f "$file" ] || fail "not installed: ${file#"$prefix/"}"
            echo "installed: ${file#"$prefix/drive_c/"}"
        done
        listed=$(wine_run reg query "$uninstall_key" 2> /dev/null | tr -d '\r')
        for value in 'DisplayName.*Velmora' 'Publisher.*Orvane' 'DisplayVersion.*1\.0\.0' 'UninstallString.*Uninstall\.exe'; do
            grep -Eq "$value" <<< "$listed" || fail "the removal entry has no $value: $listed"
        done
        echo "listed for removal: Velmora by Orvane"

        # The factory programs, byte for byte, where VST3 hosts look for every user's presets.
        presets=0
        for preset in "$repository"/packaging/vst3-presets/*.vstpreset; do
            installed="$prefix/drive_c/ProgramData/VST3 Presets/Orvane/Velmora/$(basename "$preset")"
            cmp -s "$preset" "$installed" || fail "preset not installed as it is: ${installed#"$prefix/"}"
            presets=$((presets + 1))
        done
        [ "$presets" -eq 11 ] || fail "$presets factory presets in packaging/vst3-presets, not 11"
        echo "installed: $presets factory programs as VST3 presets"

        # Its size in kilobytes, as the files take it, within a tenth.
        estimated=$(grep -o 'EstimatedSize.*0x[0-9a-fA-F]*' <<< "$listed" | grep -o '0x[0-9a-fA-F]*$') \
            || fail "the removal entry has no EstimatedSize: $listed"
        actual=$(du -sk --apparent-size "$(installed_program_folder)" "$(installed_plugin_bundle)" | awk '{ s += $1 } END { print s }')
        [ $((estimated * 10)) -ge $((actual * 9)) ] && [ $((estimated * 10)) -le $((actual * 11)) ] \
            || fail "EstimatedSize is $((estimated)) KB, the files take $actual KB"
        grep -Eq 'URLInfoAbout.*https://' <<< "$listed" || fail "the removal entry has no URLInfoAbout: $listed"
        # The manual is inside the program: no page a browser could open, so no help link.
        ! grep -q 'HelpLink' <<< "$listed" || fail "the removal entry has a HelpLink: $listed"
        grep -Eq 'QuietUninstallString.*Uninstall\.exe" /S _\?=C:\\Program Files\\Orvane\\Velmora$' <<< "$listed" \
            || fail "the quiet uninstall does not run the uninstaller in place: $listed"
        echo "removal entry: $((estimated)) KB, a link to the maker, a quiet uninstall that runs in place"

        # The licence and the libraries' notices, as the repository has them.
        cmp -s "$repository/LICENSE" "$(installed_program_folder)/LICENSE.txt" || fail "LICENSE.txt is not LICENSE"
        cmp -s "$repository/packaging/windows/Licences.txt" "$(installed_program_folder)/Licences.txt" \
            || fail "Licences.txt is not packaging/windows/Licences.txt"
        echo "installed: the licence and the libraries' notices"

        # The Start menu's shortcut starts the program in its own folder (the link's
        # working folder, read from the shell link's string data).
        working_folder=$(python3 - "$(start_menu_entry)" << 'PYTHON'
import struct, sys
data = open(sys.argv[1], "rb").read()
flags = struct.unpack_from("<I", data, 20)[0]
position = 76
if flags & 0x1:  # the target's item list
    position += 2 + struct.unpack_from("<H", data, position)[0]
if flags & 0x2:  # the target's link information
    position += struct.unpack_from("<I", data, position)[0]
wide = flags & 0x80
strings = {}
for bit, name in ((0x4, "name"), (0x8, "relative path"), (0x10, "working folder"), (0x20, "arguments"), (0x40, "icon")):
    if flags & bit:
        count = struct.unpack_from("<H", data, position)[0]
        size = count * (2 if wide else 1)
        strings[name] = data[position + 2 : position + 2 + size].decode("utf-16-le" if wide else "latin-1")
        position += 2 + size
print(strings.get("working folder", "").rstrip("\0"))
PYTHON
        )
        [ "$working_folder" = "$program_files\\Orvane\\Velmora" ] \
            || fail "the shortcut starts in '$working_folder', not in the program's folder"
        echo "the shortcut starts in $working_folder"
        ;;
    refuses-while-running)
        setup=$3
        artefacts=$4
        holder=$5
        require_display
        mkdir -p "$artefacts"
        # What the installation is: its files with their sizes and times, and its entry.
        installation() {
            (cd "$prefix/drive_c" && find "Program Files/Orvane" "Program Files/Common Files/VST3" \
                "ProgramData/Microsoft/Windows/Start Menu/Programs" -printf '%p %s %T@\n' | LC_ALL=C sort)
            wine_run reg query "$uninstall_key" 2> /dev/null | tr -d '\r'
        }
        unchanged() {
            [ "$(installation)" = "$before" ] || fail "$1 changed the installation: $(diff <(echo "$before") <(installation))"
        }
        # The uninstaller's copy in %TEMP%\~nsuN.tmp, while it runs in this prefix.
        copy_running() {
            local pid
            for pid in $(pgrep -f '~nsu[0-9]*\.tmp\\Un' 2> /dev/null); do
                tr '\0' '\n' < "/proc/$pid/environ" 2> /dev/null | grep -qx "WINEPREFIX=$prefix" && return 0
            done
            return 1
        }
        copy_ended() { ! copy_running; }

        # Installer and uninstaller, each refused with status 2 and nothing changed while
        # <what> holds the installation.
        expect_refusal() {
            local what=$1 status=0
            before=$(installation)
            wine_run "$(windows_path "$setup")" /S || status=$?
            [ "$status" -eq 2 ] || fail "the installer ended with status $status while $what, not 2"
            unchanged "the refused installer"
            echo "while $what: the installer refuses, status 2, nothing changed"

            # As the registry's quiet uninstall runs it, which scripts and package managers
            # use: in place, in the program's folder given after _?=, so that the refusal
            # reaches them as its status.
            status=0
            quiet_uninstall || status=$?
            [ "$status" -eq 2 ] || fail "the registry's quiet uninstall ended with status $status while $what, not 2"
            unchanged "the refused quiet uninstall"
            echo "while $what: the registry's quiet uninstall refuses, status 2, nothing changed"

            # As a user starts it: it hands over to its copy and ends at once, with status 0
            # (the copy decides; Windows has started the copy by then); the copy must leave
            # everything as it was too.
            wine_run "$program_files\\Orvane\\Velmora\\Uninstall.exe" /S || fail "the uninstaller did not start its copy"
            wait_until 120 copy_ended || fail "the uninstaller's copy did not end within 120 s"
            unchanged "the refused uninstaller, started as a user starts it,"
            wait_until 60 no_uninstaller_copies \
                || fail "the refused uninstaller left its copy: $(find "$prefix/drive_c/users" -name '~nsu*.tmp')"
            echo "while $what: the uninstaller started as a user starts it leaves everything installed, and no copy of itself"
        }

        start_program "$program_files\\Orvane\\Velmora\\Velmora.exe" "$artefacts/program.log"
        wait_until 120 find_main_window || fail "no main window within 120 s"
        expect_refusal "the program runs"
        close_program

        # A host that holds the plug-in loaded.
        flag="$artefacts/plugin-held"
        rm -f "$flag"
        wine_run "$holder" "$program_files\\Common Files\\VST3\\Velmora.vst3\\Contents\\x86_64-win\\Velmora.vst3" \
            "$(windows_path "$flag")" > "$artefacts/holder.log" 2>&1 &
        holder_process=$!
        trap 'rm -f "$flag"; kill $holder_process 2> /dev/null || true' EXIT
        held() {
            [ -e "$flag" ] || { kill -0 "$holder_process" 2> /dev/null || fail "the host ended: $(cat "$artefacts/holder.log")"; return 1; }
        }
        wait_until 120 held || fail "the host did not load the plug-in within 120 s"
        expect_refusal "a host holds the plug-in"
        rm -f "$flag"
        wait "$holder_process" || fail "the host ended with status $?: $(cat "$artefacts/holder.log")"
        ;;
    uninstall)
        state=$3
        [ -f "$state" ] || fail "no state recorded before installing"
        # As the registry advertises it; in place, the uninstaller's own file and folder
        # are removed once it has ended, so its work is waited for.
        quiet_uninstall || fail "the registry's quiet uninstall ended with status $?"

        same_as_before() { cmp -s "$state" <(prefix_state); }
        if ! wait_until 120 same_as_before; then
            diff -u "$state" <(prefix_state) || true
            fail "the uninstaller left the prefix different from before the installation (above)"
        fi
        echo "the prefix holds again exactly what it held before the installation"
        wait_until 60 no_uninstaller_copies \
            || fail "the uninstaller left its copy: $(find "$prefix/drive_c/users" -name '~nsu*.tmp')"
        echo "and %TEMP% holds no copy of the uninstaller"
        ;;
    *)
        fail "unknown action $action"
        ;;
esac
