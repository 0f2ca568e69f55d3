#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical fader: a thumb picture moved over an optional background picture.
// The minimum puts the thumb at the bottom. Reports through the framework's slider
// listener. Message thread only.
class ImgVerticalSlider : public juce::Slider
{
public:
    ImgVerticalSlider();
    ~ImgVerticalSlider() override;

    // Set the bounds first: the thumb's travel is measured against the current height.
    void setThumbImage (const juce::Image& image);
    void setBackgroundImage (const juce::Image& image);
    // The shadow's colour is used fully opaque; only its offset's y is kept.
    void setThumbShadow (const juce::DropShadow& shadow);

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseDoubleClick (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    juce::String getTextFromValue (double value) override;

    // Top edge of the thumb for a value: int(travel - travel x p).
    int getThumbTopForValue (double value) const;
    int getTravel() const noexcept { return travel; }

private:
    juce::Image thumbImage;
    juce::Image backgroundImage;
    int travel = 0;
    juce::DropShadow thumbShadow;
    bool shadowEnabled = false;
    int shadowOffsetY = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgVerticalSlider)
};
