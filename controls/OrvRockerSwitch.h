#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A two-position rocker: an 80-pixel body whose left half lights with "OFF" when off and
// whose right half lights with "ON" when on. Any release but the right button's toggles
// it and informs the button listeners. Message thread only.
class OrvRockerSwitch : public juce::ToggleButton
{
public:
    // `name` becomes the button text.
    explicit OrvRockerSwitch (const juce::String& name);
    ~OrvRockerSwitch() override;

    void setColours (juce::Colour background, juce::Colour switchColour, juce::Colour textColour);
    // Does not repaint.
    void setTexts (const juce::String& offText, const juce::String& onText);

    // The switch body (0, 0, 80, height).
    juce::Path getShadowPath() const;

    // The font the lit half's text uses at a given component height.
    static juce::Font textFont (int height);

    static constexpr int bodyWidth = 80;

    void mouseUp (const juce::MouseEvent& e) override;
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    juce::String offText{"OFF"};
    juce::String onText{"ON"};
    juce::Colour backgroundColour{juce::Colours::transparentBlack};
    juce::Colour switchColour{0xffa0a0a0};
    juce::Colour textColour{0xff000000};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvRockerSwitch)
};
