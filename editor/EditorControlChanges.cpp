// Every user change of a control, told apart by the control's ID: the editor's commands
// first, then the sound parameters.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "ValueBubbleText.h"
#include "VelmoraAudioProcessor.h"

namespace
{
constexpr int bubbleLifeMs = 1000;
}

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
    if (index < 0)
        return;

    if (controlID.startsWith (ControlId::choicePrefix))
        value -= 1.0;

    auto* parameter = audioProcessor.getParameters()[index];
    if (parameter == nullptr)
        return;

    // What setValueNotifyingHost does: the processor's listener runs now, on this thread,
    // and the host hears of the user's change.
    const auto normalised = normaliseParameterValue (controlID, (float) value);
    parameter->setValue (normalised);
    parameter->sendValueChangedMessageToListeners (normalised);

    showValueBubble (controlID, value);
}

void VelmoraAudioProcessorEditor::showValueBubble (const juce::String& controlID, double value)
{
    bool pickupSwitchCDIsOn = false;
    if (auto* cd = audioProcessor.getParameters()[ParameterIndex::pickupSwitchCD])
        pickupSwitchCDIsOn = cd->getValue() > 0.0f;

    const auto text = ValueBubbleText::textFor (controlID, value, pickupSwitchCDIsOn);
    if (text.isEmpty())
        return;

    lastBubbleText = text;

    juce::AttributedString attributed;
    attributed.append (text, juce::Font(), juce::Colour (0xFFFFFFFF));
    valueBubble->showAt (lastClickBounds, attributed, bubbleLifeMs);
}
