/*
 * Tests the rocker switch: a toggle button drawn as an 80-pixel body, where the half for the
 * current state (left for off, right for on) is filled with the lit colour and carries that
 * state's text. The tests paint the switch and measure the text's ink with textInk, and compare it
 * with the metrics of the static textFont. Mouse handlers are called directly to check which
 * presses toggle the switch and notify listeners.
 */
#include "common/GuiTestSupport.h"
#include "OrvRockerSwitch.h"

using namespace velmora::test;

namespace
{
const auto background = juce::Colour (0xff202020);
const auto lit = juce::Colour (0xffa0a0a0);
const auto text = juce::Colour (0xff000000);

struct Listener : public juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicks; }
    int clicks = 0;
};

// Bounding box of the pixels that are (nearly) the text colour inside `area`.
juce::Rectangle<int> textInk (const juce::Image& image, juce::Rectangle<int> area)
{
    // Grows a box over every pixel darker than brightness 0.35. The background colour used here is
    // also that dark, so the search area must lie inside the lit half.
    juce::Rectangle<int> ink;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getBrightness() < 0.35f)
                ink = ink.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : ink.getUnion ({x, y, 1, 1});
    // Empty when no pixel is dark enough.
    return ink;
}
} // namespace

TEST (OrvRockerSwitch, LightsTheHalfOfItsStateInAnEightyPixelBody)
{
    for (bool on : {false, true})
    {
        SCOPED_TRACE (on ? "on" : "off");
        OrvRockerSwitch rocker ("Switch");
        EXPECT_EQ (rocker.getButtonText(), "Switch");
        // 100 wide, yet the body stays 80, which leaves x 80 to 99 as background.
        rocker.setSize (100, 24);
        rocker.setColours (background, lit, text);
        rocker.setToggleState (on, juce::dontSendNotification);

        const auto image = paintToImage (rocker);
        // On lights the right half (x 40 to 80) and off lights the left half; the samples at x 45
        // and x 2 fall in one half each.
        const auto litX = on ? 45 : 2;
        const auto darkX = on ? 2 : 45;
        EXPECT_TRUE (sameColour (image.getPixelAt (litX, 2), lit));
        EXPECT_TRUE (sameColour (image.getPixelAt (darkX, 2), background));
        // The top row of the dark half is drawn in the lit colour as the outline.
        EXPECT_TRUE (sameColour (image.getPixelAt (darkX, 0), lit)); // body outline
        EXPECT_TRUE (sameColour (image.getPixelAt (79, 12), lit));
        EXPECT_TRUE (sameColour (image.getPixelAt (90, 12), background)); // right of the body
        EXPECT_TRUE (sameColour (image.getPixelAt (80, 0), background));

        // The state's text, whole and centred in the lit half.
        const juce::Rectangle<int> half (on ? 40 : 0, 0, 40, 24);
        // Shrinking by one pixel leaves out the outline, which is drawn in the lit colour.
        const auto ink = textInk (image, half.reduced (1));
        const auto font = OrvRockerSwitch::textFont (24);
        // A height of 24 already reaches the 15-pixel cap.
        EXPECT_FLOAT_EQ (font.getHeight(), 15.0f);
        const auto expectedWidth = font.getStringWidthFloat (on ? "ON" : "OFF");
        ASSERT_FALSE (ink.isEmpty());
        // Three pixels of slack allow for antialiased glyph edges.
        EXPECT_NEAR ((float) ink.getWidth(), expectedWidth, 3.0f);
        EXPECT_NEAR (ink.getCentreX(), half.getCentreX(), 2);
        EXPECT_NEAR (ink.getCentreY(), half.getCentreY(), 3);
    }
}

TEST (OrvRockerSwitch, TextHeightFollowsTheComponentUpToFifteen)
{
    // The font height is three quarters of the component's height, capped at 15: 12 gives 9, 20
    // gives 15, and 40 stays at 15.
    EXPECT_FLOAT_EQ (OrvRockerSwitch::textFont (12).getHeight(), 9.0f);
    EXPECT_FLOAT_EQ (OrvRockerSwitch::textFont (20).getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (OrvRockerSwitch::textFont (40).getHeight(), 15.0f);
    // The default texts fit their 40-pixel half at the largest size.
    EXPECT_LT (OrvRockerSwitch::textFont (40).getStringWidthFloat ("OFF"), 40.0f);
}

TEST (OrvRockerSwitch, LeftReleaseTogglesOnceAndRightClickDoesNothing)
{
    OrvRockerSwitch rocker ("r");
    rocker.setSize (80, 24);
    Listener listener;
    rocker.addListener (&listener);

    // The call goes through Component's public virtual mouseDown, which dispatches to the switch's
    // press handling.
    static_cast<juce::Component&> (rocker).mouseDown (
        mouseEvent (rocker, {10, 10}, juce::ModifierKeys::rightButtonModifier));
    rocker.mouseUp (mouseEvent (rocker, {10, 10}, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (rocker.getToggleState());
    // A right-button press and release neither toggles the switch nor notifies the listener.
    EXPECT_EQ (listener.clicks, 0);

    static_cast<juce::Component&> (rocker).mouseDown (mouseEvent (rocker, {10, 10}));
    rocker.mouseUp (mouseEvent (rocker, {10, 10}));
    EXPECT_TRUE (rocker.getToggleState());
    EXPECT_EQ (listener.clicks, 1);
    // After release the switch does not stay in the down state.
    EXPECT_NE (rocker.getState(), juce::Button::buttonDown);

    // Released far outside after a drag: still a toggle.
    static_cast<juce::Component&> (rocker).mouseDown (mouseEvent (rocker, {10, 10}));
    // The release lands at x 300, far outside the 80-pixel body, after a drag.
    rocker.mouseUp (mouseEvent (rocker, {300, 10}, juce::ModifierKeys::leftButtonModifier, {10, 10}, true));
    EXPECT_FALSE (rocker.getToggleState());
    EXPECT_EQ (listener.clicks, 2);
    // The listener is declared after the switch and so is destroyed first, so it is removed here.
    rocker.removeListener (&listener);
}

TEST (OrvRockerSwitch, DisabledSwitchIsDrawnAtHalfOpacity)
{
    OrvRockerSwitch rocker ("r");
    rocker.setSize (80, 24);
    // With a transparent background the sampled pixel at (3, 3), inside the off state's lit left
    // half, shows only the lit colour and its alpha.
    rocker.setColours (juce::Colours::transparentBlack, lit, text);
    rocker.setEnabled (false);

    const auto pixel = paintToImage (rocker).getPixelAt (3, 3);
    EXPECT_NEAR (pixel.getAlpha(), 128, 1);
    EXPECT_EQ (pixel.getRed(), lit.getRed());
}

TEST (OrvRockerSwitch, OwnTextsAndShadowShape)
{
    OrvRockerSwitch rocker ("r");
    rocker.setSize (120, 30);
    // The shadow follows the 80-pixel body at full height, even at a width of 120.
    EXPECT_EQ (rocker.getShadowPath().getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 80.0f, 30.0f));

    rocker.setColours (background, lit, text);
    rocker.setTexts ("LO", "HI");
    rocker.setToggleState (true, juce::dontSendNotification);
    // The on half of a 30-high switch, inset by one pixel: x 41 to 79, y 1 to 29.
    const auto ink = textInk (paintToImage (rocker), {41, 1, 38, 28});
    EXPECT_NEAR ((float) ink.getWidth(), OrvRockerSwitch::textFont (30).getStringWidthFloat ("HI"), 3.0f);
}
