#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A flat push button with square corners: the buttons of the dialog window. It takes
// over the release handling itself, so juce::Button's own click callback, listeners
// and toggle state stay unused; owners listen to onClick.
class SquareButton : public juce::Button
{
public:
    // clickMode 1: plain push button; 0: every click flips isOn.
    SquareButton (const juce::String& name, int clickMode);
    ~SquareButton() override;

    // Called on a completed click with the release event. Hides juce::Button::onClick
    // on purpose: the owner gets the event, not a bare notification.
    std::function<void (const juce::MouseEvent&)> onClick;

    int getClickMode() const noexcept { return clickMode; }

    bool isOn = false;

    void mouseUp (const juce::MouseEvent& e) override;

protected:
    void paintButton (juce::Graphics& g, bool shouldDrawButtonAsHighlighted,
                      bool shouldDrawButtonAsDown) override;

private:
    int clickMode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SquareButton)
};
