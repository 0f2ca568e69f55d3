/*
 * Maps a dragged handle's pixel position to two values and back. setValues turns values into a
 * handle position through spanX and spanY. moveHandleToMouse clamps the handle to the margins,
 * derives the values from its position with the same spans and reports them. Press and release
 * both go through mouseDown, so each one reports the values first and then calls onMouseDownUp.
 */
#include "OrvPadXY.h"

#include "ControlMath.h"

OrvPadXY::OrvPadXY (const juce::Image& background, const juce::Image& handle, int marginXPixels,
                    int marginYPixels)
    : backgroundImage (background), handleImage (handle), marginX (marginXPixels), marginY (marginYPixels)
{
    // With no size yet this leaves the handle at the margins.
    setValues (0.0f, 0.0f);

    // The handle picture's bounds give the offsets used to hold the handle by its centre; an
    // invalid picture leaves them empty.
    if (handleImage.isValid())
        handleBounds = handleImage.getBounds();
}

OrvPadXY::~OrvPadXY() = default;

float OrvPadXY::spanX() const
{
    return (float) (getWidth() - 2 * marginX - handleBounds.getWidth() / 2 - handleBounds.getX()) -
           (float) marginX;
}

float OrvPadXY::spanY() const
{
    return (float) (getHeight() - 2 * marginY - handleBounds.getHeight() / 2 - handleBounds.getY()) -
           (float) marginY;
}

void OrvPadXY::setValues (float x, float y)
{
    valueX = x;
    valueY = y;

    const auto range = maxValue - minValue;
    // With a span of 100, x = 0.5 and marginX 10, the handle lands at 100 x 0.5 + 10 = 60.
    handlePosition.x = ControlMath::truncateToInt (spanX() * (x - minValue) / range + (float) marginX);
    handlePosition.y = ControlMath::truncateToInt (spanY() * (y - minValue) / range + (float) marginY);
    repaint();
}

void OrvPadXY::moveHandleToMouse (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    const auto limit = [] (int v, int lowest, int highest)
    { return v < lowest ? lowest : (v > highest ? highest : v); };

    // The handle's top-left follows the mouse minus half the handle, kept between the margin and
    // the far end of the span.
    handlePosition.x = limit (position.x - handleBounds.getWidth() / 2 - handleBounds.getX(), marginX,
                              getWidth() - handleBounds.getWidth() / 2 - handleBounds.getX() - 2 * marginX);
    handlePosition.y = limit (position.y - handleBounds.getY() - handleBounds.getHeight() / 2, marginY,
                              getHeight() - 2 * marginY - handleBounds.getY() - handleBounds.getHeight() / 2);
    repaint();

    // A pad with no room to travel reports its minimum.
    const auto range = maxValue - minValue;
    const auto sx = spanX();
    const auto sy = spanY();
    // This is the inverse of setValues: a handle at 60 with margin 10 and span 100 gives (60 - 10)
    // / 100 = 0.5.
    valueX = sx > 0.0f ? (float) (handlePosition.x - marginX) * range / sx + minValue : minValue;
    valueY = sy > 0.0f ? (float) (handlePosition.y - marginY) * range / sy + minValue : minValue;

    if (onValuesChanged)
        onValuesChanged (valueX, valueY);
}

void OrvPadXY::mouseDown (const juce::MouseEvent& e)
{
    juce::Component::SafePointer<OrvPadXY> safeThis (this);
    moveHandleToMouse (e);

    // onValuesChanged may have deleted the pad, so the safe pointer guards the second callback.
    if (safeThis != nullptr && onMouseDownUp)
        onMouseDownUp (e);
}

void OrvPadXY::mouseDrag (const juce::MouseEvent& e)
{
    moveHandleToMouse (e);
}

void OrvPadXY::mouseUp (const juce::MouseEvent& e)
{
    // A release runs the same steps as a press.
    mouseDown (e);
}

void OrvPadXY::paint (juce::Graphics& g)
{
    if (backgroundImage.isValid())
        g.drawImageAt (backgroundImage, 0, 0);

    if (handleImage.isValid())
        g.drawImageAt (handleImage, handlePosition.x, handlePosition.y);
}
