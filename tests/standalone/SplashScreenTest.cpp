#include "StandaloneTestSupport.h"

#include "StandaloneFilterWindow.h"
#include "StartupSplash.h"

// The splash screen the program shows while it starts: the splash picture in a window of
// its own titled "Velmora", beside the main window of the same title, up for at least
// half a second whatever the user clicks, then gone without touching the main window.
using namespace velmora::test;

namespace
{
using Splash = juce::Component::SafePointer<juce::SplashScreen>;

constexpr int splashWidth = 674;
constexpr int splashHeight = 348;
constexpr juce::uint32 minimumMilliseconds = 500;

// The desktop's windows titled "Velmora" that are on screen.
int visibleWindowsNamedVelmora()
{
    int count = 0;
    auto& desktop = juce::Desktop::getInstance();

    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i))
            if (window->getName() == "Velmora" && window->isVisible() && window->getPeer() != nullptr)
                ++count;

    return count;
}

// A press and release of the left button through the splash's own window, as the
// user's click arrives: it counts as a click for the whole desktop.
void clickOn (juce::Component& window)
{
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    const auto centre = window.getLocalBounds().getCentre().toFloat();
    const auto now = juce::Time::currentTimeMillis();

    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre,
                            juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, now);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, juce::ModifierKeys(),
                            juce::MouseInputSource::defaultPressure,
                            juce::MouseInputSource::defaultOrientation, now + 1);
}

void dispatchWaitingMessages()
{
    pumpMessagesUntil ([] { return true; });
}
} // namespace

TEST (SplashScreen, ShowsThePictureCentredOnTopForHalfASecondWhateverTheClicks)
{
    VELMORA_REQUIRE_DISPLAY();

    const auto shownAt = juce::Time::getMillisecondCounter();
    Splash splash (OrvStandalone::showStartupSplash());
    ASSERT_NE (splash.getComponent(), nullptr);

    EXPECT_EQ (splash->getName(), "Velmora");
    EXPECT_TRUE (splash->isOnDesktop());
    EXPECT_TRUE (splash->isVisible());
    EXPECT_TRUE (splash->isAlwaysOnTop());
    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_EQ (splash->getBounds(), display.withSizeKeepingCentre (splashWidth, splashHeight));

    // Clicked at once: the click is counted, and the splash stays.
    const auto clicksBefore = juce::Desktop::getInstance().getMouseButtonClickCounter();
    clickOn (*splash);
    EXPECT_GT (juce::Desktop::getInstance().getMouseButtonClickCounter(), clicksBefore);
    dispatchWaitingMessages();
    EXPECT_NE (splash.getComponent(), nullptr);

    // A splash that a click took away would be gone at its next check, 50 ms on.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return splash == nullptr; }));
    EXPECT_GE (juce::Time::getMillisecondCounter() - shownAt, minimumMilliseconds);
}

TEST (SplashScreen, ShowsBesideTheMainWindowAndGoesWithoutIt)
{
    VELMORA_REQUIRE_DISPLAY();

    Splash splash (OrvStandalone::showStartupSplash());
    ASSERT_NE (splash.getComponent(), nullptr);

    // The main window as the program opens it: same title, shown while the splash is up.
    OrvStandalone::StandaloneFilterWindow window ("Velmora", juce::Colours::black, nullptr, {},
                                                  programChannels());
    window.setVisible (true);
    EXPECT_EQ (visibleWindowsNamedVelmora(), 2);

    ASSERT_TRUE (pumpMessagesUntil ([&] { return splash == nullptr; }));
    EXPECT_EQ (visibleWindowsNamedVelmora(), 1);
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isOnDesktop());
}
