#!/usr/bin/env bash
# Sets up a fresh Debian machine and runs every test: what CI runs (.ci/run).
#
#   tools/test.sh            all stages
#   tools/test.sh release    only the named stages
#
# Stages:
#   format   every C++ file git tracks, against .clang-format with Debian's clang-format
#            14; runs first, alone, and stops the run when a file is not formatted
#   release  optimised build, every test, benchmarks built (not run)
#   asan     AddressSanitizer + UndefinedBehaviorSanitizer build, every test
#   tsan     ThreadSanitizer build of the suites whose code runs threads: engine (tuning
#            search abort, settings from other threads), processor (audio-thread
#            crossings, retune thread), standalone (device callback) and the about
#            screen's tests (its next frame computed ahead)
#   fuzz     clang libFuzzer build; every fuzz target first replays each file of
#            tests/fuzz/corpus/<target>/ (seeds and regression inputs), then runs a fixed
#            number of inputs (fuzz_runs in tools/common/stages.sh, or FUZZ_RUNS)
#            mutated from seed FUZZ_SEED (default 1), so a commit always gets the same
#            verdict. The corpus it grows stays in build/fuzz/run/. Open-ended fuzzing:
#            tools/fuzz.sh.
#   windows  the Windows deliverables cross-built with MinGW (tools/build-windows.sh), then
#            checked under Wine in a prefix of the run's own: the installer installs
#            silently, the demo renders are the Linux build's bytes on every instruction-set path, the
#            installed program shows its window with its pictures, keeps its files under
#            %APPDATA% and quits on its close button, the crash log is written, and the
#            uninstaller leaves the prefix as it was (tests/windows/)
#   validate the standard VST3 validators on the release and ASan bundles, and the
#            SDK's validator for Windows on the installed Windows plug-in when
#            VST3_VALIDATOR_WINDOWS names it (tools/validate.sh), beside the other stages'
#            tests; it builds the stages it checks (their tests run only when named too).
#            Part of the default run when PLUGINVAL and VST3_VALIDATOR name the tools
#            (.ci/run passes the prebuilt ones), otherwise left out with a note: they are
#            not Debian's, so a fresh clone has none of them.
#
# Every GoogleTest case is a CTest entry of its own. The stages' builds share one pool
# of nproc compile jobs and run side by side (the framework's few large files otherwise
# leave most cores idle); then the stages' tests run side by side, each against an X
# display of its own, and the tests that open windows in two more queues per stage, each
# queue with a display of its own (window_shards below). Each stage's build and test
# output lands in build/<stage>.build.log and build/<stage>.test.log and is printed when
# the stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

