#include "ParameterTable.h"

#include <array>
#include <iterator>

namespace
{
// The table as plain constants, so the compiler can check that every row sits at the
// index its name gives it.
struct RowSource
{
    ParameterIndex::Row index;
    const char* id;
    const char* name;
    float defaultValue;
    float maxValue;
    int midiCC;
};

using Row = ParameterIndex::Row;

constexpr RowSource rowSources[] = {
    {Row::volume, "sld_Volume", "Volume", 1.0f, 1.0f, 7},
    {Row::damper, "sld_Damper", "Damper", 0.0f, 1.0f, 8},
    {Row::brilliant, "btn_Brilliant", "Brilliant", 1.0f, 1.0f, 12},
    {Row::treble, "btn_Treble", "Treble", 1.0f, 1.0f, 13},
    {Row::medium, "btn_Medium", "Medium", 1.0f, 1.0f, 14},
    {Row::soft, "btn_Soft", "Soft", 1.0f, 1.0f, 15},
    {Row::pickupSwitchCD, "btn_CD", "C/D", 1.0f, 1.0f, 16},
    {Row::pickupSwitchAB, "btn_AB", "A/B", 1.0f, 1.0f, 17},
    {Row::stringQuality, "sld_StringQuality", "Strings Quality", 0.5f, 1.0f, -1},
    {Row::hammerTipsHardness, "sld_HammerTipsHardness", "HammerTips Hardness", 0.5f, 1.0f, -1},
    {Row::releaseLength, "sld_ReleaseLength", "Release Length", 0.5f, 1.0f, -1},
    {Row::woodNoise, "sld_WoodNoise", "Wood Noise", 0.5f, 1.0f, -1},
    {Row::bridgePickupPosition, "sld_BridgePickupPosition", "Bridge Pickup Position", 0.5f, 1.0f, -1},
    {Row::neckPickupPosition, "sld_NeckPickupPosition", "Neck Pickup Position", 0.5f, 1.0f, -1},
    {Row::pickupFeedback, "sld_PickupFeedback", "Pickup Feedback", 0.0f, 1.0f, -1},
    {Row::wahSwitch, "btn_WahSwitch", "WahWah On/Off", 0.0f, 1.0f, 81},
    {Row::wahType, "cmb_WahType", "WahWah Type", 0.0f, 3.0f, 82},
    {Row::wahRateSensitivity, "sld_WahRateSens", "WahWah Rate/Sens", 0.5f, 1.0f, 83},
    {Row::ampSwitch, "btn_AmpSwitch", "Amp On/Off", 0.0f, 1.0f, 84},
    {Row::ampType, "cmb_AmpType", "Amp Type", 0.0f, 4.0f, 85},
    {Row::overdrive, "sld_Overdrive", "Amp Overdrive", 0.1f, 1.0f, 86},
    {Row::phaserSwitch, "btn_PhaserSwitch", "Phaser On/Off", 0.0f, 1.0f, 87},
    {Row::phaserRate, "sld_PhaserRate", "Phaser Rate", 0.2f, 1.0f, 88},
    {Row::phaserDepth, "sld_PhaserDepth", "Phaser Depth", 0.9f, 1.0f, 89},
    {Row::delayLevel, "sld_DelayLevel", "Delay Level", 0.0f, 1.0f, 93},
    {Row::delayTime, "sld_DelayTime", "Delay Time", 0.6f, 1.0f, 20},
    {Row::delayFeedback, "sld_DelayFeedback", "Delay Feedback", 0.4f, 1.0f, 21},
    {Row::delaySpread, "sld_DelaySpread", "Delay Spread", 1.0f, 1.0f, 22},
    {Row::reverbLevel, "sld_ReverbLevel", "Reverb Level", 0.3f, 1.0f, 91},
    {Row::reverbDecay, "sld_ReverbDecay", "Reverb Decay", 0.5f, 1.0f, 23},
    {Row::reverbDamping, "sld_ReverbDamp", "Reverb Damping", 0.5f, 1.0f, 24},
    {Row::reverbSize, "sld_ReverbSize", "Reverb Size", 0.5f, 1.0f, 25},
};

constexpr bool everyRowAtItsIndex()
{
    for (int i = 0; i < parameterCount; ++i)
        if (rowSources[i].index != i)
            return false;

    return true;
}

static_assert (std::size (rowSources) == parameterCount, "one row per parameter index");
static_assert (everyRowAtItsIndex(), "rows in ParameterIndex order");

ParameterInfo makeRow (const RowSource& source)
{
    ParameterInfo row;
    row.id = source.id;
    row.name = source.name;
    row.value = source.defaultValue;
    row.minValue = 0.0f;
    row.maxValue = source.maxValue;
    row.midiCC = source.midiCC;
    row.auxInt1 = 0;
    row.auxInt2 = 0;
    row.auxInt3 = 127;
    return row;
}

const std::array<ParameterInfo, parameterCount>& rows()
{
    static const auto table = []
    {
        std::array<ParameterInfo, parameterCount> built;

        for (int i = 0; i < parameterCount; ++i)
            built[(size_t) i] = makeRow (rowSources[i]);

        return built;
    }();

    return table;
}

const ParameterInfo* findRow (const juce::String& id) noexcept
{
    const auto index = findParameterIndex (id);
    return index >= 0 ? &parameterTable[index] : nullptr;
}
} // namespace

const ParameterInfo& ParameterTable::operator[] (int index) const noexcept
{
    jassert (index >= 0 && index < parameterCount);
    return rows()[(size_t) index];
}

const ParameterInfo* ParameterTable::begin() const noexcept
{
    return rows().data();
}

const ParameterInfo* ParameterTable::end() const noexcept
{
    return rows().data() + parameterCount;
}

int findParameterIndex (const juce::String& id) noexcept
{
    for (int i = 0; i < parameterCount; ++i)
        if (parameterTable[i].id == id)
            return i;

    return -1;
}

float denormaliseParameterValue (const juce::String& id, float normalisedValue) noexcept
{
    if (const auto* row = findRow (id))
        return row->minValue + (row->maxValue - row->minValue) * normalisedValue;

    return normalisedValue;
}

float normaliseParameterValue (const juce::String& id, float value) noexcept
{
    if (const auto* row = findRow (id))
        if (row->maxValue != row->minValue)
            return (value - row->minValue) / (row->maxValue - row->minValue);

    return value;
}

bool isDiscreteParameter (const ParameterInfo& row) noexcept
{
    return row.id.startsWithIgnoreCase ("cmb") || row.id.startsWithIgnoreCase ("btn") || row.maxValue > 1.0f;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::Parameter> createParameter (const ParameterInfo& row)
{
    using Parameter = juce::AudioProcessorValueTreeState::Parameter;
    using Attributes = juce::AudioProcessorValueTreeStateParameterAttributes;

    if (isDiscreteParameter (row))
        return std::make_unique<Parameter> (juce::ParameterID (row.id, 0), row.name,
                                            juce::NormalisableRange<float> (0.0f, row.maxValue, 1.0f, 1.0f),
                                            row.value, Attributes().withDiscrete (true).withBoolean (false));

    return std::make_unique<Parameter> (juce::ParameterID (row.id, 0), row.name,
                                        juce::NormalisableRange<float> (0.0f, 1.0f, 0.001f, 1.0f), row.value,
                                        Attributes());
}
