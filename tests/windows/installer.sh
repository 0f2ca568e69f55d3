#!/usr/bin/env bash
# The installer, run silently in the run's prefix, and its uninstaller:
#   tests/windows/installer.sh install <prefix> <setup.exe> <state file>
#   tests/windows/installer.sh uninstall <prefix> <state file>
# What the prefix holds outside the users' own folders (files and the programs the
# system lists for removal) is recorded before installing; the uninstaller must leave
# exactly that again.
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

case "$action" in
    install)
        setup=$3
        state=$4
        prefix_state > "$state"
        [ ! -e "$(installed_program_folder)" ] || fail "the prefix already holds the program"

        wine_run "$(windows_path "$setup")" /S || fail "the installer ended with status $?"

        for file in "$(installed_program_folder)/Velmora.exe" "$(installed_program_folder)/Uninstall.exe" \
            "$(installed_plugin_bundle)/Contents/x86_64-win/Velmora.vst3" "$(start_menu_entry)"; do
            [ -f "$file" ] || fail "not installed: ${file#"$prefix/"}"
            echo "installed: ${file#"$prefix/drive_c/"}"
        done
        listed=$(wine_run reg query "$uninstall_key" 2> /dev/null | tr -d '\r')
        for value in 'DisplayName.*Velmora' 'Publisher.*Orvane' 'DisplayVersion.*1\.0\.0' 'UninstallString.*Uninstall\.exe'; do
            grep -Eq "$value" <<< "$listed" || fail "the removal entry has no $value: $listed"
        done
        echo "listed for removal: Velmora by Orvane"
        ;;
    uninstall)
        state=$3
        [ -f "$state" ] || fail "no state recorded before installing"
        uninstaller="C:\\Program Files\\Orvane\\Velmora\\Uninstall.exe"
        wine_run "$uninstaller" /S || fail "the uninstaller ended with status $?"

        # The uninstaller runs on from a copy of itself, so its work is waited for.
        same_as_before() { cmp -s "$state" <(prefix_state); }
        if ! wait_until 120 same_as_before; then
            diff -u "$state" <(prefix_state) || true
            fail "the uninstaller left the prefix different from before the installation (above)"
        fi
        echo "the prefix holds again exactly what it held before the installation"
        ;;
    *)
        fail "unknown action $action"
        ;;
esac
