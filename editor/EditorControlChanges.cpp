// Every user change of a control, told apart by the control's ID: the editor's commands
// first, then the sound parameters.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "ParameterText.h"
#include "VelmoraAudioProcessor.h"

namespace
{
constexpr int bubbleLifeMs = 1000;

// A press in progress ends the gesture of the change it makes at its release.
bool mouseButtonHeld()
{
    return juce::Desktop::getInstance().getNumDraggingMouseSources() > 0;
}
} // namespace

// The order matters: "btn_Settings" compares the whole ID, so "btn_Settings_close" and
// the help icons pass on to their own tests.
void VelmoraAudioProcessorEditor::handleControlChange (const juce::String&, const juce::String& controlID,
                                                       double value)
{
    if (handlePanelCommand (controlID))
        return;

    if (controlID.startsWith (ControlId::helpPrefix))
    {
        handleHelpCommand (controlID);
        return;
    }

    if (handleSettingChange (controlID, value))
        return;

    if (handleProgramCommand (controlID, value))
        return;

    if (controlID == ControlId::specialSample)
    {
        // Played by the audio thread at its next block, like a strike of key 0.
        audioProcessor.triggerSpecialSample();
        return;
    }

    handleParameterChange (controlID, value);
}

void VelmoraAudioProcessorEditor::handleParameterChange (const juce::String& controlID, double value)
{
    const auto index = findParameterIndex (controlID);
    if (index < 0 || audioProcessor.getParameters()[index] == nullptr)
        return;

    // Choice boxes carry 1-based item IDs; the choices count from 0.
    if (parameterKind (index) == ParameterKind::choice)
        value -= 1.0;

    // The processor's listener runs now, on this thread, and the host hears of the user's
    // change within the gesture it belongs to.
    gestures.set (index, normaliseParameterValue (controlID, (float) value), mouseButtonHeld());

    showValueBubble (controlID, value);
}

void VelmoraAudioProcessorEditor::showValueBubble (const juce::String& controlID, double value)
{
    const auto index = findParameterIndex (controlID);
    if (index < 0)
        return;

    // The pickup selector's A/B speaks of what C/D makes of it.
    bool followedIsOn = false;
    if (const auto followed = parameterMeaning (index).wordsFollow; followed >= 0)
        if (auto* parameter = audioProcessor.getParameters()[followed])
            followedIsOn = parameter->getValue() > 0.0f;

    const auto text = ParameterText::windowText (index, value, followedIsOn);
    if (text.isEmpty())
        return;

    lastBubbleText = text;

    juce::AttributedString attributed;
    attributed.append (text, juce::Font(), juce::Colour (0xFFFFFFFF));
    valueBubble->showAt (lastClickBounds, attributed, bubbleLifeMs);
}
