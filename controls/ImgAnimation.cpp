#include "ImgAnimation.h"

#include "ControlMath.h"

ImgAnimation::ImgAnimation (const juce::Image& stripImage, int frameCount)
    : strip (stripImage), numFrames (ControlMath::atLeastOneFrame (frameCount))
{
    if (strip.isValid())
    {
        frameWidth = strip.getWidth();
        frameHeight = strip.getHeight() / numFrames;
    }
}

ImgAnimation::~ImgAnimation() = default;

void ImgAnimation::setPosition (float newPosition)
{
    position = newPosition;

    // Limited in floating point first, so that no position can overflow the conversion.
    const auto lastFrame = (float) (numFrames - 1);
    const auto frame = lastFrame * newPosition;
    currentFrame = std::isnan (frame) ? 0 : (int) juce::jlimit (0.0f, lastFrame, frame);

    if (numFrames >= 2)
        repaint();
}

void ImgAnimation::paint (juce::Graphics& g)
{
    if (!strip.isValid())
    {
        g.fillAll (juce::Colours::black);
        return;
    }

    ControlMath::drawStripFrame (g, strip, currentFrame, frameWidth, frameHeight,
                                 {0, 0, frameWidth, frameHeight});
}
