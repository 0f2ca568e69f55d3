/*
 * Checks the square button's click modes, its cursor, the releases it ignores and how it paints in
 * each state, by calling mouseUp directly and painting headlessly. Clicks counts onClick calls and
 * records the last position, and wire connects the two, so each test reads one Clicks after its
 * releases.
 */
#include "common/HeadlessUi.h"
#include "SquareButton.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour offBody (0xFF404244u);
const juce::Colour onBody (0xFFFAFAFAu);
const juce::Colour white (0xFFFFFFFFu);
const juce::Colour black (0xFF000000u);
const juce::Colour disabledText (0xFF808080u);

struct Clicks
{
    int count = 0;
    juce::Point<int> lastPosition;
};

void wire (SquareButton& button, Clicks& clicks)
{
    button.onClick = [&clicks] (const juce::MouseEvent& e)
    {
        ++clicks.count;
        clicks.lastPosition = e.getPosition();
    };
}
} // namespace

TEST (SquareButton, ClickModesReportEveryClickAndOnlyModeZeroToggles)
{
    struct Case
    {
        int clickMode;
        std::vector<bool> isOnAfterEachClick;
    };
    // Mode 1 never changes isOn, while mode 0 flips it on each release; starting off, three clicks
    // give on, off, on.
    const Case cases[] = {{1, {false, false, false}}, {0, {true, false, true}}};

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clickMode);
        SquareButton button ("OK", c.clickMode);
        button.setSize (120, 30);
        Clicks clicks;
        wire (button, clicks);

        for (size_t i = 0; i < c.isOnAfterEachClick.size(); ++i)
        {
            button.mouseUp (headless::mouseEvent (button, 30, 12));
            EXPECT_EQ (clicks.count, (int) i + 1);
            EXPECT_EQ (button.isOn, c.isOnAfterEachClick[i]);
        }
        // onClick receives the release event, so its position is the 30, 12 passed to mouseEvent.
        EXPECT_EQ (clicks.lastPosition, juce::Point<int> (30, 12));
    }
}

TEST (SquareButton, PushButtonShowsThePointingHand)
{
    EXPECT_TRUE (SquareButton ("OK", 1).getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    // Only push mode 1 shows the pointing hand; toggle mode 0 keeps a different cursor.
    EXPECT_FALSE (SquareButton ("OK", 0).getMouseCursor() == juce::MouseCursor::PointingHandCursor);
}

TEST (SquareButton, DraggedOrDisabledReleaseDoesNothing)
{
    juce::Component parent;
    SquareButton button ("OK", 0);
    parent.addAndMakeVisible (button);
    button.setSize (120, 30);
    Clicks clicks;
    wire (button, clicks);

    headless::Pointer dragged;
    dragged.dragged = true;
    // Three releases must be ignored: one flagged as dragged, one on a disabled button and one
    // whose parent is disabled. None of them may call onClick or toggle isOn.
    button.mouseUp (headless::mouseEvent (button, 30, 12, dragged));

    button.setEnabled (false);
    button.mouseUp (headless::mouseEvent (button, 30, 12));

    button.setEnabled (true);
    parent.setEnabled (false); // a disabled parent disables the button too
    button.mouseUp (headless::mouseEvent (button, 30, 12));

    EXPECT_EQ (clicks.count, 0);
    EXPECT_FALSE (button.isOn);
}

TEST (SquareButton, ReleaseSurvivesAHandlerThatDeletesTheButton)
{
    auto button = std::make_unique<SquareButton> ("OK", 0);
    button->setSize (120, 30);
    // The handler resets the owning pointer, which destroys the button inside its own mouseUp. raw
    // keeps the address for the call, and the test passes only if mouseUp returns without using
    // the destroyed object.
    button->onClick = [&button] (const juce::MouseEvent&) { button.reset(); };
    auto* raw = button.get();
    raw->mouseUp (headless::mouseEvent (*raw, 10, 10));
    EXPECT_EQ (button, nullptr);
}

TEST (SquareButton, PaintsBodyAndTextByState)
{
    struct Case
    {
        bool isOn;
        bool enabled;
        juce::Colour body;
        juce::Colour text;
        juce::Colour absentText;
    };
    // The body colour depends only on isOn. The text is white on the off body, black on the on
    // body and grey whenever the button is disabled; absentText is a colour that must not appear
    // anywhere.
    const Case cases[] = {
        {false, true, offBody, white, black},
        {true, true, onBody, black, white},
        {false, false, offBody, disabledText, white},
        {true, false, onBody, disabledText, black},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.isOn ? "on" : "off") + (c.enabled ? " enabled" : " disabled"));
        SquareButton button ("OK", 0);
        button.setSize (120, 30);
        button.isOn = c.isOn;
        button.setEnabled (c.enabled);

        const auto image = headless::paint (button);
        EXPECT_EQ (image.getPixelAt (5, 15), c.body);
        EXPECT_EQ (image.getPixelAt (60, 2), c.body);
        EXPECT_GT (headless::countPixels (image, c.text), 0);
        EXPECT_EQ (headless::countPixels (image, c.absentText), 0);

        // The text is centred and fits.
        const auto textArea = juce::Rectangle<int> (1, 1, 118, 28);
        // left starts past the right edge and right starts at 0, so the first differing pixel sets
        // both. Any pixel other than the body colour inside the one-pixel inset counts as text,
        // and its horizontal midpoint must lie within 2 pixels of the centre, 60.
        int left = 120, right = 0;
        for (int y = textArea.getY(); y < textArea.getBottom(); ++y)
            for (int x = textArea.getX(); x < textArea.getRight(); ++x)
                if (image.getPixelAt (x, y) != c.body)
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                }
        EXPECT_NEAR ((left + right) / 2.0, 60.0, 2.0);
    }
}
