#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A frame animation: shows the frame of a vertical strip that a position 0..1 selects.
// Display only. Message thread only.
class ImgAnimation : public juce::Component
{
public:
    // A frame count below 1 is treated as 1.
    ImgAnimation (const juce::Image& strip, int numFrames);
    ~ImgAnimation() override;

    // Frame int((numFrames - 1) x position), limited to the strip.
    void setPosition (float position);

    void paint (juce::Graphics& g) override;

    float getPosition() const noexcept { return position; }
    int getCurrentFrame() const noexcept { return currentFrame; }

private:
    juce::Image strip;
    float position = 0.0f;
    int numFrames;
    int currentFrame = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgAnimation)
};
