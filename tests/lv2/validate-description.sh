#!/usr/bin/env bash
# Checks an LV2 bundle's description against the LV2 schemas Debian ships (package
# lv2-dev), as sord_validate (package sordi) does: every class, property and value the
# description uses must be defined and used as defined.
#
#   validate-description.sh <bundle folder>
set -euo pipefail
bundle=$1

mapfile -t schemas < <(dpkg -L lv2-dev | grep '\.ttl$')
[ ${#schemas[@]} -gt 0 ] || { echo "no LV2 schemas: is lv2-dev installed?"; exit 1; }
mapfile -t description < <(find "$bundle" -maxdepth 1 -name '*.ttl' | sort)
[ ${#description[@]} -gt 0 ] || { echo "no description in $bundle"; exit 1; }

echo "checking ${description[*]##*/} against ${#schemas[@]} schema files"
sord_validate "${schemas[@]}" "${description[@]}"
