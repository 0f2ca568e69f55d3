#include "ApplicationTestRunner.h"

// The help pages are read into the control library's HTML view, a component: the tests
// run on the message thread of a framework application, like the control tests. None of
// them opens a window.
int main (int argc, char** argv)
{
    velmora::test::ApplicationRunnerOptions options;
    options.applicationName = "resources_tests";
    return velmora::test::runTestsAsApplication (argc, argv, options);
}
