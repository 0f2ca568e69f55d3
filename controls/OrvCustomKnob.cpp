/*
 * A rotary slider that is also its own look-and-feel, so the framework paints it by calling
 * drawRotarySlider on this same object. The disc, ring, notch and label colours are stored in and
 * read from the look-and-feel base, apart from the component's own colour table. The constructor
 * sets the drag style and default colours before installing itself as the look-and-feel.
 */
#include "OrvCustomKnob.h"

OrvCustomKnob::OrvCustomKnob (const juce::String& name) : juce::Slider (name)
{
    setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    // A drag of 256 pixels, horizontal or vertical, covers the whole value range.
    setMouseDragSensitivity (256);

    // These colours go into the look-and-feel base, not the component, so setKnobColour,
    // getKnobColour and drawRotarySlider all see them.
    juce::LookAndFeel_V4::setColour (juce::Slider::backgroundColourId, juce::Colour (0xff404040));
    juce::LookAndFeel_V4::setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff606060));
    juce::LookAndFeel_V4::setColour (juce::Slider::thumbColourId, juce::Colour (0xffabab2a));

    setLookAndFeel (this);
}

OrvCustomKnob::~OrvCustomKnob()
{
    // The component must let go of its look-and-feel part before that part is destroyed.
    setLookAndFeel (nullptr);
}

void OrvCustomKnob::setKnobColour (int colourId, juce::Colour colour)
{
    juce::LookAndFeel_V4::setColour (colourId, colour);
    repaint();
}

juce::Colour OrvCustomKnob::getKnobColour (int colourId) const
{
    return juce::LookAndFeel_V4::findColour (colourId);
}

void OrvCustomKnob::setInnerLabel (const juce::String& text)
{
    innerLabel = text;
}

juce::Path OrvCustomKnob::getShadowPath() const
{
    const auto width = getWidth();
    const auto height = getHeight();
    // This uses the same sizing as drawRotarySlider but with integer halves. For example, 100 x 60
    // gives a radius of min(30, 50) - 4 = 26 and a centre of (50, 30). At 8 pixels or less across,
    // the radius is zero or below and the path stays empty.
    const auto radius = (float) juce::jmin (height / 2, width / 2) - 4.0f;
    const auto centreX = (float) (width / 2);
    const auto centreY = (float) (height / 2);

    juce::Path path;
    if (radius > 0.0f)
        path.addEllipse (centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius);
    return path;
}

void OrvCustomKnob::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                      float sliderPosProportional, float rotaryStartAngle,
                                      float rotaryEndAngle, juce::Slider&)
{
    const auto radius = (float) juce::jmin (height / 2, width / 2) - 4.0f;
    if (radius <= 0.0f)
        return; // too small to draw a knob at all

    const auto centreX = (float) x + (float) width * 0.5f;
    const auto centreY = (float) y + (float) height * 0.5f;
    // The angle is linear between the two ends. For example, a start of -2.5, an end of 2.5 and a
    // proportion of 0.25 give -1.25 radians.
    const auto angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const juce::Rectangle<float> disc (centreX - radius, centreY - radius, 2.0f * radius, 2.0f * radius);

    g.setColour (juce::LookAndFeel_V4::findColour (juce::Slider::backgroundColourId));
    g.fillEllipse (disc);

    // The label is painted before the ring and the notch, so both of them cover it. Text too long
    // for the disc's square is cut short with an ellipsis.
    if (innerLabel.isNotEmpty())
    {
        g.setColour (juce::LookAndFeel_V4::findColour (juce::Slider::textBoxTextColourId));
        g.setFont (innerLabelFont());
        g.drawText (innerLabel,
                    juce::Rectangle<int> ((int) (centreX - radius), (int) (centreY - radius),
                                          (int) (2.0f * radius), (int) (2.0f * radius)),
                    juce::Justification::centred, true);
    }

    g.setColour (juce::LookAndFeel_V4::findColour (juce::Slider::textBoxOutlineColourId));
    g.drawEllipse (disc, 1.0f);

    // The notch: 3 px wide, from the rim inwards over 30 % of the radius; angle 0 points
    // up and angles grow clockwise.
    juce::Path notch;
    notch.addRectangle (-1.5f, -radius, 3.0f, 0.3f * radius);
    g.setColour (juce::LookAndFeel_V4::findColour (juce::Slider::thumbColourId));
    g.fillPath (notch, juce::AffineTransform::rotation (angle).translated (centreX, centreY));
}
