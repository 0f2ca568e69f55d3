#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A button drawn from a vertical strip of pictures. Latching: frame 0 off, last frame on
// (frame 1 while held when the strip has 3 or more frames); it reports through the
// framework's button listener. Momentary: always 2 frames, up and down; it reports
// through juce::Button::onClick. The press, toggle and click are handled here, not by the
// framework's button mouse handling. Message thread only.
class ImgToggleButton : public juce::ToggleButton
{
public:
    // A latching frame count below 1 is treated as 1; a momentary button uses 2 frames.
    ImgToggleButton (const juce::Image& strip, int numFrames, bool isToggle, bool isReversed);
    ~ImgToggleButton() override;

    std::function<void (const juce::MouseEvent&)> onRightClick;
    // After every release of a button other than the right one has been handled.
    std::function<void (const juce::MouseEvent&)> onMouseUp;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The frame in unreversed numbering, and the frame a paint draws.
    int getCurrentFrame() const noexcept { return currentFrame; }
    int getDrawnFrame() const noexcept { return isReversed ? numFrames - 1 - currentFrame : currentFrame; }
    int getNumFrames() const noexcept { return numFrames; }

private:
    bool isToggle;
    bool isPressed = false;
    bool isReversed;
    juce::Image strip;
    int numFrames;
    int currentFrame = 0;
    int frameWidth = 0;
    int frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImgToggleButton)
};
