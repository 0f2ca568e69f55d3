#include "ImgToggleButton.h"

#include "ControlMath.h"

ImgToggleButton::ImgToggleButton (const juce::Image& stripImage, int frameCount, bool latching, bool reversed)
    : juce::ToggleButton (juce::String()), isToggle (latching), isReversed (reversed), strip (stripImage),
      numFrames (latching ? ControlMath::atLeastOneFrame (frameCount) : 2)
{
    // A key press on a focused momentary button clicks it without latching it on.
    setClickingTogglesState (isToggle);

    if (strip.isValid())
    {
        frameWidth = strip.getWidth();
        frameHeight = strip.getHeight() / numFrames;
        setSize (frameWidth, frameHeight);
    }
}

ImgToggleButton::~ImgToggleButton() = default;

void ImgToggleButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
        return;

    isPressed = true;

    // A two-frame latch has no "held" picture: it only changes on release.
    if (isToggle && numFrames < 3)
        return;

    currentFrame = 1;
    repaint();
}

void ImgToggleButton::mouseUp (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        if (onRightClick)
            onRightClick (e);
        return;
    }

    // The button may be deleted by whoever hears about the click.
    juce::Component::SafePointer<ImgToggleButton> safeThis (this);
    isPressed = false;

    if (isToggle)
    {
        setToggleState (!getToggleState(), juce::sendNotification);
        if (safeThis == nullptr)
            return;
        currentFrame = (numFrames - 1) * (getToggleState() ? 1 : 0);
    }
    else
    {
        currentFrame = 0;
        if (onClick)
            onClick();
        if (safeThis == nullptr)
            return;
    }

    if (onMouseUp)
        onMouseUp (e);

    if (safeThis != nullptr)
        repaint();
}

void ImgToggleButton::paint (juce::Graphics& g)
{
    // A state set from outside without notification shows at the next paint.
    if (isToggle && !isPressed)
        currentFrame = (numFrames - 1) * (getToggleState() ? 1 : 0);

    ControlMath::drawStripFrame (g, strip, getDrawnFrame(), frameWidth, frameHeight, getLocalBounds());
}
