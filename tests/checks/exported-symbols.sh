#!/usr/bin/env bash
# Fails unless a plug-in binary exports exactly the entry points its format names, and no
# symbol the dynamic linker would share between binaries (GNU_UNIQUE). A host loads many
# plug-ins into one process: anything else a binary exports can bind another binary's
# calls and objects to ours, or ours to theirs, and the first one unloaded leaves the
# other calling into freed code.
#
#   exported-symbols.sh <binary> <entry point>...
#
# ELF shared objects are read with readelf, Windows DLLs with the MinGW objdump.
set -euo pipefail
binary=$1
shift
expected=$(printf '%s\n' "$@" | sort -u)

case "$(head -c 2 "$binary")" in
    MZ)
        objdump=${OBJDUMP:-x86_64-w64-mingw32-objdump}
        # The export table's name list: "[   0] GetPluginFactory" (newer binutils put
        # "+base[   1] 0000" between the two).
        exported=$("$objdump" -p "$binary" |
            sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' |
            grep -E '^[[:space:]]*\[[[:space:]]*[0-9]+\]' | awk '{ print $NF }' | sort -u)
        unique=""
        ;;
    *)
        # Columns: Num Value Size Type Bind Vis Ndx Name; a defined symbol has an index.
        symbols=$(readelf --dyn-syms -W "$binary")
        exported=$(echo "$symbols" |
            awk '$5 ~ /^(GLOBAL|WEAK|UNIQUE)$/ && $6 ~ /^(DEFAULT|PROTECTED)$/ && $7 != "UND" && NF >= 8 { print $8 }' |
            sed 's/@.*//' | sort -u)
        unique=$(echo "$symbols" | awk '$5 == "UNIQUE" { print $8 }' | sed 's/@.*//' | sort -u)
        ;;
esac

status=0
extra=$(comm -13 <(echo "$expected") <(echo "$exported") | sed '/^$/d')
missing=$(comm -23 <(echo "$expected") <(echo "$exported") | sed '/^$/d')
name=$(basename "$binary")
if [ -n "$extra" ]; then
    echo "$name exports $(echo "$extra" | wc -l) symbols beyond its entry points, such as:"
    echo "$extra" | sed -n 1,10p | (c++filt 2>/dev/null || cat)
    status=1
fi
if [ -n "$unique" ]; then
    echo "$name has $(echo "$unique" | wc -l) UNIQUE symbols, such as:"
    echo "$unique" | sed -n 1,10p | (c++filt 2>/dev/null || cat)
    status=1
fi
if [ -n "$missing" ]; then
    echo "$name lacks the entry points:" $missing
    status=1
fi
[ $status -eq 0 ] && echo "$name exports its entry points only:" $expected
exit $status
