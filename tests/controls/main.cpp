#include "ApplicationTestRunner.h"

// Every test runs on the message thread of a framework application, so that windows open
// on a bare Xvfb. See README.md in this folder for the contract and the helpers in
// GuiTestSupport.h.
int main (int argc, char** argv)
{
    velmora::test::ApplicationRunnerOptions options;
    options.applicationName = "controls_tests";
    // A test that opens a window and then ends the process (each test runs alone under
    // ctest) would otherwise leave Xlib's own blocks to LeakSanitizer as leaks.
    options.keepXlibLoaded = true;
    return velmora::test::runTestsAsApplication (argc, argv, options);
}
