#!/usr/bin/env bash
# The VST3 SDK's validator, every test (-e), on the installed plug-in:
#   tests/windows/validator.sh <prefix> <validator.exe>
set -euo pipefail
prefix=$1
validator=$2
source "$(dirname "$0")/common.sh"

[ -f "$validator" ] || fail "no validator at $validator"
log=$(wine_run "$(windows_path "$validator")" -e "$program_files\\Common Files\\VST3\\Velmora.vst3" 2>&1) \
    && status=0 || status=$?
result=$(grep -E 'Result: [0-9]+ tests passed, [0-9]+ tests failed' <<< "$log" | tail -n 1 | tr -d '\r')
echo "$result"
if [ "$status" -ne 0 ] || ! grep -Eq 'Result: [1-9][0-9]* tests passed, 0 tests failed' <<< "$result"; then
    echo "$log" | grep -E -B 3 -A 3 '\[(Failed|Error)\]|FAILED' | head -n 60 || true
    echo "$log" | tail -n 20
    fail "the validator did not pass the installed plug-in (status $status)"
fi
