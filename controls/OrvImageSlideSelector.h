#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A carousel over a horizontal strip of equal slides: one slide shows at a time, the
// mouse swipes the strip, and 200 ms after the view comes to rest it glides to the
// nearest whole slide. User gestures are reported; moves from outside are not.
// Message thread only.
class OrvImageSlideSelector : public juce::Viewport, private juce::Timer
{
public:
    // A slide count below 1 is treated as 1. Without a valid strip the selector is an
    // empty viewport that never reports.
    OrvImageSlideSelector (const juce::Image& strip, int numSlides);
    ~OrvImageSlideSelector() override;

    // Called with the new slide index after a user gesture.
    std::function<void (int)> onSlideChanged;

    // Shows the edge arrows in this colour. No repaint.
    void setArrowColour (juce::Colour colour);

    // Moves to slide int((numSlides - 1) x value) with the snap animation, without
    // reporting it.
    void setValue (float value);
    // The current slide as a value 0..1: index / (numSlides - 1), and 0 with one slide.
    float getValue() const noexcept;

    int getCurrentIndex() const noexcept { return currentIndex; }
    int getNumSlides() const noexcept { return numSlides; }
    bool isSnapPending() const noexcept { return isTimerRunning(); }

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    void visibleAreaChanged (const juce::Rectangle<int>& newVisibleArea) override;

    // The snap; public so that its owner (and a test) can run it at once.
    void timerCallback() override;

    static constexpr int snapDelayMs = 200;
    static constexpr int snapAnimationMs = 200;

private:
    int currentIndex = 0;
    int numSlides;
    int slideWidth = 0;
    int slideHeight = 0;
    bool userDragged = true;
    bool showArrows = false;
    juce::Colour arrowColour{0xffffffff};
    juce::ImageComponent content;
    juce::ComponentAnimator animator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvImageSlideSelector)
};
