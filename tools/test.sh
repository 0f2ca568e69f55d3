#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test.
#
#   tools/test.sh            all stages
#   tools/test.sh release    only the named stages
#
# Stages:
#   release  optimised build, every test, benchmarks built (not run)
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer build, every test
#   tsan     ThreadSanitizer build of the processor tests only: the thread crossings
#            into the audio thread, hammered from several threads
#   fuzz     clang libFuzzer build; every fuzz target runs for FUZZ_SECONDS (default 60),
#            all at once, starting from its seed corpus (copied, so the repo stays clean)
#
# The stages' builds share one pool of nproc compile jobs and run side by side (the
# framework's few large files otherwise leave most cores idle); then the stages' tests
# run side by side, each against an X display of its own. Each stage's build and test
# output lands in build/<stage>.build.log and build/<stage>.test.log and is printed
# when the stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

export CCACHE_BASEDIR="$(dirname "$root")"
# Debug builds would otherwise hash the build folder, so two checkouts never share objects.
export CCACHE_NOHASHDIR=true
jobs=$(nproc)
stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
    stages=(release asan tsan fuzz)
fi

fuzzers=()
for source in tests/fuzz/*_fuzzer.cpp; do
    [ -e "$source" ] && fuzzers+=("$(basename "$source" .cpp)")
done

configure_arguments() {
    case "$1" in
        release) echo "-DCMAKE_BUILD_TYPE=Release" ;;
        asan)    echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=address,undefined -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        tsan)    echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=thread -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        fuzz)    echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=address,undefined -DVELMORA_FUZZ=ON -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        *)       return 1 ;;
    esac
}

build_targets() {
    case "$1" in
        tsan) echo "--target processor_tests" ;;
        fuzz) [ ${#fuzzers[@]} -gt 0 ] && echo "--target ${fuzzers[*]}" ;;
        *)    echo "" ;;
    esac
}

mkdir -p build
for stage in "${stages[@]}"; do
    arguments=$(configure_arguments "$stage") || { echo "unknown stage: $stage" >&2; exit 2; }
    compilers=()
    [ "$stage" = fuzz ] && compilers=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
    # shellcheck disable=SC2086
    cmake -S . -B "build/$stage" "${compilers[@]}" $arguments > "build/$stage.configure.log" 2>&1 \
        || { cat "build/$stage.configure.log"; exit 1; }
done

# One make with a job server runs every stage's build; the inner builds take their jobs
# from it ("+" passes the job server down).
SECONDS=0
makefile=build/stages.mk
{
    echo ".PHONY: all ${stages[*]}"
    echo "all: ${stages[*]}"
    for stage in "${stages[@]}"; do
        echo "$stage:"
        printf '\t+@cmake --build build/%s %s > build/%s.build.log 2>&1 || (tail -n 80 build/%s.build.log; echo "=== %s build failed"; exit 1)\n' \
            "$stage" "$(build_targets "$stage")" "$stage" "$stage" "$stage"
    done
} > "$makefile"
echo "=== building: ${stages[*]}"
make -j"$jobs" -f "$makefile" all
echo "=== built in ${SECONDS}s"

# Each stage's tests get an X server of their own, so window tests of one stage never
# take the focus from another's.
xvfb_pids=()
cleanup() { for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done; }
trap cleanup EXIT

# Starts an X server of its own and sets "display" to its name.
start_display() {
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp > "$fd_file" 2>/dev/null &
    xvfb_pids+=($!)
    for _ in $(seq 200); do
        [ -s "$fd_file" ] && break
        sleep 0.1
    done
    display=":$(head -n 1 "$fd_file")"
    rm -f "$fd_file"
}

test_stage() {
    local stage=$1
    case "$stage" in
        tsan) (cd "build/$stage" && ctest --output-on-failure -R '^processor_tests$' --timeout 900) ;;
        fuzz) run_fuzzers ;;
        *)    (cd "build/$stage" && ctest --output-on-failure -j4 --timeout 900) ;;
    esac
}

run_fuzzers() {
    [ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets"; return 0; }
    local pids=() name work failed=0 i
    for name in "${fuzzers[@]}"; do
        work="build/fuzz/run/$name"
        rm -rf "$work" && mkdir -p "$work/corpus"
        if [ -d "tests/fuzz/corpus/$name" ]; then cp -r "tests/fuzz/corpus/$name/." "$work/corpus/"; fi
        (cd "$work" && "$root/build/fuzz/tests/fuzz/$name" corpus -max_total_time="${FUZZ_SECONDS:-60}" \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 > log.txt 2>&1) &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            failed=1
            echo "--- ${fuzzers[$i]} failed:"; tail -n 60 "build/fuzz/run/${fuzzers[$i]}/log.txt"
        else
            echo "--- ${fuzzers[$i]}: $(grep -E 'stat::number_of_executed_units' "build/fuzz/run/${fuzzers[$i]}/log.txt")"
        fi
    done
    return $failed
}

SECONDS=0
test_pids=()
for stage in "${stages[@]}"; do
    start_display
    (export DISPLAY="$display"; SECONDS=0
     if test_stage "$stage" > "build/$stage.test.log" 2>&1; then
         echo "=== $stage tests passed in ${SECONDS}s"
     else
         echo "=== $stage tests FAILED after ${SECONDS}s"; exit 1
     fi) &
    test_pids+=($!)
done

failed=0
for i in "${!test_pids[@]}"; do
    if ! wait "${test_pids[$i]}"; then
        failed=1
        echo "----- build/${stages[$i]}.test.log"
        cat "build/${stages[$i]}.test.log"
    fi
done
echo "=== tests ran in ${SECONDS}s"
exit $failed
