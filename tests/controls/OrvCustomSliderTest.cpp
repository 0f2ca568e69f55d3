/*
 * Tests OrvCustomSlider by building it at fixed sizes, painting it to an image and sending it
 * synthetic mouse events. The painting checks place the thumb two pixels inside each edge of a 230
 * by 30 track. The drag checks run each Gesture from a press at (100, 15). They then start a
 * second gesture to show that the axis is chosen again for each press.
 */
#include "common/GuiTestSupport.h"
#include "OrvCustomSlider.h"

using namespace velmora::test;

namespace
{
const auto left = juce::ModifierKeys::leftButtonModifier;

// One press-drag-release sequence for the axis-lock test. expectViewportStill is compared with
// getViewportIgnoreDragFlag while the button is still down.
struct Gesture
{
    const char* name;
    bool lockDragAxis;
    std::vector<juce::Point<float>> moves; // relative to the press
    bool expectMoved;
    bool expectViewportStill; // the ignore-drag flag during the gesture
};
} // namespace

TEST (OrvCustomSlider, SizesItselfAndSetsUpAFlatSlider)
{
    OrvCustomSlider slider (230, 30, false);
    EXPECT_EQ (slider.getWidth(), 230);
    EXPECT_EQ (slider.getHeight(), 30);
    EXPECT_EQ (slider.getThumbWidth(), 26);
    EXPECT_EQ (slider.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (slider.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_FALSE (slider.isScrollWheelEnabled());
    EXPECT_TRUE (sameColour (slider.getSliderColour(), juce::Colour (0xffa0a0a0)));
    EXPECT_TRUE (sameColour (slider.findColour (juce::Slider::textBoxOutlineColourId),
                             juce::Colours::transparentBlack));
    EXPECT_TRUE (sameColour (slider.findColour (juce::Slider::textBoxBackgroundColourId),
                             juce::Colours::transparentBlack));
}

TEST (OrvCustomSlider, ThumbKeepsTwoPixelsInsideTheTrack)
{
    struct Case
    {
        double minimum, maximum, value;
        float expectedX;
    };
    // With a width of 230 and a 26-pixel thumb, the thumb's left edge runs from 2 to 230 - 2 - 26
    // = 202. The middle of the range -1..1 therefore lands at 102.
    const Case cases[] = {
        {0.0, 1.0, 0.0, 2.0f},
        {0.0, 1.0, 1.0, 202.0f},
        {-1.0, 1.0, 0.0, 102.0f},
        {3.0, 3.0, 3.0, 2.0f}, // empty range: the minimum's place
    };

    const auto colour = juce::Colour (0xffe3e8c8);
    const auto track = juce::Colour (0xff383a32);

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + std::to_string (c.value));
        OrvCustomSlider slider (230, 30, false);
        slider.setSliderColour (colour);
        slider.setRange (c.minimum, c.maximum, 0.0);
        slider.setValue (c.value, juce::dontSendNotification);
        EXPECT_FLOAT_EQ (slider.getThumbXForValue (c.value), c.expectedX);

        const auto image = paintToImage (slider);
        const auto thumbLeft = (int) c.expectedX;
        // thumbLeft + 13 is the centre column of the 26-pixel thumb. Rows 1 and 28 lie in the
        // two-pixel margins of the 30-pixel height.
        EXPECT_TRUE (sameColour (image.getPixelAt (thumbLeft + 13, 15), colour));
        EXPECT_TRUE (sameColour (image.getPixelAt (thumbLeft + 13, 1), track));  // margin above the thumb
        EXPECT_TRUE (sameColour (image.getPixelAt (thumbLeft + 13, 28), track)); // and below
        // Going 40 pixels left of a thumb on the right, or 60 right of one on the left, lands on
        // bare track.
        const auto beside = thumbLeft > 100 ? thumbLeft - 40 : thumbLeft + 60;
        EXPECT_TRUE (sameColour (image.getPixelAt (beside, 15), track));
        EXPECT_TRUE (sameColour (image.getPixelAt (beside, 0), colour)); // the outline
    }
}

