# The screen of the X servers that tools/test.sh and tools/stress-tests.sh start for the
# window tests; sourced.

# Large enough for the instrument's window at twice its design size (2048 x 1024) with
# room to spare: a window that runs off the screen's edge is photographed cut off.
test_screen=2560x1600x24
