#include "SingleFrameImgButton.h"

SingleFrameImgButton::SingleFrameImgButton (const juce::Image& picture, float drawingOpacity)
    : image (picture), opacity (drawingOpacity)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SingleFrameImgButton::~SingleFrameImgButton() = default;

void SingleFrameImgButton::mouseUp (const juce::MouseEvent& e)
{
    if (!e.mouseWasDraggedSinceMouseDown() && onClick)
        onClick();
}

void SingleFrameImgButton::paint (juce::Graphics& g)
{
    if (!image.isValid())
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImage (image, 0, 0, getWidth(), getHeight(), 0, 0, image.getWidth(), image.getHeight());
}
