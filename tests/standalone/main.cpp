#include "ApplicationTestRunner.h"

// The standalone tests run inside a framework application, like the program itself (see
// README.md in this folder). HOME is a fresh temporary folder for the whole run: the
// processor's bank, settings and tuning cache, the program's settings file and a crash
// log all land there, never in the user's folders.
int main (int argc, char** argv)
{
    velmora::test::ApplicationRunnerOptions options;
    options.applicationName = "standalone_tests";
    options.temporaryHomePrefix = "velmora-standalone-";
    options.keepXlibLoaded = true;
    return velmora::test::runTestsAsApplication (argc, argv, options);
}
