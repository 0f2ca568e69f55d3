#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

struct SoundDrive;

/** One row of the sound-parameter table, and the record a program keeps per parameter.

    In the table, `value` is the default in the parameter's own units (every default lies
    in 0..1 and equals its normalised value). In a program record it is the stored
    normalised value, and only id, name, value and valueString carry meaning.
*/
struct ParameterInfo
{
    juce::String id;   // stored by banks, states and hosts; its prefix is only a name
    juce::String name; // display name
    float value = 0.0f;
    float minValue = 0.0f;
    float maxValue = 0.0f;
    int midiCC = 0; // controller that sets the parameter; -1 for none
    int auxInt1 = 0;
    int auxInt2 = 0;
    int auxInt3 = 0;
    juce::String valueString;
};

/** The rows of the parameter table by name, in table order. A parameter's index in the
    processor, in a program's list and in the plug-in state is its row, so the order is
    part of every stored program and host project: append, never reorder.

    Banks and host projects saved before a row was appended hold no value for it.
    Selecting such a program, or restoring such a state, leaves the row at the value it
    had (the previous program's, or the user's edit): a program sets only what it names.
    Give a new row a default at which its stage changes nothing, so that an old program
    in a fresh instance sounds as it did. */
namespace ParameterIndex
{
enum Row : int
{
    volume,
    damper,
    brilliant,
    treble,
    medium,
    soft,
    pickupSwitchCD,
    pickupSwitchAB,
    stringQuality,
    hammerTipsHardness,
    releaseLength,
    woodNoise,
    bridgePickupPosition,
    neckPickupPosition,
    pickupFeedback,
    wahSwitch,
    wahType,
    wahRateSensitivity,
    ampSwitch,
    ampType,
    overdrive,
    phaserSwitch,
    phaserRate,
    phaserDepth,
    delayLevel,
    delayTime,
    delayFeedback,
    delaySpread,
    reverbLevel,
    reverbDecay,
    reverbDamping,
    reverbSize,

    endOfTable // not a row: new rows go above it
};
} // namespace ParameterIndex

/** The number of rows, and so of the instrument's parameters. */
constexpr int parameterCount = ParameterIndex::endOfTable;

/** What a parameter is, for the sound, the window and a host alike. */
enum class ParameterKind
{
    continuous, // 0..1 in steps of 0.001
    toggle,     // off (0) or on (1)
    choice      // one of its items, 0-based
};

/** A line or a parabola of the normalised value x: scale * x (* x) + offset, evaluated
    in the order written and without adding an offset of 0, so that a float and a double
    evaluation each give, to the bit, what the same expression written out would. */
struct ValueCurve
{
    float scale = 1.0f;
    float offset = 0.0f;
    bool squared = false;

    template<typename Number>
    Number at (Number x) const noexcept
    {
        const auto y = squared ? Number (scale) * x * x : Number (scale) * x;
        return offset == 0.0f ? y : y + Number (offset);
    }
};

/** The rest of a row: what its values mean and how they read. */
struct ParameterMeaning
{
    static constexpr int maxNames = 5;

    enum class Text
    {
        percent, // the whole percent, cut toward zero: "37%"
        number,  // `shown` of the value with one decimal, then the unit: "2.5 Hz"
        names    // one of `names`: a toggle's off and on, a choice's items
    };

    ParameterKind kind = ParameterKind::continuous;

    /** Continuous rows: from the normalised value to what the sound is given. Toggles give
        the sound the value itself (on above 0); choices the item, cut toward zero. */
    ValueCurve sound;

    Text text = Text::percent;
    ValueCurve shown;            // Text::number
    const char* unit = "";       // Text::percent and Text::number; the host's label too
    bool windowShowsText = true; // false where the control's own face says it all

    std::array<const char*, maxNames> names{};
    int numNames = 0;

    /** A toggle whose words depend on another toggle: that toggle's row (-1 for none), and
        the words while it is on. */
    int wordsFollow = -1;
    std::array<const char*, 2> namesWhileFollowedIsOn{};
};

/** The rows in parameter-index order: a parameter's index in the processor is its row.

    The rows live in a function-local static behind this empty, constant-initialised
    object, so `parameterTable[i]` is safe from any thread and even from other static
    initialisers, whatever order the linker puts translation units in.
*/
struct ParameterTable
{
    const ParameterInfo& operator[] (int index) const noexcept;
    const ParameterInfo* begin() const noexcept;
    const ParameterInfo* end() const noexcept;
};

inline constexpr ParameterTable parameterTable{};

/** The meaning of row `index` (0 <= index < parameterCount). Any thread. */
const ParameterMeaning& parameterMeaning (int index) noexcept;

inline ParameterKind parameterKind (int index) noexcept
{
    return parameterMeaning (index).kind;
}

/** Index of the first row whose id equals `id` exactly (case-sensitive), or -1. Any thread. */
int findParameterIndex (const juce::String& id) noexcept;

/** minValue + (maxValue - minValue) * x of the row of that id; `x` unchanged for an unknown id. */
float denormaliseParameterValue (const juce::String& id, float normalisedValue) noexcept;

/** (v - minValue) / (maxValue - minValue) of the row of that id; `v` unchanged for an unknown id. */
float normaliseParameterValue (const juce::String& id, float value) noexcept;

/** The values row `index` can hold, as its framework parameter stores them: continuous
    rows 0..1 in steps of 0.001, the others 0..maxValue in whole steps. The range always
    starts at 0. */
juce::NormalisableRange<float> parameterRange (int index) noexcept;

/** What row `index` drives in the instrument core: an engine or core setter given the
    row's sound value, or a click-free switch. Any thread. */
const SoundDrive& parameterDrive (int index) noexcept;

/** What the sound is given for row `index` at a normalised value: the continuous rows'
    curve, a toggle's value, a choice's item. Any thread, the audio thread included. */
float parameterSoundValue (int index, float normalisedValue) noexcept;
