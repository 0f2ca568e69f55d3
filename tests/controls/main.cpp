#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The control tests run inside a framework application rather than under a bare
// ScopedJuceInitialiser_GUI. The difference matters on X11: the framework only installs
// its forgiving X error handlers (and initialises Xlib for threads) when it believes it
// is a standalone application. Without them, the first window opened on a display that
// has no window manager (a bare Xvfb) dies on Xlib's default handler, because the
// window-manager atoms it sets (WM_PROTOCOLS, _NET_WM_WINDOW_TYPE...) do not exist yet
// and come back as None ("BadAtom"). Started as an application, every test runs on the
// message thread from initialise(), with the framework fully set up.
//
// See README.md in this folder for the contract and the helpers in GuiTestSupport.h.
namespace
{
class ControlsTestRunner final : public juce::JUCEApplicationBase
{
public:
    const juce::String getApplicationName() override { return "controls_tests"; }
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
    return new ControlsTestRunner();
}
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Must be set before anything touches the windowing system: the X11 layer asks
    // whether this is a standalone application when it first connects.
    juce::JUCEApplicationBase::createInstance = &createRunner;
    return juce::JUCEApplicationBase::main (argc, const_cast<const char**> (argv));
}
