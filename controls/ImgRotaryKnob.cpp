#include "ImgRotaryKnob.h"

#include "ControlMath.h"

ImgRotaryKnob::ImgRotaryKnob (const juce::Image& stripImage, int frameCount)
    : strip (stripImage), numFrames (ControlMath::atLeastOneFrame (frameCount))
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.0);
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (128);

    if (strip.isValid())
    {
        frameWidth = strip.getWidth();
        frameHeight = strip.getHeight() / numFrames;
    }
}

ImgRotaryKnob::~ImgRotaryKnob() = default;

int ImgRotaryKnob::getFrameForValue (double value) const
{
    const auto p =
        juce::jlimit (0.0, 1.0, ControlMath::proportionInRange (value, getMinimum(), getMaximum()));
    return ControlMath::truncateToInt (p * (numFrames - 1));
}

void ImgRotaryKnob::paint (juce::Graphics& g)
{
    if (!isEnabled())
        g.setOpacity (0.2f);

    currentFrame = getFrameForValue (getValue());
    ControlMath::drawStripFrame (g, strip, currentFrame, frameWidth, frameHeight,
                                 {0, 0, frameWidth, frameHeight});
}

juce::String ImgRotaryKnob::getTextFromValue (double)
{
    return getTextValueSuffix();
}
