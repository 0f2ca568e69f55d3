#include "MidiKeyboardWithOverlays.h"

MidiKeyboardWithOverlays::MidiKeyboardWithOverlays (juce::MidiKeyboardState& state)
    : juce::MidiKeyboardComponent (state, juce::KeyboardComponentBase::horizontalKeyboard)
{
}

MidiKeyboardWithOverlays::~MidiKeyboardWithOverlays() = default;

void MidiKeyboardWithOverlays::mouseDown (const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        juce::MidiKeyboardComponent::mouseDown (e);
}

void MidiKeyboardWithOverlays::mouseDrag (const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
        juce::MidiKeyboardComponent::mouseDrag (e);
}

void MidiKeyboardWithOverlays::mouseUp (const juce::MouseEvent& e)
{
    if (!e.mods.isRightButtonDown())
    {
        juce::MidiKeyboardComponent::mouseUp (e);
        return;
    }

    if (onRightClick)
        onRightClick (getNoteAndVelocityAtPosition (e.getPosition().toFloat()).note);
}