stages=("$@")
if [ ${#stages[@]} -eq 0 ]; then
    stages=(format release asan tsan fuzz windows)
    if [ -n "${PLUGINVAL:-}" ] && [ -n "${VST3_VALIDATOR:-}" ]; then
        stages+=(validate)
    else
        echo "=== validate: not run (PLUGINVAL and VST3_VALIDATOR name no validators; see tools/validate.sh)"
    fi
fi
# shellcheck source=common/stages.sh
source tools/common/stages.sh
for stage in "${stages[@]}"; do
    { [ "$stage" != play ] && { [ "$stage" = format ] || [ "$stage" = validate ] \
        || configure_arguments "$stage" > /dev/null; }; } || { echo "unknown stage: $stage" >&2; exit 2; }
done

groups=(test package)
[[ " ${stages[*]} " == *" windows "* ]] && groups+=(windows)
if [[ " ${stages[*]} " == *" validate "* ]] && [ -n "${VST3_VALIDATOR_WINDOWS:-}" ]; then
    groups+=(windows)
fi
tools/install-deps.sh "${groups[@]}"
# Every tool a test asks for is installed now, and each stage's tests get an X server
# below: a test that finds one missing fails instead of skipping (tests/common/RequiredTools.h).
export VELMORA_REQUIRE_TEST_TOOLS=1
# shellcheck source=common/display.sh
source tools/common/display.sh

jobs=$(nproc)
# The validators need the two bundles they check: those stages are then built, though
# their tests run only when they were asked for.
build_only=()
if [[ " ${stages[*]} " == *" validate "* ]]; then
    validated=(release asan)
    if [ -n "${VST3_VALIDATOR_WINDOWS:-}" ]; then
        validated+=(windows)
    else
        echo "=== validate: the Windows plug-in not validated (VST3_VALIDATOR_WINDOWS names no validator.exe)"
    fi
    for needed in "${validated[@]}"; do
        [[ " ${stages[*]} " == *" $needed "* ]] || build_only+=("$needed")
    done
fi

# Lists every git-tracked C++ file that clang-format 14 would change, then shows how.
check_format() {
    local formatter=clang-format-14 files=() unformatted=()
    command -v "$formatter" > /dev/null || { echo "=== format: $formatter is missing"; return 1; }
    mapfile -d '' files < <(git ls-files -z -- '*.cpp' '*.h' ':(exclude,glob)build*/**')
    mapfile -t unformatted < <(printf '%s\0' "${files[@]}" | xargs -0 -r -n 16 -P "$jobs" sh -c \
        'for file; do "$0" --dry-run -Werror "$file" > /dev/null 2>&1 || echo "$file"; done' "$formatter" | sort)
    if [ ${#unformatted[@]} -gt 0 ]; then
        echo "=== format FAILED: ${#unformatted[@]} of ${#files[@]} C++ files differ from .clang-format:"
        printf '    %s\n' "${unformatted[@]}"
        echo "    Fix with: $formatter -i <file>...   What it would change, first files:"
        for file in "${unformatted[@]:0:3}"; do
            "$formatter" "$file" | diff -u --label "$file" --label "$file (formatted)" "$file" - | head -n 30 || true
        done
        return 1
    fi
    echo "=== format: ${#files[@]} C++ files as .clang-format has them"
}

build_stages=()
for stage in "${stages[@]}"; do
    if [ "$stage" = format ]; then
        check_format || exit 1
    else
        build_stages+=("$stage")
    fi
done
stages=("${build_stages[@]}")
[ ${#stages[@]} -gt 0 ] || exit 0

# What builds: every stage but the validators, which check what release and asan built.
compiled=("${build_only[@]}")
for stage in "${stages[@]}"; do
    [ "$stage" = validate ] || compiled+=("$stage")
done

for stage in "${compiled[@]}"; do
    configure_stage "$stage" || exit 1
done

# One make with a job server runs every stage's build; the inner builds take their jobs
# from it ("+" passes the job server down).
SECONDS=0
makefile=build/stages.mk
{
    echo ".PHONY: all ${compiled[*]}"
    echo "all: ${compiled[*]}"
    for stage in "${compiled[@]}"; do
        echo "$stage:"
        printf '\t+@cmake --build build/%s %s > build/%s.build.log 2>&1 || (tail -n 80 build/%s.build.log; echo "=== %s build failed"; exit 1)\n' \
            "$stage" "$(build_targets "$stage")" "$stage" "$stage" "$stage"
    done
} > "$makefile"
echo "=== building: ${compiled[*]}"
make -j"$jobs" -f "$makefile" all
echo "=== built in ${SECONDS}s"

# Each stage's tests get an X server of their own, so window tests of one stage never
# take the focus from another's.
trap stop_displays EXIT

# The window tests take a display lock, so on one display they run one after another,
# and that queue, not the cores, set how long a stage took. They run instead in
# window_shards queues beside the rest, every queue on a display of its own (the lock only
# keeps two windows of one display apart). A queue takes every window_shards-th test.
window_shards=2

# The tests of a stage in 1 + window_shards parts: "main" (everything that needs no
# display lock) and "windows<k>". Prints the ctest selection of one part.
stage_selection() {
    local stage=$1 part=$2 windows
    case "$stage" in
        # JACK's client library runs threads of its own, uninstrumented: the JACK client
        # test checks a name, not the program's threads.
        tsan) windows='^(standalone_tests|controls_tests[.](OrvAboutScreen|JuliaStepsAhead))[.]'
              if [ "$part" = main ]; then
                  printf '%s\0' -R '^(engine_tests|processor_tests)[.]' -E '[.]JackClient[.]'
              else
                  printf '%s\0' -R "$windows" -E '[.]JackClient[.]' -I "${part#windows},,$window_shards"
              fi
              return ;;
    esac
    windows="^($(paste -s -d '|' "build/$stage/window-test-suites.txt"))[.]"
    if [ "$part" != main ]; then
        printf '%s\0' -R "$windows" -I "${part#windows},,$window_shards"
    # jalv 1.6 (Debian's) hands a plug-in its event buffers 4 bytes off the 8 that LV2
    # promises (a fault of its event buffer, mended in later jalv), and the sanitizer stops
    # the plug-in's first read of one: its console is checked in the release build only.
    elif [ "$stage" = asan ]; then
        printf '%s\0' -E "$windows|^lv2_tests[.]Lv2Jalv[.]"
    else
        printf '%s\0' -E "$windows"
    fi
}

# Runs one part of a stage's tests on the display named by DISPLAY.
test_part() {
    local stage=$1 part=$2 selection=()
    mapfile -d '' selection < <(stage_selection "$stage" "$part")
    (cd "build/$stage" && ctest --output-on-failure -j4 --timeout 900 "${selection[@]}")
}

fuzz_options=(-timeout=60 -rss_limit_mb=2048)
# The same run for the same commit: with a fixed seed, what the fuzzer tries next depends
# only on what earlier inputs covered. So feedback is by edges alone, without hit counts
# or compared values, which carry random file names (the bank's temporary files) and
# addresses from run to run; the corpus folder is not re-read on a timer, which would
# add runs at moments of its own; and the address layout is fixed where the kernel
# allows it. Two runs of a commit then try the very same inputs.
fuzz_feedback=(-use_counters=0 -use_cmp=0 -use_value_profile=0 -reload=0)
fixed_layout=()
if setarch "$(uname -m)" -R true 2> /dev/null; then
    fixed_layout=(setarch "$(uname -m)" -R)
fi

# One fuzz target, in build/fuzz/run/<target>/ (log.txt, the grown corpus and any
# failing input): the committed corpus one input at a time, then the fixed run.
run_fuzzer() {
    local name=$1
    local binary="$root/build/fuzz/tests/fuzz/$name" work="$root/build/fuzz/run/$name"
    local corpus="$root/tests/fuzz/corpus/$name" inputs=()
    rm -rf "$work" && mkdir -p "$work/corpus"
    [ -d "$corpus" ] && mapfile -t inputs < <(find "$corpus" -type f | LC_ALL=C sort)
    cd "$work"
    if [ ${#inputs[@]} -gt 0 ]; then
        echo "--- replaying ${#inputs[@]} inputs of tests/fuzz/corpus/$name"
        "$binary" "${fuzz_options[@]}" -artifact_prefix="$work/" "${inputs[@]}" || return 1
        cp "${inputs[@]}" corpus/
    fi
    echo "--- $(fuzz_runs "$name") runs from seed ${FUZZ_SEED:-1}"
    "${fixed_layout[@]}" "$binary" "${fuzz_options[@]}" "${fuzz_feedback[@]}" -artifact_prefix="$work/" \
        -seed="${FUZZ_SEED:-1}" -runs="$(fuzz_runs "$name")" -print_final_stats=1 corpus
}

# The lines of a failed target's log from a little before the first report to the end:
# the stack, the input's name and bytes.
show_failure() {
    local log=$1 first
    first=$(grep -n -m 1 -E '^==[0-9]+==|runtime error:|^ERROR: libFuzzer|Deadly signal|ThreadSanitizer|LeakSanitizer' "$log" | cut -d: -f1 || true)
    if [ -n "$first" ]; then
        tail -n +"$(( first > 5 ? first - 5 : 1 ))" "$log"
    else
        tail -n 100 "$log"
    fi
}

run_fuzzers() {
    [ ${#fuzzers[@]} -gt 0 ] || { echo "no fuzz targets"; return 0; }
    local pids=() name failed=0 i log
    for name in "${fuzzers[@]}"; do
        mkdir -p "build/fuzz/run/$name"
        (run_fuzzer "$name") > "build/fuzz/run/$name.log" 2>&1 &
        pids+=($!)
    done
    for i in "${!pids[@]}"; do
        log="build/fuzz/run/${fuzzers[$i]}.log"
        if wait "${pids[$i]}"; then
            echo "--- ${fuzzers[$i]} passed: $(grep -c '^Running: ' "$log" || true) inputs replayed;" \
                "$(grep -E 'stat::(number_of_executed_units|new_units_added)' "$log" | tr -s ' \n' ' ')"
        else
            failed=$((failed + 1))
            echo "--- ${fuzzers[$i]} FAILED ($log):"
            show_failure "$log"
        fi
    done
    echo "fuzz targets: $(( ${#fuzzers[@]} - failed )) passed, $failed failed"
    return $(( failed > 0 ))
}

SECONDS=0
test_pids=()
for stage in "${stages[@]}"; do
    # Every part gets its X server here, so that stop_displays sees them all.
    case "$stage" in
        fuzz|validate|windows) parts=(all) ;;
        *) parts=(main); for ((k = 1; k <= window_shards; ++k)); do parts+=("windows$k"); done ;;
    esac
    displays=()
    for part in "${parts[@]}"; do start_display; displays+=("$display"); done
    (SECONDS=0 part_pids=() ok=1
     for i in "${!parts[@]}"; do
         log="build/$stage.test.${parts[$i]}.log"
         case "${parts[$i]}" in
             all) (export DISPLAY="${displays[$i]}"
                   case "$stage" in
                       fuzz) run_fuzzers ;;
                       validate) tools/validate.sh ;;
                       *) cd "build/$stage" && ctest --output-on-failure -j4 --timeout 900 ;;
                   esac) > "$log" 2>&1 & ;;
             *) DISPLAY="${displays[$i]}" test_part "$stage" "${parts[$i]}" > "$log" 2>&1 & ;;
         esac
         part_pids+=($!)
     done
     for pid in "${part_pids[@]}"; do wait "$pid" || ok=0; done
     # One log per stage, its parts one after another.
     for part in "${parts[@]}"; do
         cat "build/$stage.test.$part.log" && rm -f "build/$stage.test.$part.log"
     done > "build/$stage.test.log"
     if [ "$ok" -eq 1 ]; then
         # A test skips itself when something it needs is missing (a display, xdotool):
         # here everything is provided, so a skip means the gate checked less than it says.
         if grep -q '(Skipped)$' "build/$stage.test.log"; then
             echo "=== $stage tests skipped, so not checked:"; grep '(Skipped)$' "build/$stage.test.log"; exit 1
         fi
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

# One closing count over every stage: CTest's own summary of each, the fuzz targets.
passed_count=0 failed_count=0
for stage in "${stages[@]}"; do
    log="build/$stage.test.log"
    # A stage runs CTest once per part: every summary counts.
    if summaries=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log"); then
        while read -r summary; do
            total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<< "$summary")
            failures=$(sed -E 's/.*passed, ([0-9]+) tests? failed.*/\1/' <<< "$summary")
            passed_count=$((passed_count + total - failures)) failed_count=$((failed_count + failures))
        done <<< "$summaries"
    elif summary=$(grep -E '^fuzz targets: [0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1); then
        read -r _ _ passes _ failures _ <<< "$summary"
        passed_count=$((passed_count + passes)) failed_count=$((failed_count + failures))
    elif summary=$(grep -E '^validation: [0-9]+ passed, [0-9]+ failed' "$log" | tail -n 1); then
        read -r _ passes _ failures _ <<< "$summary"
        passed_count=$((passed_count + passes)) failed_count=$((failed_count + failures))
    elif [ "$failed" -eq 0 ]; then
        echo "=== $stage ran no tests"; failed=1
    fi
done
echo "=== tests ran in ${SECONDS}s"
echo "tests: $passed_count passed, $failed_count failed"
exit $failed
