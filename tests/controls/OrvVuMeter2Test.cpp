/*
 * Checks the segmented level meter by painting it into images and reading pixels at segment
 * centres, and by querying its level mapping, peak and hold state directly. The helpers below
 * build a 20 x 200 meter, find each segment's centre pixel, and compute the expected colour of a
 * full, shaded or partly lit segment over the black background. Each paintToImage call counts as
 * one paint for the peak hold, so tests that check holding paint in order after each setValue.
 */
#include "common/GuiTestSupport.h"
#include "OrvVuMeter2.h"

#include <limits>

using namespace velmora::test;

namespace
{
// A 20 x 200 meter of 10 segments, 20 pixels each; segment i (0 = first to light)
// spans rows 200 - 20 (i + 1) .. 200 - 20 i, or 20 i .. 20 (i + 1) when reversed.
constexpr int meterWidth = 20, meterHeight = 200, segmentHeight = 20;

// Samples the middle column and the middle row of segment index; for index 0 unreversed, top is
// 200 - 20 = 180 and the sample row is 190, and for reversed index 0 it is row 10.
juce::Colour segmentCentre (const juce::Image& image, int index, bool reversed = false)
{
    const auto top = reversed ? index * segmentHeight : meterHeight - (index + 1) * segmentHeight;
    return image.getPixelAt (meterWidth / 2, top + segmentHeight / 2);
}

// Linear selects a direct value-to-level mapping (0.1 gives level 0.1) instead of the decibel
// range.
std::unique_ptr<OrvVuMeter2> makeMeter (bool linear)
{
    auto meter = std::make_unique<OrvVuMeter2>();
    meter->setSize (meterWidth, meterHeight);
    meter->setLinearScale (linear);
    return meter;
}

// Rebuilds base with the given HSB brightness while keeping its hue, saturation and alpha; the
// default segment colours are expected to match colours built this way.
juce::Colour shade (juce::Colour base, float brightness)
{
    return juce::Colour (base.getHue(), base.getSaturation(), brightness, base.getFloatAlpha());
}

// The background with a segment colour over it at an opacity.
juce::Colour partly (juce::Colour segment, float opacity)
{
    // At opacity 0.5, green over black gives about half of green's channel values, which is what a
    // half lit segment should show.
    return juce::Colours::black.overlaidWith (segment.withMultipliedAlpha (opacity));
}

::testing::AssertionResult closeColour (juce::Colour actual, juce::Colour expected, int tolerance = 2)
{
    // d is the largest difference across the four 0..255 channels, so a single channel off by 3
    // fails the default tolerance of 2.
    const auto d = std::max ({std::abs (actual.getRed() - expected.getRed()),
                              std::abs (actual.getGreen() - expected.getGreen()),
                              std::abs (actual.getBlue() - expected.getBlue()),
                              std::abs (actual.getAlpha() - expected.getAlpha())});
    if (d <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "0x" << actual.toDisplayString (true) << " vs 0x" << expected.toDisplayString (true);
}
} // namespace

TEST (OrvVuMeter2, DefaultSegmentsAreSevenGreenTwoYellowOneRed)
{
    OrvVuMeter2 meter;
    const auto& segments = meter.getSegments();
    ASSERT_EQ (segments.size(), 10);

    const auto green = shade (juce::Colours::green, 0.7f);
    const auto yellow = shade (juce::Colours::yellow, 0.8f);
    const auto red = shade (juce::Colours::red, 1.0f); // 1.1 limited to 1
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (sameColour (segments[i], i < 7 ? green : (i < 9 ? yellow : red))) << "segment " << i;

    EXPECT_EQ (green.getRed(), 0);
    EXPECT_NEAR (green.getGreen(), 0.7 * 255, 1.0);
    // Yellow at brightness 0.8 has 0.8 x 255 = 204 in red and green, so it is compared with a
    // tolerance of 1.
    EXPECT_TRUE (closeColour (yellow, juce::Colour (0xffcccc00), 1));
    EXPECT_TRUE (sameColour (red, juce::Colour (0xffff0000)));

    // The test expects counts of 2, 0 and -1 to give exactly two segments, so the zero and
    // negative counts add none.
    meter.setSegments (2, 0, -1);
    EXPECT_EQ (meter.getSegments().size(), 2);
}

TEST (OrvVuMeter2, LinearLevelLightsWholeSegmentsAndThePartOfTheNext)
{
    auto meter = makeMeter (true);
    // 0.55 over ten segments is 5.5, so segments 0..4 are lit in full, segment 5 is at half
    // opacity and segments 6..9 stay black.
    meter->setValue (0.55f);
    const auto image = paintToImage (*meter);
    const auto green = meter->getSegments()[0];

    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (sameColour (segmentCentre (image, i), green)) << "segment " << i;
    EXPECT_TRUE (closeColour (segmentCentre (image, 5), partly (green, 0.5f)));
    for (int i = 6; i < 10; ++i)
        EXPECT_TRUE (sameColour (segmentCentre (image, i), juce::Colours::black)) << "segment " << i;
}

TEST (OrvVuMeter2, DecibelLevelsMapThroughTheRange)
{
    struct Case
    {
        float value;
        float expectedLevel;
    };
    // The default decibel range runs from -60 to 0 dB: 0.1 is -20 dB, which gives (-20 + 60) / 60
    // = 40/60. Values of 1.0 and above clamp to 1, and zero, negatives and NaN give 0.
    const Case cases[] = {
        {0.1f, 40.0f / 60.0f},
        {1.0f, 1.0f},
        {2.0f, 1.0f},
        {0.0f, 0.0f},
        {-1.0f, 0.0f},
        {0.001f, 0.0f}, // -60 dB: the bottom of the range
        {std::numeric_limits<float>::quiet_NaN(), 0.0f},
    };
    auto meter = makeMeter (false);
    for (const auto& c : cases)
        EXPECT_NEAR (meter->levelForValue (c.value), c.expectedLevel, 1e-5f) << "value " << c.value;

    auto linear = makeMeter (true);
    EXPECT_FLOAT_EQ (linear->levelForValue (0.1f), 0.1f);
    EXPECT_FLOAT_EQ (linear->levelForValue (2.0f), 1.0f);

    // -20 dB: six segments lit, the seventh at two thirds.
    meter->setValue (0.1f);
    const auto image = paintToImage (*meter);
    const auto green = meter->getSegments()[0];
    // Segment indices count from zero, so the seventh segment is index 6.
    EXPECT_TRUE (sameColour (segmentCentre (image, 5), green));
    EXPECT_TRUE (closeColour (segmentCentre (image, 6), partly (green, 2.0f / 3.0f)));
    EXPECT_TRUE (sameColour (segmentCentre (image, 7), juce::Colours::black));
}

TEST (OrvVuMeter2, FullLevelPutsThePeakOnTheTopSegmentAndZeroDrawsNone)
{
    auto meter = makeMeter (false);
    meter->setHoldPeak (true);
    // At level 1.0 the held peak lands on segment 9, which shows pure red because its brightness
    // is limited to 1.
    meter->setValue (1.0f);
    auto image = paintToImage (*meter);
    EXPECT_TRUE (sameColour (segmentCentre (image, 9), juce::Colour (0xffff0000)));
    EXPECT_FLOAT_EQ (meter->getPeakLevel(), 1.0f);

    auto silent = makeMeter (false);
    silent->setHoldPeak (true);
    // A zero value lights no segment and leaves the peak at 0, so no peak marker is drawn either.
    silent->setValue (0.0f);
    image = paintToImage (*silent);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE (sameColour (segmentCentre (image, i), juce::Colours::black)) << "segment " << i;
    EXPECT_FLOAT_EQ (silent->getPeakLevel(), 0.0f);
}

TEST (OrvVuMeter2, ReversedMeterFillsFromTheTop)
{
    auto meter = makeMeter (true);
    meter->setReversed (true);
    meter->setValue (1.0f);
    const auto image = paintToImage (*meter);
    // With the meter reversed, row 10 lies inside segment 0 and row 190 inside segment 9.
    EXPECT_TRUE (sameColour (image.getPixelAt (10, 10), meter->getSegments()[0]));    // green on top
    EXPECT_TRUE (sameColour (image.getPixelAt (10, 190), juce::Colour (0xffff0000))); // red at the bottom

    meter->setValue (0.25f); // two and a half segments, from the top
    const auto partial = paintToImage (*meter);
    // Reversed index 2 spans rows 40..60 and is sampled at row 50; it is half lit, showing its own
    // colour at opacity 0.5.
    EXPECT_TRUE (sameColour (segmentCentre (partial, 1, true), meter->getSegments()[1]));
    EXPECT_TRUE (closeColour (segmentCentre (partial, 2, true), partly (meter->getSegments()[2], 0.5f)));
    EXPECT_TRUE (sameColour (segmentCentre (partial, 3, true), juce::Colours::black));
}

TEST (OrvVuMeter2, HeldPeakStaysForTheHoldTimeThenRestarts)
{
    auto meter = makeMeter (true);
    meter->setHoldPeak (true);
    meter->setHoldTime (4); // 100 paints
    const auto yellow = meter->getSegments()[7];

    meter->setValue (0.75f); // peak in the partly lit segment 7
    // This paint records the peak at 0.75; 0.75 x 10 = 7.5 puts it in segment 7, which is drawn in
    // full yellow while the peak is held.
    paintToImage (*meter);
    meter->setValue (0.0f);
    // With the value at zero, only the held peak can light segment 7, and it must still show at
    // the first paint and at the hundredth, the last paint that the hold time of 100 covers.
    for (int paint = 1; paint <= 100; ++paint)
    {
        const auto image = paintToImage (*meter);
        if (paint == 1 || paint == 100)
        {
            EXPECT_TRUE (sameColour (segmentCentre (image, 7), yellow)) << "paint " << paint;
        }
    }

    // Expired: the next paint starts again from its own level.
    meter->setValue (0.25f);
    // Level 0.25 on its own would leave segment 2 half lit, but the new peak draws it in full
    // colour, and segment 7 goes dark because the old peak has expired.
    const auto image = paintToImage (*meter);
    EXPECT_TRUE (sameColour (segmentCentre (image, 7), juce::Colours::black));
    EXPECT_TRUE (sameColour (segmentCentre (image, 2), meter->getSegments()[2])); // the new peak, full colour
    EXPECT_FLOAT_EQ (meter->getPeakLevel(), 0.25f);
}

TEST (OrvVuMeter2, HoldTimeCountsInUnitsOf25Paints)
{
    // Each pair is units and expected frames, at 25 frames per unit. Anything below 1 counts as 1,
    // 11 gives the same 250 as 10, and the default is one unit.
    const std::pair<int, int> cases[] = {{0, 25}, {-3, 25}, {1, 25}, {4, 100}, {10, 250}, {11, 250}};
    OrvVuMeter2 meter;
    EXPECT_EQ (meter.getHoldFrames(), 25);
    for (auto [units, frames] : cases)
    {
        meter.setHoldTime (units);
        EXPECT_EQ (meter.getHoldFrames(), frames) << "units " << units;
    }
}

TEST (OrvVuMeter2, SegmentsAreSeparatedAndOutlined)
{
    auto meter = makeMeter (true);
    meter->setValue (1.0f);
    const auto image = paintToImage (*meter);
    const auto green = meter->getSegments()[0];

    // The line on top of segment 0 (y = 180) covers rows 179 and 180, from x = 1 to 19.
    for (int x = 1; x < 19; ++x)
        EXPECT_TRUE (sameColour (image.getPixelAt (x, 180), juce::Colours::black)) << "x " << x;
    // Row 182 (segment 0) and row 177 (segment 1) keep the segment colour, so the separator stays
    // within rows 178 to 181.
    EXPECT_TRUE (sameColour (image.getPixelAt (10, 182), green));
    EXPECT_TRUE (sameColour (image.getPixelAt (10, 177), green));

    // Black brightened by 0.4: 255 - 255 / 1.4, truncated.
    const auto outline = juce::Colour (0xff484848);
    // The outline is first checked against JUCE's brighter(), then sampled on the left and right
    // edge columns and on the top and bottom rows.
    EXPECT_TRUE (sameColour (juce::Colours::black.brighter (0.4f), outline));
    for (auto p : {juce::Point<int> (0, 100), juce::Point<int> (19, 100), juce::Point<int> (10, 0),
                   juce::Point<int> (10, 199)})
        EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), outline)) << p.toString();
}

