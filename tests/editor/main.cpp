#include "ApplicationTestRunner.h"

// Every test runs on the message thread of a framework application (see
// tests/controls/README.md). That makes the framework's standalone test true here, so the
// tests hand each window the deliverable they mean through its environment.
int main (int argc, char** argv)
{
    velmora::test::ApplicationRunnerOptions options;
    options.applicationName = "editor_tests";
    // The processors of the window tests keep their tuning cache for the run here.
    options.temporaryHomePrefix = "velmora-editor-tests-";
    // Clicks that come through the window system leave Xlib holding memory until exit.
    options.keepXlibLoaded = true;
    return velmora::test::runTestsAsApplication (argc, argv, options);
}
