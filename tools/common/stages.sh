# The build configurations every script that builds shares (tools/test.sh, run.sh,
# package.sh, install.sh, build-windows.sh, fuzz.sh); sourced, from the repository root.

# Checkouts in different folders share ccache objects: paths are hashed relative to the
# folder that holds the checkouts, and the debug-info builds would otherwise hash their
# build folder too.
export CCACHE_BASEDIR="$(dirname "$(pwd)")"
export CCACHE_NOHASHDIR=true

# The test and fuzz programs carry their sanitizer settings built in
# (tests/common/SanitizerOptions.cpp); the clang runtime of the fuzz build needs to be
# told where the symboliser is, or its stacks are bare addresses.
if [ -z "${ASAN_SYMBOLIZER_PATH:-}" ] && [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
    export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi

# Every tests/fuzz/<name>_fuzzer.cpp is a fuzz target.
fuzzers=()
for source in tests/fuzz/*_fuzzer.cpp; do
    [ -e "$source" ] && fuzzers+=("$(basename "$source" .cpp)")
done

# Inputs each target runs in the test gate after its corpus: about a minute's worth on a
# loaded machine. A target not named here gets the default; FUZZ_RUNS overrides all.
fuzz_runs() {
    if [ -n "${FUZZ_RUNS:-}" ]; then
        echo "$FUZZ_RUNS"
        return
    fi
    case "$1" in
        bank_file_fuzzer) echo 6000 ;; # every input writes a bank file and syncs it to disk
        *)                echo 20000 ;;
    esac
}

# The cmake arguments that configure build/<stage>. "play" is the release build with only
# what playing needs (tools/run.sh, tools/install.sh, tools/package.sh): no tests or
# benchmarks, so none of their libraries need be installed; the release stage turns them
# on again in the same folder, and what both build is built once.
configure_arguments() {
    case "$1" in
        play)    echo "-DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        release) echo "-DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_TESTS=ON -DVELMORA_BUILD_BENCHMARKS=ON" ;;
        asan)    echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=address,undefined -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        tsan)    echo "-DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=thread -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        fuzz)    echo "-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELMORA_SANITIZE=address,undefined -DVELMORA_FUZZ=ON -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        windows) echo "-DCMAKE_TOOLCHAIN_FILE=$(pwd)/cmake/WindowsToolchain.cmake -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCHMARKS=OFF" ;;
        *)       return 1 ;;
    esac
}

# What a stage builds: everything, or only what its tests run.
build_targets() {
    case "$1" in
        tsan) echo "--target engine_tests processor_tests standalone_tests controls_tests" ;;
        fuzz) [ ${#fuzzers[@]} -gt 0 ] && echo "--target ${fuzzers[*]}" ;;
        *)    echo "" ;;
    esac
}

# The folder a configuration builds in.
stage_folder() {
    case "$1" in
        play) echo build/release ;;
        *)    echo "build/$1" ;;
    esac
}

# Configures the stage's folder; the output goes to build/<stage>.configure.log, and is
# shown when it fails.
configure_stage() {
    local stage=$1 arguments
    arguments=$(configure_arguments "$stage") || { echo "unknown stage: $stage" >&2; return 2; }
    mkdir -p build
    # shellcheck disable=SC2086
    cmake -S . -B "$(stage_folder "$stage")" $arguments > "build/$stage.configure.log" 2>&1 \
        || { cat "build/$stage.configure.log"; return 1; }
}
