#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A flat horizontal slider: a rounded track in a darkened shade of its colour with a
// rounded thumb that keeps a 2-pixel margin inside it. With the drag axis locked, each
// gesture first decides its direction, so that a vertical swipe scrolls an enclosing page
// instead of moving the slider. Reports through the framework's slider listener.
// Message thread only.
class OrvCustomSlider : public juce::Slider
{
public:
    // Sizes itself to width x height; the thumb is height - 4 wide.
    OrvCustomSlider (int width, int height, bool lockDragAxis);
    ~OrvCustomSlider() override;

    void setSliderColour (juce::Colour newColour);
    juce::Colour getSliderColour() const noexcept { return colour; }
    // The track: the slider colour darkened twice by 1.0.
    juce::Colour getTrackColour() const { return colour.darker (1.0f).darker (1.0f); }

    // Left edge of the thumb for a value: (width - thumbWidth - 4) x p + 2.
    float getThumbXForValue (double value) const;
    int getThumbWidth() const noexcept { return thumbWidth; }

    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    enum AxisState
    {
        undecided = 0,
        vertical = 1,
        horizontal = 2
    };

    int dragThreshold = 2;
    bool lockDragAxis;
    juce::Colour colour{0xffa0a0a0};
    int width;
    int thumbWidth;
    int axisState = undecided;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvCustomSlider)
};
