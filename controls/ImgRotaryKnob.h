#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn from a vertical strip of pictures, one frame per position.
// Reports through the framework's slider listener. Message thread only.
class ImgRotaryKnob : public juce::Slider
{
public:
    // A frame count below 1 is treated as 1.
    ImgRotaryKnob (const juce::Image& strip, int numFrames);
    ~ImgRotaryKnob() override;

    void paint (juce::Graphics& g) override;
    // The owner keeps the display text in the suffix; the value itself is never formatted.
    juce::String getTextFromValue (double value) override;

    // The frame the value selects: int(p x (numFrames - 1)), p the position in the range.
    int getFrameForValue (double value) const;
    int getCurrentFrame() const noexcept { return currentFrame; }
    int getNumFrames() const noexcept { return numFrames; }

private:
    juce::Image strip;
    int numFrames;
    int currentFrame = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgRotaryKnob)
};
