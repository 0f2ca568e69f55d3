/*
 * Checks the image-strip toggle button in its latching and momentary forms: the size it gives
 * itself, the frame it draws for each press and state, how many clicks and callbacks it sends, its
 * right-click handling, and how it scales a frame. drawnColour paints the button and samples its
 * centre, which tells which palette frame is shown. The tests press and release by calling the
 * mouse handlers directly.
 */
#include "common/GuiTestSupport.h"
#include "ImgToggleButton.h"

using namespace velmora::test;

namespace
{
constexpr int frameSize = 10;
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;

// Counts listener click notifications so they can be compared with the onClick calls.
struct Clicks : public juce::Button::Listener
{
    void buttonClicked (juce::Button*) override { ++clicked; }
    int clicked = 0;
};

juce::Colour drawnColour (ImgToggleButton& button)
{
    return paintToImage (button).getPixelAt (button.getWidth() / 2, button.getHeight() / 2);
}
} // namespace

TEST (ImgToggleButton, SizesItselfToOneFrame)
{
    // The strip is 12 wide and each frame 7 high; the constructor alone gives the button that
    // size, with no setSize call.
    ImgToggleButton latching (colourStrip (framePalette (3), 12, 7), 3, true, false);
    EXPECT_EQ (latching.getBounds(), juce::Rectangle<int> (0, 0, 12, 7));

    ImgToggleButton momentary (colourStrip (framePalette (2), 12, 7), 2, false, false);
    EXPECT_EQ (momentary.getBounds(), juce::Rectangle<int> (0, 0, 12, 7));

    ImgToggleButton withoutImage ({}, 2, true, false);
    // With no image there is no frame to size to, so the bounds stay empty.
    EXPECT_TRUE (withoutImage.getBounds().isEmpty());
}

TEST (ImgToggleButton, MomentaryShowsDownWhilePressedAndClicksOncePerRelease)
{
    const auto palette = framePalette (2);
    // Whatever count is given, a momentary strip has two frames.
    ImgToggleButton button (colourStrip (palette, frameSize, frameSize), 7, false, false);
    // A frame count of 7 is cut to 2 for a momentary button, and the height stays that of one
    // frame.
    EXPECT_EQ (button.getNumFrames(), 2);
    EXPECT_EQ (button.getHeight(), frameSize);

    int clicks = 0, mouseUps = 0;
    button.onClick = [&] { ++clicks; };
    button.onMouseUp = [&] (const juce::MouseEvent&) { ++mouseUps; };

    EXPECT_TRUE (sameColour (drawnColour (button), palette[0]));
    // The pressed frame 1 shows while the button is held, and the click comes only on release.
    button.mouseDown (mouseEvent (button, {5, 5}, left));
    EXPECT_TRUE (sameColour (drawnColour (button), palette[1]));
    EXPECT_EQ (clicks, 0);

    // Released outside after a drag: still a release of this button.
    button.mouseUp (mouseEvent (button, {50, 50}, left, {5, 5}, true));
    EXPECT_TRUE (sameColour (drawnColour (button), palette[0]));
    EXPECT_EQ (clicks, 1);
    EXPECT_EQ (mouseUps, 1);
    // A momentary button never latches, so its toggle state stays off after the click.
    EXPECT_FALSE (button.getToggleState());
}

