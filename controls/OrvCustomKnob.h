#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat round knob: a disc, a thin ring, a pointer notch and an optional short label in
// the middle. The knob is its own look-and-feel; its colours live there, not on the
// component (use setKnobColour). Reports through the framework's slider listener.
// Message thread only.
class OrvCustomKnob : public juce::Slider, public juce::LookAndFeel_V4
{
public:
    explicit OrvCustomKnob (const juce::String& name);
    ~OrvCustomKnob() override;

    // Called on the knob, these mean the component's colours (text box and the like);
    // the disc, ring, notch and label colours are the look-and-feel part's.
    using juce::Slider::findColour;
    using juce::Slider::isColourSpecified;
    using juce::Slider::setColour;

    // Colour ids: Slider::backgroundColourId (disc), Slider::textBoxOutlineColourId (ring),
    // Slider::thumbColourId (notch), Slider::textBoxTextColourId (inner label).
    void setKnobColour (int colourId, juce::Colour colour);
    juce::Colour getKnobColour (int colourId) const;

    // Does not repaint: set it before the knob is shown.
    void setInnerLabel (const juce::String& text);
    const juce::String& getInnerLabel() const noexcept { return innerLabel; }

    // The disc as painted without a text box, centred on the integer middle.
    juce::Path getShadowPath() const;

    // The font of the inner label.
    static juce::Font innerLabelFont() { return juce::Font (12.0f); }

    void drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider& slider) override;

private:
    juce::String innerLabel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvCustomKnob)
};
