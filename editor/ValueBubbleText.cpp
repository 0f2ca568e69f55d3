#include "ValueBubbleText.h"

#include "ControlIds.h"
#include "ParameterTable.h"

namespace ValueBubbleText
{
juce::String textFor (const juce::String& controlID, double value, bool pickupSwitchCDIsOn)
{
    const auto& row = [] (ParameterIndex::Row index) -> const juce::String&
    { return parameterTable[index].id; };

    // Each later rule that matches takes the place of an earlier one.
    juce::String text;

    if (controlID.startsWithIgnoreCase (ControlId::continuousPrefix))
        text = juce::String::formatted ("%d%%", (int) (value * 100.0));

    if (controlID == row (ParameterIndex::wahRateSensitivity))
        text = juce::String::formatted ("%.1f Hz", 10.0 * value * value);

    if (controlID == row (ParameterIndex::phaserRate))
        text = juce::String::formatted ("%.1f Hz", 20.0 * value * value);

    if (controlID == row (ParameterIndex::delayTime))
        text = juce::String::formatted ("%.1f ms", 499.0 * value + 1.0);

    if (controlID == row (ParameterIndex::pickupSwitchCD))
        text = value > 0.0 ? "SINGLE PICKUP" : "BOTH PICKUPS";

    if (controlID == row (ParameterIndex::pickupSwitchAB))
    {
        if (pickupSwitchCDIsOn)
            text = value > 0.0 ? "NECK PICKUP" : "BRIDGE PICKUP";
        else
            text = value > 0.0 ? "IN PHASE" : "OUT OF PHASE";
    }

    return text;
}
} // namespace ValueBubbleText
