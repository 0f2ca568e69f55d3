#!/usr/bin/env bash
# tools/install.sh --user as a user without root runs it, on a copy of the repository's
# scripts with stand-ins for the package manager and sudo that note every call:
#   - with nothing built, it installs nothing, names what is missing, the command that
#     builds it and the Debian packages that build still lacks, and exits non-zero;
#   - beside an installed Debian package velmora (a package database of the test's own),
#     it refuses, naming the package, and leaves the home as it was;
#   - with this build in place, it installs and uninstalls;
# and the package manager and sudo are never called.
#
#   check-install-command.sh <release build>
set -euo pipefail
build=$(cd "$1" && pwd)
source_root="$(cd "$(dirname "$0")/../.." && pwd)"
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install-command.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The repository's install scripts, and an install-deps.sh that answers --missing as the
# real one does and notes any other call.
repository="$work/repository"
mkdir -p "$repository/tools/common" "$repository/packaging" "$repository/resources/icons"
cp "$source_root/tools/install.sh" "$repository/tools/"
cp "$source_root/tools/common/installation.sh" "$source_root/tools/common/user-install.sh" "$repository/tools/common/"
cp -R "$source_root"/packaging/. "$repository/packaging/"
cp "$source_root"/resources/icons/velmora-*.png "$repository/resources/icons/"
calls="$work/calls"
touch "$calls"
cat > "$repository/tools/install-deps.sh" <<STUB
#!/usr/bin/env bash
echo "install-deps.sh \$*" >> "$calls"
[ "\${1:-}" = --missing ] || exit 1
printf 'libasound2-dev\nlibjack-jackd2-dev\n'
STUB
architecture=$(dpkg --print-architecture)
mkdir -p "$work/stand-ins"
for command in sudo su pkexec apt apt-get aptitude dpkg; do
    printf '#!/bin/sh\necho "%s $*" >> "%s"\nexit 1\n' "$command" "$calls" > "$work/stand-ins/$command"
done
chmod +x "$repository/tools/install-deps.sh" "$work/stand-ins"/*
export PATH="$work/stand-ins:$PATH"

home="$work/home"
mkdir -p "$home"
export HOME="$home"
unset XDG_DATA_HOME
# No package installed: a package database of the test's own, empty.
database="$work/dpkg"
mkdir -p "$database/info" "$database/updates"
touch "$database/status"
export DPKG_ADMINDIR="$database"

said=""
run() { # <expected status>: runs tools/install.sh --user; what it said is in $said
    local status=0
    "$repository/tools/install.sh" --user > "$work/output" 2>&1 || status=$?
    said=$(cat "$work/output")
    echo "$said"
    [ $status -eq "$1" ] || fail "tools/install.sh --user ended with $status, not $1"
}

echo "== nothing built"
run 1
for phrase in "nothing was installed" "build/release/Velmora_artefacts/Release/Standalone/Velmora" \
    "build/release/tools/render/velmora-render" "tools/run.sh" "libasound2-dev" "libjack-jackd2-dev"; do
    grep -qF "$phrase" <<< "$said" || fail "it does not say \"$phrase\""
done
[ -z "$(ls -A "$home")" ] || fail "it changed the home: $(ls -A "$home")"
grep -qx 'install-deps.sh --missing play' "$calls" || fail "it did not ask which packages are missing"

echo "== beside the Debian package"
mkdir -p "$repository/build"
ln -s "$build" "$repository/build/release"
cat > "$database/status" <<STATUS
Package: velmora
Status: install ok installed
Priority: optional
Section: sound
Maintainer: Orvane <velmora@orvane.example>
Architecture: $architecture
Version: 1.0.0
Description: physical-modelling electromechanical clavinet

STATUS
run 1
grep -qF "package velmora" <<< "$said" || fail "the refusal does not name the package velmora"
grep -qF "sudo apt remove velmora" <<< "$said" || fail "the refusal does not say how to remove the package"
[ -z "$(ls -A "$home")" ] || fail "it changed the home: $(ls -A "$home")"

echo "== built, no package (only its settings left)"
sed -i 's/^Status: .*/Status: deinstall ok config-files/' "$database/status"
run 0
[ -x "$home/.local/bin/velmora" ] && [ -x "$home/.local/bin/velmora-render" ] || fail "the programs are not installed"
[ -f "$home/.lv2/Velmora.lv2/manifest.ttl" ] || fail "the LV2 plug-in is not installed"
"$repository/tools/install.sh" --uninstall
[ -z "$(find "$home" -type f)" ] || fail "files left after uninstalling: $(find "$home" -type f)"

if grep -v '^install-deps.sh --missing ' "$calls"; then
    fail "the package manager or sudo was called (above)"
fi

echo "tools/install.sh: $failures failures"
[ $failures -eq 0 ]
