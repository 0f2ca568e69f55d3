#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

// The instrument's global settings: what the ".globals" file holds, what the instrument
// makes of each text, and which control of the settings page shows it. Every setting
// travels as text; one row per setting is all that loading, a single change and the
// settings page know of it.
namespace GlobalSettingsRules
{
inline const juce::String midiChannelKey{"MidiChannel"};
inline const juce::String receiveProgramChangeKey{"ReceiveMidiPC"};
inline const juce::String useAftertouchKey{"UseAftertouch"};
inline const juce::String usePitchBendKey{"UsePitchBend"};
inline const juce::String wahControlKey{"WahControl"};
inline const juce::String octaveShiftKey{"OctaveShift"};
inline const juce::String globalTuningKey{"GlobalTuning"};

/** What the instrument uses of the settings. The block callback and the retune thread
    read these while the message thread writes them; each is a single value read whole.
    They start at what the rows' defaults give. */
struct Values
{
    Values();

    std::atomic<int> midiChannel{0};
    std::atomic<bool> receiveProgramChange{false};
    std::atomic<bool> useAftertouch{false};
    std::atomic<bool> usePitchBend{false};
    std::atomic<int> wahControllerCC{0};
    std::atomic<int> octaveShift{0};
    std::atomic<float> globalTuning{0.0f};
};

/** What a change of a setting does besides storing its value. */
enum class Consequence
{
    none,
    retune,            // the strings are built again at the new pitch, on the retune thread
    controllerMapping, // a host is asked to read the controller mapping again, when the value changed
    releaseNotesFirst  // every sounding note is released before the value changes
};

struct Row
{
    juce::String key;         // in the ".globals" file
    juce::String defaultText; // for a key that is absent or holds empty text
    juce::String controlID;   // the settings page's control that shows it
    int itemOffset;           // the control's value is the stored number plus this

    /** Sets the value `text` means in `values`; true when that changed it. */
    bool (*store) (Values& values, const juce::String& text);
    Consequence consequence;

    /** Loading reads empty text as absent, so it takes the default. A change reads it so
        only where this is set; elsewhere it stores what the empty text means (channel 0,
        a switch off, the lowest pitch). */
    bool changeTakesDefaultWhenEmpty;
};

/** Every setting, in the order the settings page lists them. */
struct Rows
{
    const Row* begin() const noexcept;
    const Row* end() const noexcept;
};

inline constexpr Rows rows{};

/** The row of that key (case-sensitive), or null. */
const Row* findByKey (const juce::String& key);

/** The row whose control has that ID, or null. */
const Row* findByControl (const juce::String& controlID);

// Every key: what the instrument reads from the file.
juce::StringArray allKeys();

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
