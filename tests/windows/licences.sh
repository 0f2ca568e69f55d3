#!/usr/bin/env bash
# The licence notices name what the installed program and plug-in really carry, at the
# versions the binaries themselves report:
#   tests/windows/licences.sh <prefix>
# Each binary holds the licence page the repository has for Windows and imports nothing
# but Windows' own libraries; every library whose version string it holds is named at
# that version on the page and in the installed Licences.txt. The MinGW-w64 runtime leaves
# no version string in a binary: its version is that of the Debian package the build
# linked.
set -euo pipefail
prefix=$1
source "$(dirname "$0")/common.sh"

mingw_version=$(dpkg-query -W -f '${Version}' mingw-w64-x86-64-dev) || fail "mingw-w64-x86-64-dev is not installed"
mingw_version=${mingw_version%%-*}

for binary in "$(installed_program_folder)/Velmora.exe" "$(installed_plugin_bundle)/Contents/x86_64-win/Velmora.vst3"; do
    name=${binary#"$prefix/drive_c/"}
    # Only Windows' own libraries: every imported library is one the system provides.
    while read -r library; do
        [ -n "$(find "$prefix/drive_c/windows/system32" -maxdepth 1 -iname "$library" -print -quit)" ] \
            || fail "$name imports $library, which is not Windows' own"
    done < <(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | tr -d '\r')

    python3 - "$binary" "$repository/resources/windows/help_eula.htm" "$(installed_program_folder)/Licences.txt" \
        "$mingw_version" << 'PYTHON' || fail "$name: the notices do not name what it carries (above)"
import re, sys
binary, page_file, notices_file, mingw_version = sys.argv[1:]
carried = open(binary, "rb").read()
page = open(page_file, "rb").read()
notices = open(notices_file, "rb").read().decode("ascii")
if page not in carried:
    sys.exit("it does not carry resources/windows/help_eula.htm as the repository has it")
page = page.decode("ascii")

def reported(pattern, what):
    found = set(m.decode("ascii") for m in re.findall(pattern, carried))
    if len(found) != 1:
        sys.exit("%s: %s versions reported: %s" % (what, len(found), sorted(found)))
    return found.pop()

versions = {
    "zlib": reported(rb"deflate ([0-9.]+) Copyright", "zlib"),
    "libpng": reported(rb"libpng version ([0-9.]+)", "libpng"),
    "libjpeg-turbo": reported(rb"libjpeg-turbo version ([0-9.]+)", "libjpeg-turbo"),
    # libstdc++ and every file the build compiled: the compiler's major version.
    "the GCC runtime (libgcc and the GNU C++ library)": reported(rb"GCC: \(GNU\) ([0-9]+)-posix", "GCC"),
    "the MinGW-w64 runtime": mingw_version,
}
for library, version in versions.items():
    named = "%s, version %s," % (library, version)
    if "<li>" + named not in page:
        sys.exit("the licence page does not name " + named)
    if "<h4>%s, version %s</h4>" % (library, version) not in page:
        sys.exit("the licence page has no notice of %s %s" % (library, version))
    if "- " + named not in notices:
        sys.exit("Licences.txt does not name " + named)
    print("carries %s %s, named with its notice on the licence page and in Licences.txt" % (library, version))
PYTHON
    echo "$name: the notices name what it carries"
done
