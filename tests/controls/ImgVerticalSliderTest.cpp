/*
 * Checks the image fader: a background image under a thumb image that moves from bottom to top as
 * the value rises. The thumb's travel is the fader height less the thumb height, and both the
 * thumb's position and the drag sensitivity come from it. The tests also cover the optional drop
 * shadow under the thumb, returning on a double-click, coming to the front on mouse enter, and the
 * value text.
 */
#include "common/GuiTestSupport.h"
#include "ImgVerticalSlider.h"

using namespace velmora::test;

namespace
{
const auto thumbColour = juce::Colour (0xff3366cc);
const auto backgroundColour = juce::Colour (0xff224411);

// A fader 20 x 200 with a 20 x 20 thumb: travel 180.
std::unique_ptr<ImgVerticalSlider> makeFader (int thumbHeight = 20)
{
    auto fader = std::make_unique<ImgVerticalSlider>();
    fader->setBounds (0, 0, 20, 200);
    fader->setBackgroundImage (filledImage (20, 200, backgroundColour));
    fader->setThumbImage (filledImage (20, thumbHeight, thumbColour));
    return fader;
}

struct ListenerCount : public juce::Slider::Listener
{
    void sliderValueChanged (juce::Slider*) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST (ImgVerticalSlider, ThumbTopFollowsTheValueFromBottomToTop)
{
    struct Case
    {
        double minimum, maximum, value;
        int expectedTop;
    };
    // The thumb top is travel × (1 - share of the range), truncated: for 0.333 of 0..1, 180 ×
    // 0.667 = 120.06 gives 120. The minimum puts the thumb at 180, the bottom, and the maximum at
    // 0.
    const Case cases[] = {
        {0.0, 1.0, 0.0, 180}, {0.0, 1.0, 0.5, 90},  {0.0, 1.0, 1.0, 0},     {0.0, 10.0, 0.0, 180},
        {0.0, 10.0, 5.0, 90}, {0.0, 10.0, 10.0, 0}, {0.0, 1.0, 0.333, 120}, // 120.06 truncated
        {2.0, 2.0, 2.0, 180}, // empty range: the minimum's place
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("range " + std::to_string (c.minimum) + ".." + std::to_string (c.maximum) + " value " +
                      std::to_string (c.value));
        auto fader = makeFader();
        fader->setRange (c.minimum, c.maximum, 0.0);
        fader->setValue (c.value, juce::dontSendNotification);

        EXPECT_EQ (fader->getTravel(), 180);
        EXPECT_EQ (fader->getThumbTopForValue (c.value), c.expectedTop);

        const auto image = paintToImage (*fader);
        // Rows top and top + 19 are the thumb's first and last rows; the rows just outside them
        // must show the background.
        EXPECT_TRUE (sameColour (image.getPixelAt (10, c.expectedTop), thumbColour));
        EXPECT_TRUE (sameColour (image.getPixelAt (10, c.expectedTop + 19), thumbColour));
        if (c.expectedTop > 0)
        {
            EXPECT_TRUE (sameColour (image.getPixelAt (10, c.expectedTop - 1), backgroundColour));
        }
        if (c.expectedTop < 180)
        {
            EXPECT_TRUE (sameColour (image.getPixelAt (10, c.expectedTop + 20), backgroundColour));
        }
    }
}

TEST (ImgVerticalSlider, DragCoversTheRangeOverTheThumbsTravel)
{
    auto fader = makeFader();
    // The sensitivity equals the travel, so dragging through the thumb's full travel covers the
    // whole range.
    EXPECT_EQ (fader->getMouseDragSensitivity(), 180);

    // Dragging 90 of the 180 pixels upwards, from y = 190 to 100, takes the value from 0 to 0.5.
    fader->mouseDown (mouseEvent (*fader, {10, 190}, juce::ModifierKeys::leftButtonModifier, {10, 190}));
    fader->mouseDrag (
        mouseEvent (*fader, {10, 100}, juce::ModifierKeys::leftButtonModifier, {10, 190}, true));
    EXPECT_DOUBLE_EQ (fader->getValue(), 0.5);
    fader->mouseUp (mouseEvent (*fader, {10, 100}, {}, {10, 190}, true));
}

TEST (ImgVerticalSlider, ThumbAsTallAsTheFaderStillDrags)
{
    // A thumb as tall as the fader, or taller, leaves zero or negative travel; the sensitivity is
    // held at 1 and the thumb sits at the top.
    for (int thumbHeight : {200, 260})
    {
        auto fader = makeFader (thumbHeight);
        EXPECT_EQ (fader->getMouseDragSensitivity(), 1) << "thumb " << thumbHeight;
        EXPECT_EQ (fader->getThumbTopForValue (1.0), 0);
    }
}

TEST (ImgVerticalSlider, InvalidThumbChangesNothing)
{
    auto fader = makeFader();
    fader->setSize (20, 300);
    fader->setThumbImage ({});
    // Even after the fader grew to 300 high, an empty thumb image leaves travel and sensitivity at
    // 180.
    EXPECT_EQ (fader->getTravel(), 180);
    EXPECT_EQ (fader->getMouseDragSensitivity(), 180);

    ImgVerticalSlider bare;
    bare.setBounds (0, 0, 20, 100);
    bare.setBackgroundImage (filledImage (20, 100, backgroundColour));
    // A fader that never got a thumb still paints its background, down to the last row.
    EXPECT_TRUE (sameColour (paintToImage (bare).getPixelAt (10, 99), backgroundColour));
}

TEST (ImgVerticalSlider, ShadowIsOpaqueColourMovedWithTheThumb)
{
    auto fader = makeFader();
    fader->setValue (1.0, juce::dontSendNotification); // thumb at the top, rows 0..19
    fader->setBackgroundImage (filledImage (20, 200, juce::Colours::transparentBlack));
    fader->setThumbShadow (juce::DropShadow (juce::Colour (0x20ff0000), 2, {0, 6}));

    const auto image = paintToImage (*fader);
    // Rows 20..25 show the shadow below the thumb; a 0x20 alpha would stay below 0x21.
    const auto shadow = image.getPixelAt (10, 21);
    // Alpha above 0x80 with no green or blue means the red hue is kept but not its low alpha; row
    // 40 is far below the 6 pixel offset and stays clear.
    EXPECT_GT (shadow.getAlpha(), 0x80);
    EXPECT_EQ (shadow.getGreen(), 0);
    EXPECT_EQ (shadow.getBlue(), 0);
    EXPECT_EQ (image.getPixelAt (10, 40).getAlpha(), 0);
}

TEST (ImgVerticalSlider, NoShadowForTinyThumbsOrZeroRadius)
{
    struct Case
    {
        int thumbSize, radius;
    };
    // Thumbs of 2 x 2 and 1 x 1 get no shadow even with a radius, and a 20 x 20 thumb with radius
    // 0 gets none either. The pixel checked lies two rows below the top thumb, where a shadow
    // offset 5 down would fall.
    for (const auto& c : {Case{2, 4}, Case{1, 1}, Case{20, 0}})
    {
        ImgVerticalSlider fader;
        fader.setBounds (0, 0, 20, 100);
        fader.setThumbImage (filledImage (c.thumbSize, c.thumbSize, thumbColour));
        juce::DropShadow shadow;
        shadow.colour = juce::Colours::red;
        shadow.radius = c.radius;
        shadow.offset = {0, 5};
        fader.setThumbShadow (shadow);
        fader.setValue (1.0, juce::dontSendNotification);

        const auto image = paintToImage (fader);
        EXPECT_EQ (image.getPixelAt (0, c.thumbSize + 2).getAlpha(), 0) << "thumb " << c.thumbSize;
    }
}

TEST (ImgVerticalSlider, DoubleClickReturnsToItsValueAsynchronously)
{
    auto fader = makeFader();
    ListenerCount listener;
    fader->addListener (&listener);

    // Before a return value is set, a double-click leaves the value at 0.
    fader->mouseDoubleClick (mouseEvent (*fader, {10, 10}));
    dispatchPendingMessages();
    EXPECT_DOUBLE_EQ (fader->getValue(), 0.0);

    fader->setDoubleClickReturnValue (true, 0.25);
    fader->mouseDoubleClick (mouseEvent (*fader, {10, 10}));
    // The value changes at once, but listeners hear of it only when the message loop runs;
    // pumpMessagesUntil waits for exactly one change.
    EXPECT_DOUBLE_EQ (fader->getValue(), 0.25);
    EXPECT_EQ (listener.changes, 0); // not yet: the notification is posted
    EXPECT_TRUE (pumpMessagesUntil ([&] { return listener.changes == 1; }));
    fader->removeListener (&listener);
}

TEST (ImgVerticalSlider, EnteringBringsItInFrontOfItsSiblings)
{
    juce::Component panel;
    auto fader = makeFader();
    juce::Component neighbour;
    panel.addAndMakeVisible (*fader);
    panel.addAndMakeVisible (neighbour);

    fader->mouseEnter (mouseEvent (*fader, {5, 5}, {}));
    // The neighbour was added after the fader, so index 1 means the fader moved to the end of the
    // child list, in front.
    EXPECT_EQ (panel.getIndexOfChildComponent (fader.get()), 1);
}

TEST (ImgVerticalSlider, TextIsTheOwnersSuffixAlone)
{
    ImgVerticalSlider fader;
    fader.setTextValueSuffix ("Volume");
    // The value 0.1 does not appear; only the suffix does.
    EXPECT_EQ (fader.getTextFromValue (0.1), "Volume");
}
