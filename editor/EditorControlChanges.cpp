// The user's changes of the sound parameters' controls, and the bubble that shows a
// parameter's value.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "ValueBubbleText.h"
#include "VelmoraAudioProcessor.h"

namespace
{
constexpr int bubbleLifeMs = 1000;
}

// An ID that is neither a command nor a parameter's changes nothing.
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
