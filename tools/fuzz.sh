#!/usr/bin/env bash
# Open-ended fuzzing, outside the CI gate: every fuzz target (or the ones named) runs for
# the given number of seconds, all at once, from a random seed.
#
#   tools/fuzz.sh [seconds] [target...]     seconds: default 600
#
# The corpus each target grows is kept between runs outside the repository, in
# $VELMORA_FUZZ_CORPUS/<target>/ (default ~/.cache/velmora-fuzz), and starts from the
# committed tests/fuzz/corpus/<target>/. A find (crash, leak, hang, failed check) is
# written to $VELMORA_FUZZ_CORPUS/finds/<target>/; the end of this script's output says
# how to turn it into a regression input.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-600}
shift || true
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: tools/fuzz.sh [seconds] [target...]" >&2; exit 2; }

tools/install-deps.sh test
# shellcheck source=common/stages.sh
source tools/common/stages.sh

targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${fuzzers[@]}")
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz targets in tests/fuzz/"; exit 0; }
for name in "${targets[@]}"; do
    [ -e "tests/fuzz/$name.cpp" ] || { echo "no fuzz target $name (tests/fuzz/$name.cpp)" >&2; exit 2; }
done

configure_stage fuzz
echo "=== building ${targets[*]}"
cmake --build build/fuzz -j"$(nproc)" --target "${targets[@]}" > build/fuzz.build.log 2>&1 \
    || { tail -n 80 build/fuzz.build.log; exit 1; }

store=${VELMORA_FUZZ_CORPUS:-${XDG_CACHE_HOME:-$HOME/.cache}/velmora-fuzz}
pids=()
for name in "${targets[@]}"; do
    mkdir -p "$store/$name" "$store/finds/$name"
    seeds=()
    [ -d "tests/fuzz/corpus/$name" ] && seeds=("$root/tests/fuzz/corpus/$name")
    # New inputs go only to the first folder, so the committed corpus is read, never written.
    (cd "$store/finds/$name" &&
        "$root/build/fuzz/tests/fuzz/$name" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix="$store/finds/$name/" "$store/$name" "${seeds[@]}") \
        > "$store/finds/$name.log" 2>&1 &
    pids+=($!)
    echo "--- $name: $seconds s, log $store/finds/$name.log"
done

found=0
for i in "${!pids[@]}"; do
    name=${targets[$i]}
    if wait "${pids[$i]}"; then
        echo "--- $name: nothing found; $(grep -E 'stat::number_of_executed_units' "$store/finds/$name.log" | tr -s ' ' ' ')"
    else
        found=1
        echo "--- $name FOUND something; the report ends:"
        tail -n 40 "$store/finds/$name.log"
    fi
done

if [ "$found" -eq 1 ]; then
    cat <<EOF

=== To keep a find as a regression input:
  1. Make it small (the fuzzer keeps the failure while it shrinks the input):
       build/fuzz/tests/fuzz/<target> -minimize_crash=1 -runs=100000 \\
           -exact_artifact_path=minimised <the crash-, leak- or timeout- file>
  2. Copy it into the committed corpus under a name that says what it holds:
       cp minimised tests/fuzz/corpus/<target>/<what-it-holds>.xml
  3. tools/test.sh fuzz now fails on it (every corpus file is replayed first): mend the
     fault, see it pass, and commit the input with the mend.
EOF
fi
exit $found
