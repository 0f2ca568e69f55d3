#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <dlfcn.h>
#include <unistd.h>

// The standalone tests run inside a framework application, like the program itself: on
// X11 the framework installs its tolerant X error handlers only for an application, and
// without them the first window on a bare Xvfb (no window manager) dies of a "BadAtom"
// error. Every test runs on the message thread from initialise().
//
// HOME points at a fresh temporary folder for the whole run, before the framework looks
// at it: the processor's bank, settings and tuning cache, the program's settings file and
// a crash log all land there, never in the user's folders.
namespace
{
class StandaloneTestRunner final : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "standalone_tests"; }
    const juce::String getApplicationVersion() override { return "1.0"; }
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

    void unhandledException (const std::exception*, const juce::String&, int) override
    {
        setApplicationReturnValue (1);
        quit();
    }
};

juce::JUCEApplicationBase* createRunner()
{
    return new StandaloneTestRunner();
}

std::string makeTemporaryHome()
{
    const char* base = std::getenv ("TMPDIR");
    std::string pattern = std::string (base != nullptr && *base != 0 ? base : "/tmp") + "/velmora-standalone-XXXXXX";

    if (::mkdtemp (pattern.data()) == nullptr)
        return {};

    return pattern;
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // The framework loads Xlib at run time and unloads it when it shuts down. Blocks that
    // Xlib still holds in its own static data then look unreachable to LeakSanitizer,
    // which reports them as leaks at exit. Kept loaded, they are seen for what they are.
    (void) ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_NODELETE);

    const auto home = makeTemporaryHome();

    if (home.empty() || ::setenv ("HOME", home.c_str(), 1) != 0)
        return 1;

    ::unsetenv ("XDG_CONFIG_HOME");

    juce::JUCEApplicationBase::createInstance = &createRunner;
    const auto result = juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));

    (void) juce::File (home).deleteRecursively();
    return result;
}
