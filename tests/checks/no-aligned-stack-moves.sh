#!/usr/bin/env bash
# Fails when built code moves a 32- or 64-byte vector to or from the stack with an
# aligned instruction. The Windows x64 convention aligns the stack to 16 bytes only, and
# MinGW's GCC cannot align it further for such a move as it does elsewhere, so each one is
# a crash waiting for an unlucky stack depth, on Windows only. The wider units of the
# engine must keep their vectors in registers or use unaligned moves.
#
#   no-aligned-stack-moves.sh <binary, library or object file>...
set -euo pipefail
status=0
for file in "$@"; do
    found=$(objdump -d --no-show-raw-insn "$file" \
        | grep -E $'\t''vmov(aps|apd|dqa|dqa32|dqa64|ntps|ntpd|ntdq|ntdqa)[[:space:]].*%[yz]mm' \
        | grep -E '\((%rsp|%rbp)' || true)
    if [ -n "$found" ]; then
        echo "$(basename "$file"): aligned stack move of a wide vector found:"
        echo "$found" | head -n 5
        status=1
    fi
done
exit $status
