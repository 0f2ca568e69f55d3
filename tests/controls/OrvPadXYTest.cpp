/*
 * Tests the XY pad: a handle image moved over a background image within margins, its top-left
 * corner mapped to two values from 0 to 1. A press, a drag or a release places the handle centred
 * on the mouse, clamps it to the margins and reports through onValuesChanged, and a press or a
 * release also calls onMouseDownUp. setValues places the handle with no callbacks. The tests call
 * mouse handlers directly, collect callbacks in Reports and paint the pad to see where the handle
 * is drawn.
 */
#include "common/GuiTestSupport.h"
#include "OrvPadXY.h"

using namespace velmora::test;

namespace
{
const auto handleColour = juce::Colour (0xffee8800);
const auto backgroundColour = juce::Colour (0xff103050);

// 200 x 200, 20 x 20 handle, margins 5: the handle travels 175 pixels from 5 to 180.
std::unique_ptr<OrvPadXY> makePad (bool withHandle = true)
{
    // Passing false gives an empty handle image, so the handle has no size.
    auto pad =
        std::make_unique<OrvPadXY> (filledImage (200, 200, backgroundColour),
                                    withHandle ? filledImage (20, 20, handleColour) : juce::Image(), 5, 5);
    // The size is set after construction, so the constructor has already placed the handle before
    // the pad had a size.
    pad->setBounds (0, 0, 200, 200);
    return pad;
}

struct Reports
{
    std::vector<std::pair<float, float>> values;
    int downUps = 0;

    void attach (OrvPadXY& pad)
    {
        // Every value report is kept in order, while press and release calls are only counted.
        pad.onValuesChanged = [this] (float x, float y) { values.emplace_back (x, y); };
        pad.onMouseDownUp = [this] (const juce::MouseEvent&) { ++downUps; };
    }
};
} // namespace

TEST (OrvPadXY, PressHoldsTheHandleByItsCentreWithinTheMargins)
{
    struct Case
    {
        juce::Point<float> mouse;
        juce::Point<int> expectedHandle;
        float expectedX, expectedY;
    };
    // The handle's corner is the mouse minus half the handle (10), clamped to 5..180. For (100,
    // 100) the corner is 90 and the value is (90 - 5) / 175. (15, 190) gives the corner (5, 180),
    // that is (0, 1).
    const Case cases[] = {
        {{100, 100}, {90, 90}, 85.0f / 175.0f, 85.0f / 175.0f},
        {{0, 0}, {5, 5}, 0.0f, 0.0f},
        {{300, 300}, {180, 180}, 1.0f, 1.0f},
        {{15, 190}, {5, 180}, 0.0f, 1.0f},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mouse.toString().toStdString());
        auto pad = makePad();
        Reports reports;
        reports.attach (*pad);

        pad->mouseDown (mouseEvent (*pad, c.mouse));
        EXPECT_EQ (pad->getHandlePosition(), c.expectedHandle);
        ASSERT_EQ (reports.values.size(), 1u);
        EXPECT_NEAR (reports.values[0].first, c.expectedX, 1e-6f);
        EXPECT_NEAR (reports.values[0].second, c.expectedY, 1e-6f);
        EXPECT_EQ (reports.downUps, 1);

        const auto image = paintToImage (*pad);
        // The handle's first and last pixels must be in the handle colour, and the pixel
        // diagonally outside it in the background colour.
        EXPECT_TRUE (sameColour (image.getPixelAt (c.expectedHandle.x, c.expectedHandle.y), handleColour));
        EXPECT_TRUE (
            sameColour (image.getPixelAt (c.expectedHandle.x + 19, c.expectedHandle.y + 19), handleColour));
        EXPECT_TRUE (
            sameColour (image.getPixelAt (c.expectedHandle.x - 1, c.expectedHandle.y - 1), backgroundColour));
    }
}

