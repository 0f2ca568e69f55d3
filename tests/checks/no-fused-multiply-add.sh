#!/usr/bin/env bash
# Fails when a built library holds a fused multiply-add instruction. Every build of a
# function for an instruction set must give the same results to the bit
# (instructionset/InstructionSet.h); a fused multiply-add rounds once where a
# multiply and an add round twice, so one would make a path differ. Contraction is off,
# but the wider sets (AVX-512F) contain these instructions, so this looks at the code the
# compiler actually produced.
#
#   no-fused-multiply-add.sh <static library or object file>...
set -euo pipefail
status=0
for file in "$@"; do
    found=$(objdump -d --no-show-raw-insn "$file" | grep -E $'\t''v?f(n?m(add|sub)|maddsub|msubadd)[0-9]*[a-z]*[[:space:]]' || true)
    if [ -n "$found" ]; then
        echo "$(basename "$file"): fused multiply-add found:"
        echo "$found" | head -n 5
        status=1
    fi
done
exit $status
