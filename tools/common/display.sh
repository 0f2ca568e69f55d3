# The screen of the X servers that tools/test.sh and tools/stress-tests.sh start for the
# window tests, and how they start and stop them; sourced. The sourcing script calls
# stop_displays on exit.

# Large enough for the instrument's window at twice its design size (2048 x 1024) with
# room to spare: a window that runs off the screen's edge is photographed cut off.
test_screen=2560x1600x24

xvfb_pids=()

stop_displays() {
    for pid in "${xvfb_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}

# Starts an X server of its own and sets "display" to its name; exits the script when
# none could be started (window tests would otherwise skip themselves and pass).
# -noreset: the tests of a queue follow one another on one server, and a server that
# resets when a test's last connection closes drops whatever connection the next test
# makes meanwhile; it failed a test as a tool not installed. A test that changes the root
# window puts it back.
start_display() {
    local fd_file
    fd_file=$(mktemp)
    Xvfb -displayfd 1 -screen 0 "$test_screen" -nolisten tcp -noreset > "$fd_file" 2>/dev/null &
    xvfb_pids+=($!)
    for _ in $(seq 300); do
        [ -s "$fd_file" ] && break
        sleep 0.1
    done
    display=":$(head -n 1 "$fd_file")"
    rm -f "$fd_file"
    [ "$display" != ":" ] || { echo "=== no X server could be started for the window tests" >&2; exit 1; }
}
