#!/usr/bin/env bash
# Runs the standard VST3 validators on the built plug-in, as plug-in makers and hosts do:
#
#   1. pluginval at strictness 10, its window tests included, under an X display;
#   2. pluginval with --repeat 3 --randomise from each of a fixed list of seeds, so that
#      a commit always gets the same verdict and a failure can be replayed by its seed;
#   3. the VST3 SDK's validator with -e (its extended tests);
#   4. pluginval once more on the AddressSanitizer bundle, its runtime preloaded;
#   5. when a Windows build of the SDK's validator is named, that validator with -e under
#      Wine on the Windows plug-in, as the Windows installer (build/windows) installs it
#      into a Wine prefix of this run's own.
#
#   tools/validate.sh [--pluginval PATH] [--vst3-validator PATH] [--release BUNDLE]
#                     [--asan BUNDLE] [--windows-validator PATH] [--seeds "S1 S2 ..."]
#                     [--log-dir DIR]
#
# The tools are not part of the project: give their paths, or set PLUGINVAL,
# VST3_VALIDATOR and VST3_VALIDATOR_WINDOWS. Bundles default to build/release and
# build/asan (tools/test.sh builds both); without an ASan bundle step 4 is not run, and
# without a Windows validator step 5, and the script says so. Each run keeps
# its output in the log folder (build/validate by default) and works in a fresh HOME of
# its own, so the instrument's files never touch the user's and runs can go side by side.
# Needs an X display (DISPLAY) or xvfb-run. Exits non-zero when any run fails, after
# showing the failing run's reasons.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

pluginval=${PLUGINVAL:-}
vst3_validator=${VST3_VALIDATOR:-}
windows_validator=${VST3_VALIDATOR_WINDOWS:-}
windows_installer=$(ls "$root"/build/windows/Velmora-*-Setup.exe 2> /dev/null | head -n 1 || true)
release_bundle=$root/build/release/Velmora_artefacts/Release/VST3/Velmora.vst3
asan_bundle=$root/build/asan/Velmora_artefacts/RelWithDebInfo/VST3/Velmora.vst3
# Fixed, so that the verdict belongs to the commit; fresh seeds belong to a hunt
# (VALIDATE_SEEDS="$RANDOM $RANDOM ...").
seeds=${VALIDATE_SEEDS:-"1 2 3 21 2026"}
log_dir=$root/build/validate

while [ $# -gt 0 ]; do
    case "$1" in
        --pluginval)      pluginval=$2; shift 2 ;;
        --vst3-validator) vst3_validator=$2; shift 2 ;;
        --release)        release_bundle=$2; shift 2 ;;
        --asan)           asan_bundle=$2; shift 2 ;;
        --windows-validator) windows_validator=$2; shift 2 ;;
        --seeds)          seeds=$2; shift 2 ;;
        --log-dir)        log_dir=$2; shift 2 ;;
        *) echo "unknown option: $1 (see the head of $0)" >&2; exit 2 ;;
    esac
done

[ -n "$pluginval" ] && [ -x "$pluginval" ] || { echo "pluginval not found: give --pluginval PATH or PLUGINVAL" >&2; exit 2; }
[ -n "$vst3_validator" ] && [ -x "$vst3_validator" ] || { echo "VST3 validator not found: give --vst3-validator PATH or VST3_VALIDATOR" >&2; exit 2; }
[ -d "$release_bundle" ] || { echo "no release bundle at $release_bundle (build it first: tools/test.sh release)" >&2; exit 2; }
# Each run works in a folder of its own (below), so paths given relative to here are
# made whole first.
release_bundle=$(realpath "$release_bundle")
[ -d "$asan_bundle" ] && asan_bundle=$(realpath "$asan_bundle")
pluginval=$(realpath "$pluginval")
vst3_validator=$(realpath "$vst3_validator")
if [ -n "$windows_validator" ]; then
    [ -f "$windows_validator" ] || { echo "no Windows validator at $windows_validator" >&2; exit 2; }
    [ -n "$windows_installer" ] || { echo "no Windows installer in build/windows (build it first: tools/build-windows.sh)" >&2; exit 2; }
    windows_validator=$(realpath "$windows_validator")
fi

rm -rf "$log_dir"
mkdir -p "$log_dir"
log_dir=$(realpath "$log_dir")

