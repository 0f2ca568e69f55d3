/*
 * Exercises the one-image button through direct mouseUp calls and painted images. A release of any
 * mouse button fires onClick unless the event is a drag, and painting stretches the picture over
 * the bounds at the opacity passed to the constructor.
 */
#include "common/GuiTestSupport.h"
#include "SingleFrameImgButton.h"

using namespace velmora::test;

TEST (SingleFrameImgButton, AnyButtonClicksUnlessDragged)
{
    SingleFrameImgButton button (filledImage (4, 4, juce::Colours::red), 1.0f);
    button.setSize (20, 20);
    int clicks = 0;
    button.onClick = [&] { ++clicks; };

    button.mouseUp (mouseEvent (button, {5, 5}, juce::ModifierKeys::leftButtonModifier));
    button.mouseUp (mouseEvent (button, {5, 5}, juce::ModifierKeys::rightButtonModifier));
    button.mouseUp (mouseEvent (button, {5, 5}, juce::ModifierKeys::middleButtonModifier));
    EXPECT_EQ (clicks, 3);

    // This release at 15,5 follows a press at 5,5 with the drag flag set, so it counts as a drag
    // and adds no click.
    button.mouseUp (mouseEvent (button, {15, 5}, juce::ModifierKeys::leftButtonModifier, {5, 5}, true));
    EXPECT_EQ (clicks, 3);

    // Built with an empty image and no onClick, the button must simply return from the release.
    SingleFrameImgButton unset ({}, 1.0f);
    unset.mouseUp (mouseEvent (unset, {1, 1})); // no callback: nothing happens
}

TEST (SingleFrameImgButton, PictureIsScaledToTheBoundsAtItsOpacity)
{
    SingleFrameImgButton button (filledImage (4, 4, juce::Colours::red), 0.5f);
    button.setSize (40, 20);

    const auto image = paintToImage (button);
    for (auto point : {juce::Point<int> (1, 1), juce::Point<int> (38, 18), juce::Point<int> (20, 10)})
    {
        const auto pixel = image.getPixelAt (point.x, point.y);
        // A 4 x 4 red picture stretched to 40 x 20 at opacity 0.5 gives alpha near 0.5 x 255 =
        // 127.5, and no green, at the corners and at the centre.
        EXPECT_NEAR (pixel.getAlpha(), 128, 2) << point.toString();
        EXPECT_EQ (pixel.getGreen(), 0);
    }

    EXPECT_TRUE (button.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    SingleFrameImgButton empty ({}, 1.0f);
    empty.setSize (10, 10);
    EXPECT_EQ (paintToImage (empty).getPixelAt (5, 5).getAlpha(), 0);
}
