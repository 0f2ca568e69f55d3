#!/usr/bin/env bash
# Fetches and unpacks Debian's own source packages for the Windows build:
#   tools/windows/fetch-debian-sources.sh <folder> <source package>...
# Each lands in <folder>/<source package>/ with Debian's patches applied; one already
# there is kept. The newest version the archive still serves is taken (a version the
# index names can be gone from the mirror, so older ones are tried in turn).
# tools/install-deps.sh adds the deb-src entries this needs.
set -euo pipefail

folder=$1
shift
mkdir -p "$folder"
folder=$(cd "$folder" && pwd)

for package in "$@"; do
    [ -e "$folder/$package/.unpacked" ] && continue
    work=$(mktemp -d "$folder/.fetch-$package.XXXXXX")
    fetched=""
    for version in $(apt-cache showsrc "$package" | sed -n 's/^Version: //p' | sort -V -r -u); do
        if (cd "$work" && apt-get source -q "$package=$version" > fetch.log 2>&1); then
            fetched=$version
            break
        fi
        rm -rf "${work:?}"/*
    done
    if [ -z "$fetched" ]; then
        echo "cannot fetch the source package $package (is there a deb-src entry? tools/install-deps.sh adds one)" >&2
        cat "$work/fetch.log" >&2 2>/dev/null || true
        rm -rf "$work"
        exit 1
    fi
    unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    rm -rf "${folder:?}/$package"
    mv "$unpacked" "$folder/$package"
    echo "$fetched" > "$folder/$package/.unpacked"
    rm -rf "$work"
    echo "fetched $package $fetched"
done