TEST (OrvVuMeter2, UnusableRangesAreIgnored)
{
    OrvVuMeter2 meter;
    // After a valid range of -40 to +6 dB is set, each unusable pair (empty, inverted, NaN or
    // infinite) must leave that range unchanged.
    meter.setRange (-40.0f, 6.0f);
    for (auto [low, high] : {std::pair<float, float> (0.0f, 0.0f),
                             {10.0f, -10.0f},
                             {std::numeric_limits<float>::quiet_NaN(), 0.0f},
                             {-std::numeric_limits<float>::infinity(), 0.0f}})
    {
        meter.setRange (low, high);
        EXPECT_FLOAT_EQ (meter.getDbMin(), -40.0f);
        EXPECT_FLOAT_EQ (meter.getDbMax(), 6.0f);
    }
    // 1.0 is 0 dB, which lies 40 dB above -40 in a 46 dB span, so the level is 40/46, about 0.87.
    EXPECT_NEAR (meter.levelForValue (1.0f), 40.0f / 46.0f, 1e-5f);
}

TEST (OrvVuMeter2, WithoutSegmentsOnlyBackgroundAndOutline)
{
    auto meter = makeMeter (true);
    // With no segments and hold on, three paints check that neither the level of 0.8 nor a peak
    // draws anything. Every seventh row of the middle column shows the background, and column 0
    // shows the outline, which is the background brightened by 0.4.
    meter->setSegments (0, 0, 0);
    meter->setHoldPeak (true);
    meter->setBackgroundColour (juce::Colour (0xff102030));
    meter->setValue (0.8f);

    for (int paint = 0; paint < 3; ++paint)
    {
        const auto image = paintToImage (*meter);
        for (int y = 1; y < meterHeight - 1; y += 7)
            EXPECT_TRUE (sameColour (image.getPixelAt (10, y), juce::Colour (0xff102030))) << "y " << y;
        EXPECT_TRUE (sameColour (image.getPixelAt (0, 50), juce::Colour (0xff102030).brighter (0.4f)));
    }
}
