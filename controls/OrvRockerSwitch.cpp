/*
 * Draws a toggle button as a two-half rocker and flips it on every release except a right-button
 * one. paintButton lights the half that matches the toggle state and writes that state's text in
 * it. mouseUp flips the state itself, then resets the button's pressed look.
 */
#include "OrvRockerSwitch.h"

OrvRockerSwitch::OrvRockerSwitch (const juce::String& name) : juce::ToggleButton (name)
{
    repaint();
}

OrvRockerSwitch::~OrvRockerSwitch() = default;

void OrvRockerSwitch::setColours (juce::Colour background, juce::Colour newSwitchColour,
                                  juce::Colour newTextColour)
{
    backgroundColour = background;
    switchColour = newSwitchColour;
    textColour = newTextColour;
    repaint();
}

void OrvRockerSwitch::setTexts (const juce::String& newOffText, const juce::String& newOnText)
{
    offText = newOffText;
    onText = newOnText;
}

juce::Path OrvRockerSwitch::getShadowPath() const
{
    juce::Path path;
    path.addRectangle (0.0f, 0.0f, (float) bodyWidth, (float) getHeight());
    return path;
}

juce::Font OrvRockerSwitch::textFont (int height)
{
    // The text is three quarters of the height, at most 15: a height of 12 gives 9, and a height
    // of 30 gives 15.
    return juce::Font (juce::jmin ((float) height * 0.75f, 15.0f));
}

void OrvRockerSwitch::mouseUp (const juce::MouseEvent& e)
{
    // A right-button release leaves the state unchanged.
    if (e.mods.isRightButtonDown())
        return;

    // The framework's release handling is bypassed so that it never clicks on its own;
    // its pressed look is cleared here instead.
    juce::Component::SafePointer<OrvRockerSwitch> safeThis (this);
    setToggleState (!getToggleState(), juce::sendNotification);

    // Listeners told of the change may delete the switch, so its look is reset only if it still
    // exists.
    if (safeThis != nullptr)
        setState (isMouseOver (true) ? juce::Button::buttonOver : juce::Button::buttonNormal);
}

void OrvRockerSwitch::paintButton (juce::Graphics& g, bool, bool)
{
    const auto h = getHeight();
    const auto half = bodyWidth / 2;

    // Half opacity for the whole drawing, overlaps included.
    const auto disabled = !isEnabled();
    if (disabled)
        g.beginTransparencyLayer (0.5f);

    g.setColour (backgroundColour);
    g.fillRect (getLocalBounds());

    g.setColour (switchColour);
    g.drawRect (0, 0, bodyWidth, h, 1);

    const auto on = getToggleState();
    // Each lit half is 40 pixels wide, at x 40 when on and x 0 when off.
    const juce::Rectangle<int> lit (on ? half : 0, 0, half, h);
    g.fillRect (lit);

    g.setColour (textColour);
    g.setFont (textFont (h));
    g.drawText (on ? onText : offText, lit, juce::Justification::centred, true);

    if (disabled)
        g.endTransparencyLayer();
}
