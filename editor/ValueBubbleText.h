#pragma once

#include <juce_core/juce_core.h>

/** What the value bubble says about a parameter: a percentage for continuous controls,
    rates and times in their units for the three that have them, and the pickup
    selector's meaning for the two pickup switches. Empty for every other parameter (the
    tone and effect switches, the choices), which shows no bubble. */
namespace ValueBubbleText
{
/** value is in the table's units; pickupSwitchCDIsOn tells the "btn_AB" switch whether it
    picks one of the pickups or sets the phase of both. Any thread. */
juce::String textFor (const juce::String& controlID, double value, bool pickupSwitchCDIsOn);
} // namespace ValueBubbleText
