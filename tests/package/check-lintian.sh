#!/usr/bin/env bash
# Debian's package checker on the package, in its pedantic mode: no error, no warning.
#
#   check-lintian.sh <package test folder>
set -euo pipefail
package=$(ls "$1"/velmora_*.deb)
lintian --version
lintian --pedantic --display-info --fail-on error,warning "$package"
echo "lintian: no error, no warning"
