#include "ImgVerticalSlider.h"

#include "ControlMath.h"

ImgVerticalSlider::ImgVerticalSlider()
{
    setSliderStyle (juce::Slider::LinearVertical);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (0.0, 1.0, 0.0);
    setSliderSnapsToMousePosition (false);
}

ImgVerticalSlider::~ImgVerticalSlider() = default;

void ImgVerticalSlider::setThumbImage (const juce::Image& image)
{
    if (image.isValid())
    {
        if (image != thumbImage)
            thumbImage = image;

        travel = getHeight() - image.getHeight();
        // A thumb as tall as the fader leaves no travel; the framework still needs a
        // positive number of pixels for the whole range.
        setMouseDragSensitivity (juce::jmax (1, travel));
    }

    repaint();
}

void ImgVerticalSlider::setBackgroundImage (const juce::Image& image)
{
    if (image.isValid() && image != backgroundImage)
        backgroundImage = image;

    repaint();
}

void ImgVerticalSlider::setThumbShadow (const juce::DropShadow& shadow)
{
    shadowEnabled = true;
    thumbShadow = shadow;
    thumbShadow.colour = shadow.colour.withAlpha ((juce::uint8) 255);
    shadowOffsetY = shadow.offset.y;
}

void ImgVerticalSlider::mouseEnter (const juce::MouseEvent& e)
{
    toFront (true);
    juce::Slider::mouseEnter (e);
}

void ImgVerticalSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (isDoubleClickReturnEnabled())
        setValue (getDoubleClickReturnValue(), juce::sendNotificationAsync);
}

int ImgVerticalSlider::getThumbTopForValue (double value) const
{
    const auto p = ControlMath::proportionInRange (value, getMinimum(), getMaximum());
    return ControlMath::truncateToInt (travel - travel * p);
}

void ImgVerticalSlider::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (!thumbImage.isValid())
        return;

    const auto y = getThumbTopForValue (getValue());

    // The framework's blur has no room to work in on tiny pictures and needs a radius.
    const auto shadowFits = thumbImage.getWidth() > 2 && thumbImage.getHeight() > 2 && thumbShadow.radius > 0;

    if (shadowEnabled && shadowFits)
    {
        thumbShadow.offset.y = y + shadowOffsetY;
        thumbShadow.drawForImage (g, thumbImage);
    }

    g.drawImageAt (thumbImage, 0, y);
}

juce::String ImgVerticalSlider::getTextFromValue (double)
{
    return getTextValueSuffix();
}
