#include "NeedleVuMeter.h"

#include "ControlMath.h"

NeedleVuMeter::NeedleVuMeter (const juce::Image& background, const juce::Image& strip, int frameCount)
    : backgroundImage (background), needleStrip (strip), numFrames (ControlMath::atLeastOneFrame (frameCount))
{
    if (needleStrip.isValid())
    {
        frameWidth = needleStrip.getWidth();
        frameHeight = needleStrip.getHeight() / numFrames;
    }
}

NeedleVuMeter::~NeedleVuMeter() = default;

void NeedleVuMeter::setValue (float value)
{
    // Out-of-range values keep selecting "no frame", but are first brought within a span
    // that the conversion to int can hold; a value that is not a number shows no needle.
    const auto frame = (float) (numFrames - 1) * value;
    currentFrame = std::isnan (frame) ? -1 : (int) juce::jlimit (-1.0f, (float) numFrames, frame);
    repaint();
}

void NeedleVuMeter::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    ControlMath::drawStripFrame (g, needleStrip, currentFrame, frameWidth, frameHeight,
                                 {0, 0, frameWidth, frameHeight});
}