TEST (ImgToggleButton, LatchingFramesWhileHeldAndAfterRelease)
{
    struct Case
    {
        int numFrames;
        bool reversed;
        int heldFrame;     // drawn while the first press is held (state off)
        int onFrame;       // drawn after that release
        int offFrameAgain; // drawn after the second release
    };
    // For an unreversed strip of n frames, off is frame 0, held-while-off is frame 1 when n > 2
    // (frame 0 when n is 2), and on is frame n - 1. A reversed strip reads from the other end, so
    // frame k becomes n - 1 - k: with four frames, held is 2, on is 0 and off is 3.
    const Case cases[] = {
        {2, false, 0, 1, 0}, // two frames: nothing while held
        {2, true, 1, 0, 1},  // reversed: frame 1 off, frame 0 on
        {3, false, 1, 2, 0}, {4, false, 1, 3, 0},
        {4, true, 2, 0, 3},  {0, false, 0, 0, 0}, // no frame count: a single frame
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("frames " + std::to_string (c.numFrames) + (c.reversed ? " reversed" : ""));
        const auto palette = framePalette (std::max (1, c.numFrames));
        ImgToggleButton button (colourStrip (palette, frameSize, frameSize), c.numFrames, true, c.reversed);
        Clicks listener;
        button.addListener (&listener);
        int onClickCalls = 0;
        button.onClick = [&] { ++onClickCalls; };

        button.mouseDown (mouseEvent (button, {5, 5}, left));
        EXPECT_TRUE (sameColour (drawnColour (button), palette[(size_t) c.heldFrame]));
        button.mouseUp (mouseEvent (button, {5, 5}, left));
        EXPECT_TRUE (button.getToggleState());
        EXPECT_TRUE (sameColour (drawnColour (button), palette[(size_t) c.onFrame]));
        EXPECT_TRUE (sameColour (drawnColour (button), palette[(size_t) c.onFrame])); // every repaint

        button.mouseDown (mouseEvent (button, {5, 5}, left));
        button.mouseUp (mouseEvent (button, {5, 5}, left));
        EXPECT_FALSE (button.getToggleState());
        EXPECT_TRUE (sameColour (drawnColour (button), palette[(size_t) c.offFrameAgain]));

        // Both releases reach the listener and onClick, once each.
        EXPECT_EQ (listener.clicked, 2);
        EXPECT_EQ (onClickCalls, 2);
        button.removeListener (&listener);
    }
}

TEST (ImgToggleButton, StateSetWithoutNotificationShowsAtTheNextPaint)
{
    const auto palette = framePalette (3);
    ImgToggleButton button (colourStrip (palette, frameSize, frameSize), 3, true, false);
    Clicks listener;
    button.addListener (&listener);

    // Without a notification no click is sent, yet the next paint already shows the on frame,
    // which is 2 in a three-frame strip.
    button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (sameColour (drawnColour (button), palette[2]));
    EXPECT_EQ (listener.clicked, 0);
    button.removeListener (&listener);
}

TEST (ImgToggleButton, RightClickOnlyCallsOnRightClick)
{
    for (bool latching : {true, false})
    {
        const auto palette = framePalette (3);
        ImgToggleButton button (colourStrip (palette, frameSize, frameSize), 3, latching, false);
        int rightClicks = 0, clicks = 0, mouseUps = 0;
        button.onRightClick = [&] (const juce::MouseEvent&) { ++rightClicks; };
        button.onClick = [&] { ++clicks; };
        button.onMouseUp = [&] (const juce::MouseEvent&) { ++mouseUps; };

        // A right press shows no pressed frame; frame 0 stays.
        button.mouseDown (mouseEvent (button, {5, 5}, right));
        EXPECT_TRUE (sameColour (drawnColour (button), palette[0]));
        button.mouseUp (mouseEvent (button, {5, 5}, right));

        // For both latching and momentary buttons, the right release calls only onRightClick: not
        // onClick, not onMouseUp, and the state is unchanged.
        EXPECT_EQ (rightClicks, 1);
        EXPECT_EQ (clicks, 0);
        EXPECT_EQ (mouseUps, 0);
        EXPECT_FALSE (button.getToggleState());
    }
}

TEST (ImgToggleButton, FrameIsScaledToTheWholeComponent)
{
    const auto palette = framePalette (2);
    // A 4 x 4 frame on a 40 x 20 button. Pixels near opposite corners that both show the on frame
    // mean the frame is stretched over the whole component.
    ImgToggleButton button (colourStrip (palette, 4, 4), 2, true, false);
    button.setSize (40, 20);
    button.setToggleState (true, juce::dontSendNotification);

    const auto image = paintToImage (button);
    EXPECT_TRUE (sameColour (image.getPixelAt (2, 2), palette[1]));
    EXPECT_TRUE (sameColour (image.getPixelAt (37, 17), palette[1]));
}
