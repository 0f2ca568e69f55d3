// The user's changes of the sound parameters' controls, and the bubble that shows a
// parameter's value.

#include "VelmoraAudioProcessorEditor.h"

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

// An ID that is neither a command nor a parameter's changes nothing. The row is looked up
// once; everything after goes by its index.
void VelmoraAudioProcessorEditor::handleParameterChange (const juce::String& controlID, double value)
{
    const auto index = findParameterIndex (controlID);
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (audioProcessor.getParameters()[index]);
    if (index < 0 || parameter == nullptr)
        return;

    // Choice boxes carry 1-based item IDs; the choices count from 0.
    if (parameterKind (index) == ParameterKind::choice)
        value -= 1.0;

    // The processor's listener runs now, on this thread, and the host hears of the user's
    // change within the gesture it belongs to.
    gestures.set (index, parameter->convertTo0to1 ((float) value), mouseButtonHeld());

    showValueBubble (index, value);
}

void VelmoraAudioProcessorEditor::showValueBubble (int index, double value)
{
    if (!juce::isPositiveAndBelow (index, parameterCount))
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
