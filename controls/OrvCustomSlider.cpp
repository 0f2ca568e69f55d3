/*
 * A linear slider that paints its own track and thumb and can decide, per gesture, whether a drag
 * is horizontal before the base slider is allowed to move. mouseDrag keeps a small state that goes
 * from undecided to vertical or horizontal once the pointer leaves a 2-pixel dead zone, and
 * mouseUp resets it. paint places the thumb through getThumbXForValue.
 */
#include "OrvCustomSlider.h"

#include "ControlMath.h"

OrvCustomSlider::OrvCustomSlider (int trackWidth, int height, bool lockAxis)
    : lockDragAxis (lockAxis), width (trackWidth), thumbWidth (height - 4)
{
    setSize (trackWidth, height);
    repaint();
    setSliderStyle (juce::Slider::LinearHorizontal);
    setSliderSnapsToMousePosition (false);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setScrollWheelEnabled (false);
    setColour (juce::Slider::textBoxOutlineColourId, juce::Colours::transparentBlack);
    setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::transparentBlack);
}

OrvCustomSlider::~OrvCustomSlider() = default;

void OrvCustomSlider::setSliderColour (juce::Colour newColour)
{
    colour = newColour;
    repaint();
}

float OrvCustomSlider::getThumbXForValue (double value) const
{
    const auto p = (float) ControlMath::proportionInRange (value, getMinimum(), getMaximum());
    // For example, width 200 and height 24 give a 20-pixel thumb. p = 0 puts it at 2, p = 1 at 178
    // with its right edge at 198, and p = 0.5 at 90.
    return (float) (width - thumbWidth - 4) * p + 2.0f;
}

void OrvCustomSlider::paint (juce::Graphics& g)
{
    constexpr auto corner = 5.0f;
    const auto h = (float) getHeight();
    const auto w = (float) width;

    g.setColour (getTrackColour());
    g.fillRoundedRectangle (0.0f, 0.0f, w, h, corner);

    g.setColour (colour);
    g.fillRoundedRectangle (getThumbXForValue (getValue()), 2.0f, (float) thumbWidth, h - 4.0f, corner);

    // The 1-pixel outline lies just inside the track, so it is drawn whole and crisp
    // rather than half cut off by the component's edge.
    g.drawRoundedRectangle (0.5f, 0.5f, w - 1.0f, h - 1.0f, corner, 1.0f);
}

void OrvCustomSlider::mouseDrag (const juce::MouseEvent& e)
{
    if (lockDragAxis)
    {
        if (axisState == vertical)
            return; // the gesture belongs to the page around the slider

        if (axisState == undecided)
        {
            const auto dy = juce::roundToInt (e.position.y - e.mouseDownPosition.y);
            // The vertical test runs first, so a move past the threshold on both axes at once
            // counts as vertical.
            if (std::abs (dy) > dragThreshold)
            {
                axisState = vertical;
                return;
            }

            const auto dx = juce::roundToInt (e.position.x - e.mouseDownPosition.x);
            if (std::abs (dx) <= dragThreshold)
                return; // still undecided

            // Keep an enclosing viewport from scrolling while the slider moves.
            setViewportIgnoreDragFlag (true);
            axisState = horizontal;
        }
    }

    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void OrvCustomSlider::mouseUp (const juce::MouseEvent& e)
{
    if (lockDragAxis)
    {
        // This runs at the end of every gesture, decided or not, so the next gesture starts
        // undecided and an enclosing viewport may scroll again.
        setViewportIgnoreDragFlag (false);
        axisState = undecided;
    }

    juce::Slider::mouseUp (e);
}
