#pragma once

#include <juce_core/juce_core.h>

// How the texts of the ".globals" file turn into the values the instrument uses. Every
// setting travels as text; these rules are shared by loading and by single changes.
namespace GlobalSettingsRules
{
inline const juce::String midiChannelKey{"MidiChannel"};
inline const juce::String receiveProgramChangeKey{"ReceiveMidiPC"};
inline const juce::String useAftertouchKey{"UseAftertouch"};
inline const juce::String usePitchBendKey{"UsePitchBend"};
inline const juce::String wahControlKey{"WahControl"};
inline const juce::String octaveShiftKey{"OctaveShift"};
inline const juce::String globalTuningKey{"GlobalTuning"};

// Every key above: what the instrument reads from the file.
juce::StringArray allKeys();

inline const juce::String midiChannelDefault{"17"};
inline const juce::String switchDefault{"1"};
inline const juce::String wahControlDefault{"2"};
inline const juce::String octaveShiftDefault{"0"};
inline const juce::String globalTuningDefault{"11"};

// The leading decimal integer after optional white space and sign; 0 without digits.
// Saturates instead of overflowing on absurdly long digit runs.
int leadingInteger (const juce::String& text);

// Only the exact text "1" switches on.
bool isSwitchOn (const juce::String& text);

// MIDI channel 1..16, or 17 and above for all; used unlimited.
int midiChannelFor (const juce::String& text);

// Controller 1, 4 or 11 for index 0, 1, 2; the index is limited first.
int wahControllerFor (const juce::String& text);

// 0, -12 or +12 semitones for index 0, 1, 2; the index is limited first.
int octaveShiftFor (const juce::String& text);

// Reference pitch A4 = item + 429 Hz, limited to 430..450.
float referencePitchFor (const juce::String& text);
} // namespace GlobalSettingsRules
