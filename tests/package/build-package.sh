#!/usr/bin/env bash
# The package tests' fixture: makes the Debian package from this build into <folder> and
# unpacks it into <folder>/root, where the other tests look at it; the system's own
# folders are never touched.
#
#   build-package.sh <release build> <folder>
set -euo pipefail
build=$1 folder=$2
rm -rf "$folder"
mkdir -p "$folder"
package=$("$(dirname "$0")/../../tools/common/make-deb.sh" "$build" "$folder")
dpkg-deb -x "$package" "$folder/root"
echo "$package, unpacked into $folder/root"
