#!/usr/bin/env bash
# A process with the instrument's crash handler that faults leaves "CrashLog.txt" in
# %APPDATA%\Orvane\Velmora, laid out as on every system, with its frames; once for a bad
# access, once for a refused instruction, the second replacing the first:
#   tests/windows/crash-log.sh <prefix> <velmora-crash-probe.exe>
set -euo pipefail
prefix=$1
probe=$2
source "$(dirname "$0")/common.sh"

appdata=$(user_folder) || fail "the prefix has no user folder"
log="$appdata/Orvane/Velmora/CrashLog.txt"

output=$(wine_run "$probe" none 2>&1) || fail "the probe failed without a fault (status $?): $output"
[ ! -e "$log" ] || rm -f "$log"

for fault in access trap; do
    previous=$(cat "$log" 2> /dev/null || true)
    status=0
    wine_run "$probe" "$fault" > /dev/null 2>&1 || status=$?
    [ "$status" -ne 0 ] || fail "$fault: the probe ended with status 0"
    [ -f "$log" ] || fail "$fault: no CrashLog.txt"
    text=$(cat "$log")
    [ "$text" != "$previous" ] || fail "$fault: the log was not replaced"

    # Line by line, with the carriage returns still on.
    mapfile -t lines < "$log"
    [[ ${lines[0]} =~ ^Stack\ trace\ recorded\ on\ [0-9]{1,2}\ [A-Z][a-z]{2}\ [0-9]{4}\ [0-9]{1,2}:[0-9]{2}:[0-9]{2}$'\r'$ ]] \
        || fail "$fault: first line: ${lines[0]}"
    [[ ${lines[1]} =~ ^Operating\ system:\ Windows.*$'\r'$ ]] || fail "$fault: second line: ${lines[1]}"
    [ "${lines[2]}" = $'\r' ] || fail "$fault: no blank line after the system"
    grep -q 'velmora-crash-probe.exe(+0x[0-9a-f]*) \[0x[0-9a-f]*\]' "$log" \
        || fail "$fault: no frame of the probe: $text"
    [ "$(tail -c 4 "$log" | od -An -c | tr -d ' ')" = '\r\n\r\n' ] || fail "$fault: the log does not end with a blank line"
    # Every line feed has exactly one carriage return before it.
    if LC_ALL=C grep -q -v $'\r$' "$log" || LC_ALL=C grep -q $'\r\r' "$log"; then
        fail "$fault: a line end is not CR LF"
    fi
    echo "$fault: CrashLog.txt written, $(grep -c '(+0x' "$log") frames"
done
ls -a "$appdata/Orvane/Velmora" | grep -q '^\.CrashLog' && fail "a temporary file of the log was left behind"
exit 0
