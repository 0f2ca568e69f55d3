#include "common/GuiTestSupport.h"
#include "NeedleVuMeter.h"

#include <limits>

using namespace velmora::test;

TEST (NeedleVuMeter, ValuePicksTheNeedleAndOutOfRangeShowsNone)
{
    const auto background = juce::Colour (0xff101010);
    constexpr int none = -1;
    struct Case
    {
        float value;
        int expectedFrame; // none: background only
    };
    const Case cases[] = {
        {0.0f, 0},
        {0.5f, 4},
        {1.0f, 9},
        {1.05f, 9},   // 9.45: still the last frame
        {1.2f, none}, // more than a frame step above: past the strip
        {-0.05f, 0},  // -0.45 truncates to 0
        {-0.2f, none},
        {1e30f, none},
        {-1e30f, none},
        {std::numeric_limits<float>::quiet_NaN(), none},
        {std::numeric_limits<float>::infinity(), none},
    };

    const auto palette = framePalette (10);
    for (const auto& c : cases)
    {
        SCOPED_TRACE ("value " + std::to_string (c.value));
        NeedleVuMeter meter (filledImage (8, 8, background), colourStrip (palette, 8, 8), 10);
        meter.setSize (8, 8);
        meter.setValue (c.value);

        const auto pixel = paintToImage (meter).getPixelAt (4, 4);
        const auto expected = c.expectedFrame == none ? background : palette[(size_t) c.expectedFrame];
        EXPECT_TRUE (sameColour (pixel, expected));
    }
}

TEST (NeedleVuMeter, AnIndexPastTheStripDrawsOnlyWhatLiesInsideTheImage)
{
    // 10 frames of 8 rows plus 3 leftover rows: frame 10 would start in them.
    const auto palette = framePalette (10);
    auto strip = juce::Image (juce::Image::ARGB, 8, 83, true);
    {
        juce::Graphics g (strip);
        g.drawImageAt (colourStrip (palette, 8, 8), 0, 0);
        g.setColour (juce::Colours::white);
        g.fillRect (0, 80, 8, 3);
    }

    NeedleVuMeter meter ({}, strip, 10);
    meter.setSize (8, 8);
    meter.setValue (1.0f);
    EXPECT_TRUE (sameColour (paintToImage (meter).getPixelAt (4, 4), palette[9]));

    meter.setValue (10.0f / 9.0f); // frame 10: only its leftover rows lie inside the image
    const auto image = paintToImage (meter);
    EXPECT_TRUE (sameColour (image.getPixelAt (4, 2), juce::Colours::white));
    EXPECT_EQ (image.getPixelAt (4, 3).getAlpha(), 0);
}

TEST (NeedleVuMeter, WithoutAFrameCountTheStripIsOneNeedle)
{
    NeedleVuMeter meter ({}, filledImage (8, 8, juce::Colours::orange), 0);
    meter.setSize (8, 8);
    meter.setValue (1.0f);
    EXPECT_EQ (meter.getCurrentFrame(), 0);
    EXPECT_TRUE (sameColour (paintToImage (meter).getPixelAt (4, 4), juce::Colours::orange));
}
