#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/** One row of the sound-parameter table, and the record a program keeps per parameter.

    In the table, `value` is the default in the parameter's own units (every default lies
    in 0..1 and equals its normalised value). In a program record it is the stored
    normalised value, and only id, name, value and valueString carry meaning.
*/
struct ParameterInfo
{
    juce::String id;   // "sld_" continuous, "btn_" two-state switch, "cmb_" choice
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
    part of every stored program and host project: append, never reorder. */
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
    reverbSize
};
} // namespace ParameterIndex

/** The number of rows, and so of the instrument's parameters. */
constexpr int parameterCount = ParameterIndex::reverbSize + 1;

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

/** Index of the first row whose id equals `id` exactly (case-sensitive), or -1. Any thread. */
int findParameterIndex (const juce::String& id) noexcept;

/** minValue + (maxValue - minValue) * x of the row of that id; `x` unchanged for an unknown id. */
float denormaliseParameterValue (const juce::String& id, float normalisedValue) noexcept;

/** (v - minValue) / (maxValue - minValue) of the row of that id; `v` unchanged for an unknown id. */
float normaliseParameterValue (const juce::String& id, float value) noexcept;

/** A "btn"/"cmb" id in any letter case, or a maximum above 1, makes a stepped parameter. */
bool isDiscreteParameter (const ParameterInfo& row) noexcept;

/** The framework parameter for one row: continuous rows run 0..1 in steps of 0.001,
    discrete rows 0..maxValue in whole steps (marked discrete, not boolean). The range
    always starts at 0. The caller adds its listener and hands it to its processor. */
std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter> createParameter (const ParameterInfo& row);
