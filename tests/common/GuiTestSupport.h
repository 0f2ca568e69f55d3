#pragma once

#include "RequiredTools.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Helpers shared by every control test. Tests run on the message thread with the
// framework initialised (see main.cpp and README.md).
namespace velmora::test
{
// True when the run has a working display (an X server the framework connected to).
bool hasDisplay();

// Tests that open windows, move focus or need the window system start with this (see
// RequiredTools.h for what happens without one).
#define VELMORA_REQUIRE_DISPLAY()                                                                            \
    VELMORA_REQUIRE_TOOL (::velmora::test::hasDisplay(),                                                     \
                          "an X display (DISPLAY unset or unreachable; by hand "                             \
                          "use xvfb-run -a)")

// Dispatches the message queue until `condition` holds or `timeoutMs` of real time has
// passed; returns the condition's last result. The deadline only bounds a wait for
// something asynchronous (a timer, an X round trip); assert on the result, never on time.
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMs = 5000);

// Dispatches whatever is already queued, without waiting.
void dispatchPendingMessages();

// A synthetic mouse event for `component`, positions in its own coordinates.
juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> position,
                             juce::ModifierKeys modifiers = juce::ModifierKeys::leftButtonModifier,
                             juce::Point<float> downPosition = {}, bool wasDragged = false,
                             int numberOfClicks = 1);

// Paints `component` (and its children) into a fresh ARGB image at `scale`.
juce::Image paintToImage (juce::Component& component, float scale = 1.0f);

// A flat image of one colour.
juce::Image filledImage (int width, int height, juce::Colour colour);

// An image strip of `colours.size()` frames of `frameWidth` x `frameHeight` stacked
// vertically (or side by side when `horizontal`), one flat colour per frame, so that a
// wrong frame shows as a wrong colour.
juce::Image colourStrip (const std::vector<juce::Colour>& colours, int frameWidth, int frameHeight,
                         bool horizontal = false);

// `count` distinct opaque colours, for strips whose every frame must be told apart.
std::vector<juce::Colour> framePalette (int count);

// Exact ARGB comparison that prints both colours as 0xAARRGGBB on failure.
::testing::AssertionResult sameColour (juce::Colour actual, juce::Colour expected);

// A top-level window for tests that need a real peer (focus, screen positions).
// The content component fills it; the window is shown and focused on construction.
class TestWindow
{
public:
    explicit TestWindow (int width = 400, int height = 300);
    ~TestWindow();

    juce::Component& content() { return *window; }

    // Real mouse input through the window's peer, positions in the content's coordinates:
    // the framework routes it to the component under the mouse and to mouse listeners,
    // as it does for the user's clicks. Successive clicks never count as double clicks.
    void press (juce::Point<int> position, bool rightButton = false);
    void moveTo (juce::Point<int> position, bool buttonDown = true, bool rightButton = false);
    void release (juce::Point<int> position, bool rightButton = false);
    void click (juce::Point<int> position, bool rightButton = false);

private:
    void send (juce::Point<int> position, juce::ModifierKeys modifiers);

    std::unique_ptr<juce::Component> window;
    juce::int64 eventTime = 0;
};
} // namespace velmora::test
