#pragma once

namespace velmora::test
{
/** What a test program's runner does besides running GoogleTest as an application. */
struct ApplicationRunnerOptions
{
    const char* applicationName = "velmora_tests";

    /** When set, HOME points at a fresh folder under TMPDIR (or /tmp) whose name starts
        with this prefix, for the whole run and before the framework looks at it; the
        folder is removed at the end. Everything the instrument and the program keep per
        user lands there, never in the user's own folders. */
    const char* temporaryHomePrefix = nullptr;

    /** Called once HOME points at that fresh folder, before the framework starts: puts
        there what every test of the program may take as already present. */
    void (*prepareHome)() = nullptr;

    /** Keeps Xlib loaded until the process ends. The framework loads it at run time and
        unloads it when it shuts down; blocks Xlib still holds in its own static data then
        look unreachable to LeakSanitizer, which reports them as leaks at exit. */
    bool keepXlibLoaded = false;
};

/** The whole main() of a test program whose tests open windows: parses the GoogleTest
    flags, then starts a framework application whose initialise() runs every test on the
    message thread and quits with GoogleTest's result, which this returns.

    Why an application: on X11 the framework installs its tolerant X error handlers (and
    initialises Xlib for threads) only when it believes it is a standalone application.
    Without them the first window opened on a display with no window manager (a bare
    Xvfb) dies on Xlib's default handler, because the window-manager atoms it sets
    (WM_PROTOCOLS, _NET_WM_WINDOW_TYPE...) do not exist yet and come back as None
    ("BadAtom"). See tests/controls/README.md. */
int runTestsAsApplication (int argc, char** argv, const ApplicationRunnerOptions& options);
} // namespace velmora::test