TEST (OrvCustomSlider, TrackIsTheColourHalvedTwice)
{
    OrvCustomSlider slider (100, 20, false);
    slider.setSliderColour (juce::Colour (0xffe3e8c8));
    // Each colour channel is quartered and the alpha kept: 0xe3 = 227 becomes 56 = 0x38. For
    // 0x80ffffff the 0x80 alpha stays and each 0xff becomes 0x3f.
    EXPECT_TRUE (sameColour (slider.getTrackColour(), juce::Colour (0xff383a32)));
    slider.setSliderColour (juce::Colour (0x80ffffff));
    EXPECT_TRUE (sameColour (slider.getTrackColour(), juce::Colour (0x803f3f3f)));
}

TEST (OrvCustomSlider, DragAxisLockDecidesEachGestureOnce)
{
    // With the lock, a move of 3 pixels decides the axis, moves of up to 2 decide nothing, and a
    // tie such as (3, 3) counts as vertical. A vertical decision leaves the value alone for the
    // rest of the gesture, even when later moves go sideways. A horizontal one moves the value and
    // sets the ignore-drag flag. Without the lock the slider moves but the flag stays clear.
    const Gesture gestures[] = {
        {"locked, down first then sideways", true, {{0, 3}, {50, 3}, {80, 0}}, false, false},
        {"locked, sideways first", true, {{3, 0}, {50, 20}, {60, 40}}, true, true},
        {"locked, within the threshold", true, {{2, 2}, {-2, 1}, {1, -2}}, false, false},
        {"locked, diagonal counts as vertical", true, {{3, 3}, {60, 3}}, false, false},
        {"free, sideways", false, {{3, 0}, {50, 0}}, true, false},
    };

    for (const auto& gesture : gestures)
    {
        SCOPED_TRACE (gesture.name);
        OrvCustomSlider slider (230, 30, gesture.lockDragAxis);
        slider.setRange (0.0, 1.0, 0.0);
        // At a sensitivity of 200 over the range 0..1, a 40-pixel sideways drag gives 40 / 200 =
        // 0.2, which the second gesture checks.
        slider.setMouseDragSensitivity (200);
        const juce::Point<float> press (100.0f, 15.0f);

        slider.mouseDown (mouseEvent (slider, press, left, press));
        for (auto move : gesture.moves)
            slider.mouseDrag (mouseEvent (slider, press + move, left, press, true));

        EXPECT_EQ (slider.getValue() > 0.0, gesture.expectMoved);
        EXPECT_EQ (slider.getViewportIgnoreDragFlag(), gesture.expectViewportStill);

        slider.mouseUp (mouseEvent (slider, press + gesture.moves.back(), {}, press, true));
        // Release clears the flag in every case above, whichever axis was chosen.
        EXPECT_FALSE (slider.getViewportIgnoreDragFlag());

        // The next gesture decides afresh.
        slider.setValue (0.0, juce::dontSendNotification);
        slider.mouseDown (mouseEvent (slider, press, left, press));
        slider.mouseDrag (mouseEvent (slider, press + juce::Point<float> (40, 0), left, press, true));
        EXPECT_DOUBLE_EQ (slider.getValue(), 0.2);
        slider.mouseUp (mouseEvent (slider, press + juce::Point<float> (40, 0), {}, press, true));
    }
}

TEST (OrvCustomSlider, DisabledSliderIgnoresDrags)
{
    OrvCustomSlider slider (230, 30, true);
    slider.setRange (0.0, 1.0, 0.0);
    slider.setEnabled (false);
    const juce::Point<float> press (100.0f, 15.0f);
    slider.mouseDown (mouseEvent (slider, press, left, press));
    // This 60-pixel sideways move is well past the lock threshold, yet the disabled slider keeps
    // its minimum.
    slider.mouseDrag (mouseEvent (slider, press + juce::Point<float> (60, 0), left, press, true));
    slider.mouseUp (mouseEvent (slider, press + juce::Point<float> (60, 0), {}, press, true));
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.0);
}