# The window tests need a display: the caller's, or one of xvfb-run's.
with_display=()
if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run > /dev/null || { echo "no DISPLAY and no xvfb-run for pluginval's window tests" >&2; exit 2; }
    with_display=(xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp")
fi

# The AddressSanitizer runtime the ASan bundle was linked against, for the host program
# (built without it) to load first.
asan_runtime() {
    ldd "$1/Contents/x86_64-linux/Velmora.so" | awk '/libasan\.so/ { print $3; exit }'
}

# One run: a name, then the command. Each gets a home of its own in the log folder and
# works there, so whatever a tool leaves in its working folder stays out of the checkout.
pids=() names=()
start() {
    local name=$1; shift
    mkdir -p "$log_dir/$name.home"
    (export HOME="$log_dir/$name.home"; cd "$HOME"; "$@") > "$log_dir/$name.log" 2>&1 &
    pids+=($!) names+=("$name")
}

SECONDS=0
start strict "${with_display[@]}" "$pluginval" --strictness-level 10 --timeout-ms 120000 --validate "$release_bundle"
for seed in $seeds; do
    start "seed-$seed" "${with_display[@]}" "$pluginval" --strictness-level 10 --timeout-ms 120000 \
        --repeat 3 --randomise --random-seed "$seed" --validate "$release_bundle"
done
start vst3-validator "$vst3_validator" -e "$release_bundle"

if [ -d "$asan_bundle" ]; then
    runtime=$(asan_runtime "$asan_bundle")
    [ -n "$runtime" ] || { echo "the ASan bundle at $asan_bundle links no AddressSanitizer runtime" >&2; exit 2; }
    # The host's own leaks and its dlclose of the plug-in are not the plug-in's faults.
    start asan env LD_PRELOAD="$runtime" ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:print_stacktrace=1" \
        "${with_display[@]}" "$pluginval" --strictness-level 10 --timeout-ms 600000 --validate "$asan_bundle"
else
    echo "--- no ASan bundle at $asan_bundle: pluginval under AddressSanitizer not run"
fi

# The Windows checks' own steps: a prefix made afresh, the installer run silently in it,
# the validator on what it installed. Wine needs an X display, as the program does.
validate_windows() {
    local checks=$root/tests/windows prefix=$log_dir/windows-validator.home/prefix status=0
    bash "$checks/prefix.sh" "$prefix" \
        && bash "$checks/installer.sh" install "$prefix" "$windows_installer" "$log_dir/windows-before-install.txt" \
        && bash "$checks/validator.sh" "$prefix" "$windows_validator" || status=$?
    # Nothing of the run's Wine is left running after it.
    WINEPREFIX="$prefix" wineserver -k 2> /dev/null || true
    return "$status"
}
if [ -n "$windows_validator" ]; then
    export -f validate_windows
    export root log_dir windows_installer windows_validator
    start windows-validator "${with_display[@]}" bash -c validate_windows
else
    echo "--- VST3_VALIDATOR_WINDOWS names no Windows validator: the Windows plug-in not validated"
fi

failed=0 passed=0
for i in "${!pids[@]}"; do
    name=${names[$i]} log="$log_dir/${names[$i]}.log"
    status=0
    wait "${pids[$i]}" || status=$?
    # The SDK's validator ends with its own count; pluginval with its exit status.
    if [ "$name" = vst3-validator ] || [ "$name" = windows-validator ]; then
        summary=$(grep -E 'Result: [0-9]+ tests passed, [0-9]+ tests failed' "$log" | tail -n 1 || true)
        if [ "$status" -ne 0 ] || ! grep -qE 'Result: [0-9]+ tests passed, 0 tests failed' <<< "$summary"; then
            status=1
        fi
        echo "--- $name: ${summary:-no result line} (exit $status)"
    fi
    if [ "$status" -eq 0 ]; then
        passed=$((passed + 1))
        [[ "$name" == *validator ]] || echo "--- pluginval $name passed"
    else
        failed=$((failed + 1))
        echo "--- $name FAILED ($log):"
        grep -E '!!! Test|FAILED|ERROR|Failed|AddressSanitizer|SUMMARY' "$log" | head -n 40 || tail -n 40 "$log"
    fi
done
echo "=== validators ran in ${SECONDS}s"
echo "validation: $passed passed, $failed failed"
exit $(( failed > 0 ))
