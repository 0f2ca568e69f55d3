#!/usr/bin/env bash
# Renders each demo script of demo-renders.txt on every instruction-set path of the
# strings that this processor runs, and compares the files with the digests there:
#   demo-renders.sh <output folder> <render command...>
# The command is velmora-render, or the Windows build's run under Wine; either way the
# files must be the very bytes listed.
set -euo pipefail
repository=$(cd "$(dirname "$0")/../.." && pwd)
output=$1
shift
mkdir -p "$output"

failed=0 checked=0
while read -r mode script digest; do
    case "$mode" in "" | "#"*) continue ;; esac
    for path in sse2 avx2 avx512 avx2-loads avx512-loads; do
        file="$output/$(basename "$script" .txt)-$path.wav"
        rm -f "$file"
        status=0
        "$@" --mode "$mode" --instruction-set "$path" "$repository/$script" "$file" > "$output/render.log" 2>&1 \
            || status=$?
        if [ "$status" -eq 3 ]; then
            echo "$mode $script on $path: not on this processor"
            continue
        fi
        actual=$( [ "$status" -eq 0 ] && sha256sum "$file" | cut -d ' ' -f 1 || echo "(render failed: status $status)")
        if [ "$actual" = "$digest" ]; then
            echo "$mode $script on $path: as listed"
            checked=$((checked + 1))
        else
            echo "$mode $script on $path: DIFFERS: $actual"
            cat "$output/render.log"
            failed=$((failed + 1))
        fi
    done
done < "$repository/tests/checks/demo-renders.txt"

echo "demo renders: $checked as listed, $failed differing"
[ "$failed" -eq 0 ] && [ "$checked" -gt 0 ]
