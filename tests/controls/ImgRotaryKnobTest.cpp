/*
 * Checks the image-strip rotary knob: which frame a value picks, how that frame is drawn, its
 * opacity when disabled, its drag, its value text, and painting without an image. Each frame test
 * builds a strip from framePalette and compares the pixel at the frame's centre with that frame's
 * palette colour.
 */
#include "common/GuiTestSupport.h"
#include "ImgRotaryKnob.h"

using namespace velmora::test;

namespace
{
constexpr int frameSize = 8;

struct KnobFrameCase
{
    int numFrames;
    double minimum, maximum, value;
    int expectedFrame;
};

class CountingSliderListener : public juce::Slider::Listener
{
public:
    // Counts notifications and keeps the value seen at the last one, so a test can check both how
    // many changes were sent and where the knob ended.
    void sliderValueChanged (juce::Slider* s) override
    {
        ++changes;
        lastValue = s->getValue();
    }
    int changes = 0;
    double lastValue = 0.0;
};
} // namespace

TEST (ImgRotaryKnob, ValuePicksTheFrameByTruncation)
{
    // The frame is the value's share of the range times (frames - 1), truncated: 0.5 × 127 = 63.5
    // gives 63, 0.999 × 127 = 126.87 gives 126, and with 5 frames 0.74 × 4 = 2.96 gives 2.
    const KnobFrameCase cases[] = {
        {128, 0.0, 1.0, 0.0, 0},  {128, 0.0, 1.0, 1.0, 127}, {128, 0.0, 1.0, 0.999, 126},
        {128, 0.0, 1.0, 0.5, 63}, {128, 0.0, 10.0, 5.0, 63}, {128, -1.0, 1.0, 1.0, 127},
        {1, 0.0, 1.0, 0.0, 0},    {1, 0.0, 1.0, 1.0, 0},     {5, 0.0, 1.0, 0.74, 2},
        {0, 0.0, 1.0, 1.0, 0},    {-3, 0.0, 1.0, 1.0, 0}, // no frame count: one frame
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("frames " + std::to_string (c.numFrames) + ", value " + std::to_string (c.value));
        const auto palette = framePalette (std::max (1, c.numFrames));
        ImgRotaryKnob knob (colourStrip (palette, frameSize, frameSize), c.numFrames);
        knob.setBounds (0, 0, 20, 20); // larger than a frame: the frame is drawn unscaled
        knob.setRange (c.minimum, c.maximum, 0.0);
        knob.setValue (c.value, juce::dontSendNotification);

        const auto image = paintToImage (knob);
        EXPECT_EQ (knob.getCurrentFrame(), c.expectedFrame);
        EXPECT_TRUE (
            sameColour (image.getPixelAt (frameSize / 2, frameSize / 2), palette[(size_t) c.expectedFrame]));
        // Pixel (9, 9) lies just past the 8 x 8 frame, so it must stay transparent in the 20 x 20
        // knob.
        EXPECT_EQ (image.getPixelAt (frameSize + 1, frameSize + 1).getAlpha(), 0);
    }
}

TEST (ImgRotaryKnob, EmptyRangeShowsTheFirstFrame)
{
    const auto palette = framePalette (4);
    ImgRotaryKnob knob (colourStrip (palette, frameSize, frameSize), 4);
    knob.setSize (frameSize, frameSize);
    // A range of zero width gives no share to compute, and the knob shows frame 0.
    knob.setRange (1.0, 1.0, 0.0);

    EXPECT_EQ (knob.getFrameForValue (1.0), 0);
    EXPECT_TRUE (sameColour (paintToImage (knob).getPixelAt (4, 4), palette[0]));
}

TEST (ImgRotaryKnob, DisabledKnobIsDrawnAtOneFifthOpacity)
{
    ImgRotaryKnob knob (filledImage (frameSize, frameSize, juce::Colours::white), 1);
    knob.setSize (frameSize, frameSize);
    knob.setEnabled (false);

    // The frame is fully white, so its alpha should land near 51, allowing one step of rounding.
    EXPECT_NEAR (paintToImage (knob).getPixelAt (4, 4).getAlpha(), 0.2 * 255, 1.0);
}

TEST (ImgRotaryKnob, DragsOver128PixelsAndReportsThroughTheSliderListener)
{
    ImgRotaryKnob knob (colourStrip (framePalette (3), frameSize, frameSize), 3);
    knob.setSize (40, 40);
    CountingSliderListener listener;
    knob.addListener (&listener);

    // Upwards and rightwards both turn it up.
    knob.mouseDown (mouseEvent (knob, {20, 20}, juce::ModifierKeys::leftButtonModifier, {20, 20}));
    knob.mouseDrag (mouseEvent (knob, {20, -44}, juce::ModifierKeys::leftButtonModifier, {20, 20}, true));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.5);
    knob.mouseDrag (mouseEvent (knob, {52, -44}, juce::ModifierKeys::leftButtonModifier, {20, 20}, true));
    EXPECT_DOUBLE_EQ (knob.getValue(), 0.75);
    knob.mouseUp (mouseEvent (knob, {52, -44}, {}, {20, 20}, true));

    // Each drag step sent one change, and the release sent none.
    EXPECT_EQ (listener.changes, 2);
    EXPECT_DOUBLE_EQ (listener.lastValue, 0.75);
    knob.removeListener (&listener);
}

TEST (ImgRotaryKnob, TextIsTheOwnersSuffixAlone)
{
    ImgRotaryKnob knob ({}, 1);
    // getTextFromValue ignores the value and returns only the suffix, which is empty until one is
    // set.
    EXPECT_EQ (knob.getTextFromValue (0.5), juce::String());
    knob.setTextValueSuffix ("Bright");
    EXPECT_EQ (knob.getTextFromValue (0.5), "Bright");
}

TEST (ImgRotaryKnob, WithoutAnImageDrawsNothing)
{
    ImgRotaryKnob knob ({}, 10);
    knob.setSize (20, 20);
    knob.setValue (0.7);
    const auto image = paintToImage (knob);
    EXPECT_EQ (image.getPixelAt (10, 10).getAlpha(), 0);
}
