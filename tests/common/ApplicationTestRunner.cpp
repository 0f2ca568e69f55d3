#include "ApplicationTestRunner.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>
#include <string>
#include <unistd.h>

namespace velmora::test
{
namespace
{
const char* runnerName = "velmora_tests";

class TestRunnerApplication final : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return runnerName; }
    const juce::String getApplicationVersion() override { return "1.0"; }
    // Several test programs may run at once (ctest -j); none of them may find the others.
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        setApplicationReturnValue (RUN_ALL_TESTS());
        quit();
    }

    void shutdown() override {}
    void anotherInstanceStarted (const juce::String&) override {}
    void systemRequestedQuit() override { quit(); }
    void suspended() override {}
    void resumed() override {}

    // A test that throws past GoogleTest ends the run as a failure instead of hanging.
    void unhandledException (const std::exception*, const juce::String&, int) override
    {
        setApplicationReturnValue (1);
        quit();
    }
};

juce::JUCEApplicationBase* createRunner()
{
    return new TestRunnerApplication();
}

std::string makeTemporaryHome (const char* prefix)
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern =
        std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/" + prefix + "XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    return pattern;
}
} // namespace

int runTestsAsApplication (int argc, char** argv, const ApplicationRunnerOptions& options)
{
    testing::InitGoogleTest (&argc, argv);

    // CTest reads the list right after the build, where there may be no display: listing
    // touches neither the framework nor the user's folders.
    if (GTEST_FLAG_GET (list_tests))
        return RUN_ALL_TESTS();

    if (options.keepXlibLoaded)
        (void) ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NODELETE);

    std::string home;

    if (options.temporaryHomePrefix != nullptr)
    {
        home = makeTemporaryHome (options.temporaryHomePrefix);

        if (home.empty() || ::setenv ("HOME", home.c_str(), 1) != 0)
            return 1;

        ::unsetenv ("XDG_CONFIG_HOME");

        if (options.prepareHome != nullptr)
            options.prepareHome();
    }

    // Must be set before anything touches the windowing system: the X11 layer asks
    // whether this is a standalone application when it first connects.
    runnerName = options.applicationName;
    juce::JUCEApplicationBase::createInstance = &createRunner;
    const auto result = juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));

    if (!home.empty())
        (void) juce::File (home).deleteRecursively();

    return result;
}
} // namespace velmora::test
