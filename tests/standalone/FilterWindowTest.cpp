#include "StandaloneTestSupport.h"

#include "StandaloneFilterWindow.h"

using OrvStandalone::StandaloneFilterWindow;
using namespace velmora::test;

namespace
{
std::unique_ptr<StandaloneFilterWindow> makeWindow (juce::PropertySet* settings)
{
    return std::make_unique<StandaloneFilterWindow> ("Velmora window test", juce::Colours::darkgrey, settings,
                                                     juce::String(), programChannels());
}

juce::Rectangle<int> centredOnPrimaryDisplay (int width, int height)
{
    const auto area = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    return {area.getCentreX() - width / 2, area.getCentreY() - height / 2, width, height};
}

// Records the order in which keys first appear in the settings.
class RecordingSettings final : public juce::PropertySet
{
public:
    juce::StringArray order;

protected:
    void propertyChanged() override
    {
        for (const auto& key : getAllProperties().getAllKeys())
            order.addIfNotAlreadyThere (key);
    }
};
} // namespace

TEST (FilterWindow, PlacesItselfAtTheStoredPositionOrCentred)
{
    VELMORA_REQUIRE_DISPLAY();

    struct Case
    {
        const char* x;
        const char* y;
        bool centred;
    };

    const Case cases[] = {
        {nullptr, nullptr, true}, {"-100", "300", true}, {"300", "-100", true},
        {"-100", "-100", true},   {"123", "87", false},  {"0", "0", false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("windowX ") + (c.x != nullptr ? c.x : "absent") + ", windowY " +
                      (c.y != nullptr ? c.y : "absent"));
        juce::PropertySet settings;
        if (c.x != nullptr)
            settings.setValue ("windowX", c.x);
        if (c.y != nullptr)
            settings.setValue ("windowY", c.y);

        const auto window = makeWindow (&settings);
        const auto bounds = window->getBounds();

        if (c.centred)
            EXPECT_EQ (bounds, centredOnPrimaryDisplay (bounds.getWidth(), bounds.getHeight()));
        else
            EXPECT_EQ (bounds.getPosition(),
                       juce::Point<int> (juce::String (c.x).getIntValue(), juce::String (c.y).getIntValue()));
    }

    const auto withoutSettings = makeWindow (nullptr);
    const auto bounds = withoutSettings->getBounds();
    EXPECT_EQ (bounds, centredOnPrimaryDisplay (bounds.getWidth(), bounds.getHeight()));
}

// A damaged or hand-edited file may hold any position; the window still lands whole on
// the displays, and a position that is no number counts as none.
TEST (FilterWindow, AStoredPositionFarOffTheDisplaysIsBroughtBack)
{
    VELMORA_REQUIRE_DISPLAY();

    const auto displays = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);

    const struct
    {
        const char* x;
        const char* y;
        bool centred;
    } cases[] = {
        {"2147483647", "2147483647", false},
        {"-2147483648", "-2147483648", false},
        {"2147483647", "-2147483648", false},
        {"99999999999", "10", true},
        {"nan", "10", true},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String ("windowX ") + c.x + ", windowY " + c.y);
        juce::PropertySet settings;
        settings.setValue ("windowX", c.x);
        settings.setValue ("windowY", c.y);

        const auto window = makeWindow (&settings);
        const auto bounds = window->getBounds();
        EXPECT_TRUE (displays.contains (bounds)) << bounds.toString() << " on " << displays.toString();

        if (c.centred)
        {
            EXPECT_EQ (bounds, centredOnPrimaryDisplay (bounds.getWidth(), bounds.getHeight()));
        }
    }
}

TEST (FilterWindow, ShowsTheEditorAtItsOwnSizeAndFollowsIt)
{
    VELMORA_REQUIRE_DISPLAY();

    juce::PropertySet settings;
    const auto window = makeWindow (&settings);
    auto* content =
        dynamic_cast<StandaloneFilterWindow::MainContentComponent*> (window->getContentComponent());
    ASSERT_NE (content, nullptr);
    auto* editor = content->getEditor();
    ASSERT_NE (editor, nullptr);

    auto* processor = window->getPluginHolder()->getProcessor();
    EXPECT_EQ (processor->getActiveEditor(), editor);
    EXPECT_EQ (window->isResizable(), editor->isResizable());

    EXPECT_NE (window->getMinimiseButton(), nullptr);
    EXPECT_NE (window->getCloseButton(), nullptr);
    EXPECT_EQ (window->getMaximiseButton(), nullptr);

    const auto border = window->getContentComponentBorder();
    const auto expectWindowAround = [&] (int width, int height)
    {
        EXPECT_EQ (content->getWidth(), width);
        EXPECT_EQ (content->getHeight(), height);
        EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, width, height));
        EXPECT_EQ (window->getWidth(), width + border.getLeftAndRight());
        EXPECT_EQ (window->getHeight(), height + border.getTopAndBottom());
    };

    expectWindowAround (editor->getWidth(), editor->getHeight());

    editor->setSize (500, 300);
    expectWindowAround (500, 300);
}

TEST (FilterWindow, StoresPluginStateThenPositionThenDeviceState)
{
    VELMORA_REQUIRE_DISPLAY();

    RecordingSettings settings;
    auto window = makeWindow (&settings);
    window->setTopLeftPosition (200, 150);

    // What the close button does before the application quits and deletes the window.
    window->getPluginHolder()->savePluginState();
    window.reset();

    EXPECT_EQ (settings.order.joinIntoString (","), "filterState,windowX,windowY,audioSetup,shouldMuteInput");
    EXPECT_EQ (settings.getValue ("windowX"), "200");
    EXPECT_EQ (settings.getValue ("windowY"), "150");
    EXPECT_EQ (settings.getValue ("shouldMuteInput"), "1");
}
