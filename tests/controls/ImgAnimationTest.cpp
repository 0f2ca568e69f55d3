/*
 * Checks that the animation strip component turns a position into a frame index, draws that frame
 * at its natural size from the top-left corner, and paints black when it has no strip.
 */
#include "common/GuiTestSupport.h"
#include "ImgAnimation.h"

#include <limits>

using namespace velmora::test;

TEST (ImgAnimation, PositionPicksAFrameWithinTheStrip)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        int numFrames;
        float position;
        int expectedFrame;
    };
    // The expected frame is the position clamped to 0..1, times the last frame index, truncated:
    // 0.99 × 4 = 3.96 gives 3. Infinities clamp, NaN gives frame 0, and strips of one or zero
    // frames always show frame 0.
    const Case cases[] = {
        {5, 0.0f, 0},
        {5, 0.5f, 2},
        {5, 0.99f, 3},
        {5, 1.0f, 4},
        {5, -0.5f, 0},
        {5, 1.5f, 4},
        {5, 1e30f, 4},
        {5, -1e30f, 0},
        {5, inf, 4},
        {5, -inf, 0},
        {5, std::numeric_limits<float>::quiet_NaN(), 0},
        {1, 0.7f, 0},
        {0, 0.7f, 0},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("frames " + std::to_string (c.numFrames) + ", position " + std::to_string (c.position));
        const auto palette = framePalette (std::max (1, c.numFrames));
        ImgAnimation animation (colourStrip (palette, 6, 6), c.numFrames);
        animation.setSize (12, 12);
        animation.setPosition (c.position);

        EXPECT_EQ (animation.getCurrentFrame(), c.expectedFrame);
        const auto image = paintToImage (animation);
        EXPECT_TRUE (sameColour (image.getPixelAt (3, 3), palette[(size_t) c.expectedFrame]));
        // A 6 x 6 frame in a 12 x 12 component leaves (8, 8) uncovered.
        EXPECT_EQ (image.getPixelAt (8, 8).getAlpha(), 0); // natural size, not stretched
    }
}

TEST (ImgAnimation, WithoutAStripItIsBlack)
{
    ImgAnimation animation ({}, 4);
    animation.setSize (10, 10);
    animation.setPosition (0.5f);
    EXPECT_TRUE (sameColour (paintToImage (animation).getPixelAt (9, 9), juce::Colours::black));
}
