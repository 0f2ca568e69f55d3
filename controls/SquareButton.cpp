#include "SquareButton.h"

SquareButton::SquareButton (const juce::String& name, int mode) : juce::Button (name), clickMode (mode)
{
    if (clickMode == 1)
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

SquareButton::~SquareButton() = default;

void SquareButton::mouseUp (const juce::MouseEvent& e)
{
    // isEnabled() is false as well when any parent is disabled.
    if (!isEnabled() || e.mouseWasDraggedSinceMouseDown())
        return;

    if (clickMode == 0)
        isOn = !isOn;

    // The handler may delete this button (a dialog whose owner reacts by closing
    // everything), so run a copy and look again before repainting.
    const juce::Component::SafePointer<SquareButton> safeThis (this);
    if (const auto handler = onClick)
        handler (e);

    if (safeThis != nullptr)
        repaint();
}

void SquareButton::paintButton (juce::Graphics& g, bool, bool)
{
    const auto width = (float) getWidth();
    const auto height = (float) getHeight();

    g.setColour (juce::Colour (isOn ? 0xFFFAFAFAu : 0xFF404244u));
    g.fillRoundedRectangle (0.0f, 0.0f, width, height, 2.0f);

    g.setFont (juce::Font (juce::jmin (height * 0.6f, 14.0f)));
    if (!isEnabled())
        g.setColour (juce::Colour (0xFF808080u));
    else
        g.setColour (juce::Colour (isOn ? 0xFF000000u : 0xFFFFFFFFu));

    g.drawFittedText (getButtonText(), getLocalBounds(), juce::Justification::centred, 1);
}