TEST (OrvPadXY, SetValuesPlacesTheHandleSilently)
{
    auto pad = makePad();
    EXPECT_EQ (pad->getHandlePosition(), juce::Point<int> (5, 5)); // placed before it had a size
    Reports reports;
    reports.attach (*pad);

    pad->setValues (0.5f, 0.5f);
    // 5 + 0.5 * 175 = 92.5, truncated to 92.
    EXPECT_EQ (pad->getHandlePosition(), juce::Point<int> (92, 92)); // 92.5 truncated
    pad->setValues (1.0f, 0.0f);
    EXPECT_EQ (pad->getHandlePosition(), juce::Point<int> (180, 5));
    EXPECT_FLOAT_EQ (pad->getValueX(), 1.0f);
    // Neither setValues call reached a callback.
    EXPECT_TRUE (reports.values.empty());
    EXPECT_EQ (reports.downUps, 0);

    // A press at the handle's centre reports what was set, up to the whole pixel.
    pad->setValues (0.3f, 0.6f);
    const auto centre = pad->getHandlePosition() + juce::Point<int> (10, 10);
    pad->mouseDown (mouseEvent (*pad, centre.toFloat()));
    // The tolerance of 1/175 is one pixel of travel, since the handle sits on whole pixels.
    EXPECT_NEAR (reports.values.back().first, 0.3f, 1.0f / 175.0f);
    EXPECT_NEAR (reports.values.back().second, 0.6f, 1.0f / 175.0f);
}

TEST (OrvPadXY, EveryPressDragAndReleaseReportsAndOnlyPressAndReleaseCallDownUp)
{
    auto pad = makePad();
    Reports reports;
    reports.attach (*pad);

    pad->mouseDown (mouseEvent (*pad, {50, 50}));
    // The second drag does not move, yet it still reports.
    pad->mouseDrag (mouseEvent (*pad, {60, 50}, juce::ModifierKeys::leftButtonModifier, {50, 50}, true));
    pad->mouseDrag (mouseEvent (*pad, {60, 50}, juce::ModifierKeys::leftButtonModifier, {50, 50}, true));
    pad->mouseUp (mouseEvent (*pad, {60, 50}, {}, {50, 50}, true));
    // A right-button press counts like any other.
    pad->mouseDown (mouseEvent (*pad, {70, 70}, juce::ModifierKeys::rightButtonModifier));

    EXPECT_EQ (reports.values.size(), 5u); // unmoved drags and releases report too
    // Three calls: the first press, the release and the right-button press. The two drags are not
    // counted.
    EXPECT_EQ (reports.downUps, 3);
    // The first drag at x 60 puts the corner at 50, giving (50 - 5) / 175 = 45 / 175.
    EXPECT_NEAR (reports.values[1].first, 45.0f / 175.0f, 1e-6f);
}

TEST (OrvPadXY, WithoutHandlePictureItStillReports)
{
    auto pad = makePad (false);
    Reports reports;
    reports.attach (*pad);

    // No handle size: the handle's corner is the mouse; span 200 - 15 = 185.
    pad->mouseDown (mouseEvent (*pad, {100, 100}));
    ASSERT_EQ (reports.values.size(), 1u);
    // The corner is the mouse itself at 100: (100 - 5) / 185.
    EXPECT_NEAR (reports.values[0].first, 95.0f / 185.0f, 1e-6f);

    const auto image = paintToImage (*pad);
    // No handle is drawn, so the background shows under the mouse.
    EXPECT_TRUE (sameColour (image.getPixelAt (100, 100), backgroundColour));
}

TEST (OrvPadXY, PadTooSmallForItsMarginsReportsItsMinimum)
{
    // At every size here, margins plus the 20-pixel handle leave no positive travel: 25 - 20 - 5 =
    // 0, and 10 and 0 leave less.
    for (auto size : {juce::Point<int> (10, 10), juce::Point<int> (25, 25), juce::Point<int> (0, 0)})
    {
        OrvPadXY pad (filledImage (10, 10, backgroundColour), filledImage (20, 20, handleColour), 5, 5);
        pad.setSize (size.x, size.y);
        Reports reports;
        reports.attach (pad);

        pad.mouseDown (mouseEvent (pad, {12, 12}));
        ASSERT_EQ (reports.values.size(), 1u);
        // With no travel, the report is the minimum (0, 0).
        EXPECT_EQ (reports.values[0], std::make_pair (0.0f, 0.0f)) << size.toString();
        pad.setValues (0.7f, 0.2f); // no division: stays finite
        // Painting after setting values must still succeed.
        paintToImage (pad);
    }
}
