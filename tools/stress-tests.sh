#!/usr/bin/env bash
# Shows that test programs cannot disturb one another: several copies of every test
# program of one build (the fuzz targets' corpus replays included) run all at once, side
# by side in the same temporary folder, and every copy must pass.
#
#   tools/stress-tests.sh [copies] [stage]     default: 4 copies of the release build
#
# The stage must have been built (tools/test.sh <stage>). The one thing the copies do not
# share is the X display: keyboard focus is display-wide by design, so each copy of a
# program gets an X server of its own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
# shellcheck source=common/display.sh
source tools/common/display.sh
# The build came from tools/test.sh, which installed every tool the tests ask for, and
# every copy gets an X server: a test that finds one missing fails (tests/common/RequiredTools.h).
export VELMORA_REQUIRE_TEST_TOOLS=1

copies=${1:-4}
stage=${2:-release}
build="$root/build/$stage"
[[ "$copies" =~ ^[1-9][0-9]*$ ]] || { echo "usage: tools/stress-tests.sh [copies] [stage]" >&2; exit 2; }
[ -d "$build/tests" ] || { echo "build/$stage is not built: tools/test.sh $stage" >&2; exit 2; }

# name|command line
programs=()
while IFS= read -r program; do
    programs+=("$(basename "$program")|$program")
done < <(find "$build/tests" -mindepth 2 -maxdepth 2 -type f -executable -name '*_tests' | sort)
while IFS= read -r program; do
    name=$(basename "$program")
    programs+=("${name}_replay|$program $root/tests/fuzz/corpus/$name")
done < <(find "$build/tests/fuzz" -maxdepth 1 -type f -executable -name '*_fuzzer' 2>/dev/null | sort)
[ ${#programs[@]} -gt 0 ] || { echo "no test programs in build/$stage/tests" >&2; exit 2; }

logs=$(mktemp -d "${TMPDIR:-/tmp}/velmora-stress.XXXXXX")
trap stop_displays EXIT

echo "=== $copies copies of ${#programs[@]} programs of build/$stage at once"
SECONDS=0
pids=() runs=()
for entry in "${programs[@]}"; do
    name=${entry%%|*}
    command=${entry#*|}
    for copy in $(seq "$copies"); do
        start_display
        # shellcheck disable=SC2086
        (cd "$logs" && DISPLAY="$display" exec $command) > "$logs/$name.$copy.log" 2>&1 &
        pids+=($!)
        runs+=("$name.$copy")
    done
done

passed=0 failed=0
for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "--- ${runs[$i]} FAILED ($logs/${runs[$i]}.log):"
        grep -E '^\[  FAILED  \]|Failure|ERROR|Sanitizer' "$logs/${runs[$i]}.log" | head -n 20 || true
    fi
done

echo "=== ran in ${SECONDS}s"
echo "stress: $passed passed, $failed failed"
if [ "$failed" -eq 0 ]; then
    rm -rf "$logs"
else
    echo "logs kept in $logs"
fi
exit $(( failed > 0 ))
