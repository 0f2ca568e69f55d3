#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A button made of one picture scaled to its bounds. Any mouse button clicks, unless the
// mouse was dragged. Message thread only.
class SingleFrameImgButton : public juce::Component
{
public:
    SingleFrameImgButton (const juce::Image& image, float opacity);
    ~SingleFrameImgButton() override;

    std::function<void()> onClick;

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    juce::Image image;
    float opacity;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SingleFrameImgButton)
};
