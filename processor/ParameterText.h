#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** How a person reads a parameter's value, from its row: the window's value bubble and a
    host's displays show the same text, and a host reads a typed text back.

    Values are in the row's own units (0..1, a choice's 0-based item). `followedIsOn` is
    the state of the toggle a row's words follow (the pickup selector's A/B speaks of
    phase while both pickups play and names the pickup while one plays); other rows
    ignore it. Any thread but the audio thread: texts allocate. */
namespace ParameterText
{
/** The window's bubble: the percentage, rate or time, or the pickup switches' words;
    empty for the switches and choices whose faces say it all. */
juce::String windowText (int index, double value, bool followedIsOn);

/** A host's text: the window's where it has one, else "Off"/"On" or the item's name. A
    choice past its last item reads as that item, as the window shows it. */
juce::String hostText (int index, double value, bool followedIsOn);

/** A text typed into a host's box, in the row's own units: a number as the text shows it
    ("37%", "37", "2.5 Hz", "325.4 ms"), a switch's words or "On"/"Off", an item's name,
    in any letter case, or a switch's or choice's own number within its items; a
    continuous row's number gives the step nearest to it, past either end the end.
    nullopt when the text names no value. */
std::optional<float> valueForText (int index, const juce::String& text);
} // namespace ParameterText
