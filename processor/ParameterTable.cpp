#include "ParameterTable.h"

#include <array>

namespace
{
ParameterInfo makeRow (const char* id, const char* name, float defaultValue, float maxValue, int midiCC)
{
    ParameterInfo row;
    row.id = id;
    row.name = name;
    row.value = defaultValue;
    row.minValue = 0.0f;
    row.maxValue = maxValue;
    row.midiCC = midiCC;
    row.auxInt1 = 0;
    row.auxInt2 = 0;
    row.auxInt3 = 127;
    return row;
}

const std::array<ParameterInfo, numParameters>& rows()
{
    static const std::array<ParameterInfo, numParameters> table{{
        makeRow ("sld_Volume", "Volume", 1.0f, 1.0f, 7),
        makeRow ("sld_Damper", "Damper", 0.0f, 1.0f, 8),
        makeRow ("btn_Brilliant", "Brilliant", 1.0f, 1.0f, 12),
        makeRow ("btn_Treble", "Treble", 1.0f, 1.0f, 13),
        makeRow ("btn_Medium", "Medium", 1.0f, 1.0f, 14),
        makeRow ("btn_Soft", "Soft", 1.0f, 1.0f, 15),
        makeRow ("btn_CD", "C/D", 1.0f, 1.0f, 16),
        makeRow ("btn_AB", "A/B", 1.0f, 1.0f, 17),
        makeRow ("sld_StringQuality", "Strings Quality", 0.5f, 1.0f, -1),
        makeRow ("sld_HammerTipsHardness", "HammerTips Hardness", 0.5f, 1.0f, -1),
        makeRow ("sld_ReleaseLength", "Release Length", 0.5f, 1.0f, -1),
        makeRow ("sld_WoodNoise", "Wood Noise", 0.5f, 1.0f, -1),
        makeRow ("sld_BridgePickupPosition", "Bridge Pickup Position", 0.5f, 1.0f, -1),
        makeRow ("sld_NeckPickupPosition", "Neck Pickup Position", 0.5f, 1.0f, -1),
        makeRow ("sld_PickupFeedback", "Pickup Feedback", 0.0f, 1.0f, -1),
        makeRow ("btn_WahSwitch", "WahWah On/Off", 0.0f, 1.0f, 81),
        makeRow ("cmb_WahType", "WahWah Type", 0.0f, 3.0f, 82),
        makeRow ("sld_WahRateSens", "WahWah Rate/Sens", 0.5f, 1.0f, 83),
        makeRow ("btn_AmpSwitch", "Amp On/Off", 0.0f, 1.0f, 84),
        makeRow ("cmb_AmpType", "Amp Type", 0.0f, 4.0f, 85),
        makeRow ("sld_Overdrive", "Amp Overdrive", 0.1f, 1.0f, 86),
        makeRow ("btn_PhaserSwitch", "Phaser On/Off", 0.0f, 1.0f, 87),
        makeRow ("sld_PhaserRate", "Phaser Rate", 0.2f, 1.0f, 88),
        makeRow ("sld_PhaserDepth", "Phaser Depth", 0.9f, 1.0f, 89),
        makeRow ("sld_DelayLevel", "Delay Level", 0.0f, 1.0f, 93),
        makeRow ("sld_DelayTime", "Delay Time", 0.6f, 1.0f, 20),
        makeRow ("sld_DelayFeedback", "Delay Feedback", 0.4f, 1.0f, 21),
        makeRow ("sld_DelaySpread", "Delay Spread", 1.0f, 1.0f, 22),
        makeRow ("sld_ReverbLevel", "Reverb Level", 0.3f, 1.0f, 91),
        makeRow ("sld_ReverbDecay", "Reverb Decay", 0.5f, 1.0f, 23),
        makeRow ("sld_ReverbDamp", "Reverb Damping", 0.5f, 1.0f, 24),
        makeRow ("sld_ReverbSize", "Reverb Size", 0.5f, 1.0f, 25),
    }};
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
    jassert (index >= 0 && index < numParameters);
    return rows()[(size_t) index];
}

const ParameterInfo* ParameterTable::begin() const noexcept
{
    return rows().data();
}

const ParameterInfo* ParameterTable::end() const noexcept
{
    return rows().data() + numParameters;
}

int findParameterIndex (const juce::String& id) noexcept
{
    for (int i = 0; i < numParameters; ++i)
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
