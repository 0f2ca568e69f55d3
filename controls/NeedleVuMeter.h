#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A needle meter: a background picture with a needle frame from a vertical strip on top.
// Display only. Message thread only.
class NeedleVuMeter : public juce::Component
{
public:
    // A frame count below 1 is treated as 1.
    NeedleVuMeter (const juce::Image& background, const juce::Image& needleStrip, int numFrames);
    ~NeedleVuMeter() override;

    // Frame int((numFrames - 1) x value). Not limited to the strip: a value beyond the
    // range selects no frame and the needle disappears.
    void setValue (float value);

    void paint (juce::Graphics& g) override;

    int getCurrentFrame() const noexcept { return currentFrame; }

private:
    juce::Image backgroundImage;
    juce::Image needleStrip;
    int numFrames;
    int currentFrame = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NeedleVuMeter)
};
