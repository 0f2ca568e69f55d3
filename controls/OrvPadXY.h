#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A two-axis pad: a handle picture dragged over a background picture inside margins.
// x grows to the right and y downwards, each over minValue..maxValue (0..1). The mouse
// holds the handle by its centre. Message thread only.
class OrvPadXY : public juce::Component
{
public:
    OrvPadXY (const juce::Image& background, const juce::Image& handle, int marginX, int marginY);
    ~OrvPadXY() override;

    // Called with both values on every press, drag and release, moved or not.
    std::function<void (float x, float y)> onValuesChanged;
    // Called after a press or a release has moved the handle.
    std::function<void (const juce::MouseEvent&)> onMouseDownUp;

    // Places the handle for the values; reports nothing.
    void setValues (float x, float y);

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    float getValueX() const noexcept { return valueX; }
    float getValueY() const noexcept { return valueY; }
    juce::Point<int> getHandlePosition() const noexcept { return handlePosition; }

private:
    // The handle's travel in pixels along each axis; 0 or less when the pad is too small
    // for its margins and handle.
    float spanX() const;
    float spanY() const;
    void moveHandleToMouse (const juce::MouseEvent& e);

    juce::Image backgroundImage;
    juce::Image handleImage;
    juce::Point<int> handlePosition;
    float minValue = 0.0f;
    float maxValue = 1.0f;
    juce::Rectangle<int> handleBounds;
    float valueX = 0.0f;
    float valueY = 0.0f;
    int marginX;
    int marginY;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvPadXY)
};
