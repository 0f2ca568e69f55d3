#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test.
#
#   tools/test.sh            all stages
#   tools/test.sh release    only the named stages (release, asan)
#
# Stages:
#   release  optimised build, every test, benchmarks built (not run)
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer build, every test
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

tools/install-deps.sh

export CCACHE_BASEDIR="$(dirname "$root")"
jobs=$(nproc)
stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
    stages=(release asan)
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

mkdir -p build
for stage in "${stages[@]}"; do
    SECONDS=0
    case "$stage" in
        release)
            build_and_test build/release -DCMAKE_BUILD_TYPE=Release ;;
        asan)
            build_and_test build/asan -DCMAKE_BUILD_TYPE=RelWithDebInfo \
                -DVELMORA_SANITIZE=address,undefined -DVELMORA_BUILD_BENCHMARKS=OFF ;;
        *)
            echo "unknown stage: $stage" >&2; exit 2 ;;
    esac
    echo "=== $stage passed in ${SECONDS}s ==="
done
