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
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

export CCACHE_BASEDIR="$(dirname "$root")"
jobs=$(nproc)
stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
    stages=(release asan tsan fuzz)
fi

# GUI tests need an X server; one virtual display serves the whole run.
xvfb_pid=""
cleanup() { if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi; }
trap cleanup EXIT
if [ -z "${DISPLAY:-}" ]; then
    exec 3< <(Xvfb -displayfd 1 -screen 0 1920x1080x24 -nolisten tcp 2>/dev/null & echo "pid $!")
    read -r _ xvfb_pid <&3
    read -r -t 20 display_number <&3
    export DISPLAY=":${display_number}"
fi

build_and_test() {
    local dir=$1; shift
    echo "=== $dir ==="
    cmake -S . -B "$dir" "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j"$jobs"
    (cd "$dir" && ctest --output-on-failure -j"$jobs" --timeout 600)
}

# Builds one test executable and runs only its tests.
build_and_test_target() {
    local dir=$1 target=$2; shift 2
    echo "=== $dir ($target) ==="
    cmake -S . -B "$dir" "$@" > "$dir.configure.log" 2>&1 || { cat "$dir.configure.log"; return 1; }
    cmake --build "$dir" -j"$jobs" --target "$target"
    (cd "$dir" && ctest --output-on-failure -R "^${target}\$" --timeout 600)
}

run_fuzzers() {
    local dir=build/fuzz
    echo "=== $dir ==="
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DVELMORA_SANITIZE=address,undefined -DVELMORA_FUZZ=ON \
        -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=OFF > "$dir.configure.log" 2>&1 \
        || { cat "$dir.configure.log"; return 1; }
    local fuzzers=()
    for source in tests/fuzz/*_fuzzer.cpp; do
        [ -e "$source" ] || continue
        fuzzers+=("$(basename "$source" .cpp)")
    done
    [ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets"; return 0; }
    cmake --build "$dir" -j"$jobs" --target "${fuzzers[@]}"
    local pids=() name
    for name in "${fuzzers[@]}"; do
        local work="$dir/run/$name"
        rm -rf "$work" && mkdir -p "$work/corpus"
        if [ -d "tests/fuzz/corpus/$name" ]; then cp -r "tests/fuzz/corpus/$name/." "$work/corpus/"; fi
        (cd "$work" && "$root/$dir/tests/fuzz/$name" corpus -max_total_time="${FUZZ_SECONDS:-60}" \
            -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 > log.txt 2>&1) &
        pids+=($!)
    done
    local failed=0 i
    for i in "${!pids[@]}"; do
        if ! wait "${pids[$i]}"; then
            failed=1
            echo "--- ${fuzzers[$i]} failed:"; tail -n 60 "$dir/run/${fuzzers[$i]}/log.txt"
        else
            echo "--- ${fuzzers[$i]}: $(grep -E 'stat::number_of_executed_units' "$dir/run/${fuzzers[$i]}/log.txt")"
        fi
    done
    return $failed
}

mkdir -p build
for stage in "${stages[@]}"; do
    SECONDS=0
    case "$stage" in
        release)
            build_and_test build/release -DCMAKE_BUILD_TYPE=Release ;;
        asan)
            build_and_test build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DVELMORA_SANITIZE=address,undefined -DVELMORA_BUILD_BENCHMARKS=OFF ;;
        tsan)
            build_and_test_target build/tsan processor_tests -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DVELMORA_SANITIZE=thread -DVELMORA_BUILD_BENCHMARKS=OFF ;;
        fuzz)
            run_fuzzers ;;
        *)
            echo "unknown stage: $stage" >&2; exit 2 ;;
    esac
    echo "=== $stage passed in ${SECONDS}s ==="
done
