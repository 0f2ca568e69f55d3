#include "InstrumentParameter.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <utility>
#include <vector>

// The IDs are what bank files, plug-in states and hosts' projects store, and the names
// what hosts and bank files show: each named index keeps both for ever.
TEST (ParameterTable, EveryIndexKeepsTheIdAndNameThatFilesStore)
{
    namespace P = ParameterIndex;
    struct Row
    {
        int index;
        const char* id;
        const char* name;
    };
    const Row rows[] = {
        {P::volume, "sld_Volume", "Volume"},
        {P::damper, "sld_Damper", "Damper"},
        {P::brilliant, "btn_Brilliant", "Brilliant"},
        {P::treble, "btn_Treble", "Treble"},
        {P::medium, "btn_Medium", "Medium"},
        {P::soft, "btn_Soft", "Soft"},
        {P::pickupSwitchCD, "btn_CD", "C/D"},
        {P::pickupSwitchAB, "btn_AB", "A/B"},
        {P::stringQuality, "sld_StringQuality", "Strings Quality"},
        {P::hammerTipsHardness, "sld_HammerTipsHardness", "HammerTips Hardness"},
        {P::releaseLength, "sld_ReleaseLength", "Release Length"},
        {P::woodNoise, "sld_WoodNoise", "Wood Noise"},
        {P::bridgePickupPosition, "sld_BridgePickupPosition", "Bridge Pickup Position"},
        {P::neckPickupPosition, "sld_NeckPickupPosition", "Neck Pickup Position"},
        {P::pickupFeedback, "sld_PickupFeedback", "Pickup Feedback"},
        {P::wahSwitch, "btn_WahSwitch", "WahWah On/Off"},
        {P::wahType, "cmb_WahType", "WahWah Type"},
        {P::wahRateSensitivity, "sld_WahRateSens", "WahWah Rate/Sens"},
        {P::ampSwitch, "btn_AmpSwitch", "Amp On/Off"},
        {P::ampType, "cmb_AmpType", "Amp Type"},
        {P::overdrive, "sld_Overdrive", "Amp Overdrive"},
        {P::phaserSwitch, "btn_PhaserSwitch", "Phaser On/Off"},
        {P::phaserRate, "sld_PhaserRate", "Phaser Rate"},
        {P::phaserDepth, "sld_PhaserDepth", "Phaser Depth"},
        {P::delayLevel, "sld_DelayLevel", "Delay Level"},
        {P::delayTime, "sld_DelayTime", "Delay Time"},
        {P::delayFeedback, "sld_DelayFeedback", "Delay Feedback"},
        {P::delaySpread, "sld_DelaySpread", "Delay Spread"},
        {P::reverbLevel, "sld_ReverbLevel", "Reverb Level"},
        {P::reverbDecay, "sld_ReverbDecay", "Reverb Decay"},
        {P::reverbDamping, "sld_ReverbDamp", "Reverb Damping"},
        {P::reverbSize, "sld_ReverbSize", "Reverb Size"},
    };

    ASSERT_EQ ((int) std::size (rows), parameterCount);
    ASSERT_EQ (parameterTable.end() - parameterTable.begin(), parameterCount);

    for (const auto& row : rows)
    {
        EXPECT_EQ (parameterTable[row.index].id, row.id) << row.index;
        EXPECT_EQ (parameterTable[row.index].name, row.name) << row.index;
        EXPECT_EQ (findParameterIndex (row.id), row.index) << row.id;
    }
}

// What every row must be for the editor, the bank and the framework parameter built from it.
TEST (ParameterTable, RowsAreUsableAndTheirDefaultsLieInTheirRange)
{
    std::set<juce::String> ids, names;

    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& row = parameterTable[index];
        SCOPED_TRACE (row.id);
        ids.insert (row.id);
        names.insert (row.name);

        // The UI description names its controls by kind; a row's ID keeps that name.
        const auto kind = parameterKind (index);
        const auto* prefix = kind == ParameterKind::continuous ? "sld_"
                             : kind == ParameterKind::toggle   ? "btn_"
                                                               : "cmb_";
        EXPECT_TRUE (row.id.startsWith (prefix));
        EXPECT_FALSE (row.name.isEmpty());
        EXPECT_EQ (row.minValue, 0.0f);
        EXPECT_GE (row.maxValue, 1.0f);

        if (kind != ParameterKind::choice)
        {
            EXPECT_EQ (row.maxValue, 1.0f); // only choices run past 1
        }

        // Every default lies in 0..1 and is its own normalised value, so a program
        // initialised from the table and the framework's default agree.
        EXPECT_GE (row.value, 0.0f);
        EXPECT_LE (row.value, 1.0f);
        EXPECT_EQ (normaliseParameterValue (row.id, row.value), row.value);
    }

    EXPECT_EQ ((int) ids.size(), parameterCount);
    EXPECT_EQ ((int) names.size(), parameterCount);
}

// Every value a row can hold survives the trip to 0..1 and back, so what a program or a
// control stores is what the parameter applies.
TEST (ParameterTable, EveryRowRoundTripsItsValuesThroughNormalisation)
{
    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& row = parameterTable[index];
        SCOPED_TRACE (row.id);
        std::vector<float> values;

        if (parameterKind (index) != ParameterKind::continuous)
            for (int step = 0; step <= (int) row.maxValue; ++step)
                values.push_back ((float) step);
        else
            values = {0.0f, 0.001f, 0.25f, 0.5f, 0.999f, 1.0f};

        for (const auto value : values)
        {
            const auto normalised = normaliseParameterValue (row.id, value);
            EXPECT_GE (normalised, 0.0f) << value;
            EXPECT_LE (normalised, 1.0f) << value;
            EXPECT_FLOAT_EQ (denormaliseParameterValue (row.id, normalised), value);
        }
    }
}

TEST (ParameterTable, FindParameterIndexIsExactAndCaseSensitive)
{
    const std::pair<const char*, int> cases[] = {
        {"sld_Volume", 0},      {"sld_ReverbSize", 31}, {"cmb_AmpType", 19},
        {"sld_volume", -1},     {"sld_Volume ", -1},    {"", -1},
        {"btn_Brilliance", -1},
    };

    for (const auto& [id, index] : cases)
        EXPECT_EQ (findParameterIndex (id), index) << id;
}

TEST (ParameterTable, NormaliseAndDenormaliseUseTheRowsRange)
{
    EXPECT_FLOAT_EQ (normaliseParameterValue ("cmb_WahType", 2.0f), 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (denormaliseParameterValue ("cmb_WahType", 2.0f / 3.0f), 2.0f);
    EXPECT_FLOAT_EQ (denormaliseParameterValue ("cmb_AmpType", 0.75f), 3.0f);
    EXPECT_FLOAT_EQ (normaliseParameterValue ("cmb_AmpType", 1.0f), 0.25f);

    // Every 0..1 row maps a value to itself, both ways.
    for (const auto& row : parameterTable)
    {
        if (row.maxValue != 1.0f)
            continue;

        for (const auto x : {0.0f, 0.001f, 0.37f, 1.0f})
        {
            EXPECT_EQ (normaliseParameterValue (row.id, x), x) << row.id;
            EXPECT_EQ (denormaliseParameterValue (row.id, x), x) << row.id;
        }
    }

    // An ID outside the table reads no row.
    EXPECT_EQ (normaliseParameterValue ("sld_Unknown", 0.3f), 0.3f);
    EXPECT_EQ (denormaliseParameterValue ("", 0.3f), 0.3f);
}

// What a host is told of each parameter: a continuous value, a two-state switch or a
// choice among steps, always from 0; the steps and defaults those of every earlier
// version, so that stored values keep their meaning.
TEST (ParameterTable, FrameworkParametersTakeTheirRangeStepAndDefaultFromTheRow)
{
    int switches = 0, choices = 0, continuous = 0;
    const auto parameters = createInstrumentParameters();
    ASSERT_EQ ((int) parameters.size(), parameterCount);

    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& row = parameterTable[index];
        const auto& parameter = parameters[(size_t) index];
        SCOPED_TRACE (row.id);

        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.skew, 1.0f);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), row.value / row.maxValue);
        EXPECT_FLOAT_EQ (parameter->get(), row.value);
        EXPECT_TRUE (parameter->isAutomatable());

        switch (parameterKind (index))
        {
            case ParameterKind::toggle:
                EXPECT_TRUE (parameter->isBoolean());
                EXPECT_TRUE (parameter->isDiscrete());
                EXPECT_EQ (parameter->range.end, 1.0f);
                EXPECT_EQ (parameter->range.interval, 1.0f);
                EXPECT_EQ (parameter->getNumSteps(), 2);
                EXPECT_EQ (parameter->getLabel(), "");
                ++switches;
                break;
            case ParameterKind::choice:
                EXPECT_FALSE (parameter->isBoolean());
                EXPECT_TRUE (parameter->isDiscrete());
                EXPECT_EQ (parameter->range.end, row.maxValue);
                EXPECT_EQ (parameter->range.interval, 1.0f);
                EXPECT_EQ (parameter->getNumSteps(), (int) row.maxValue + 1);
                EXPECT_EQ (parameter->getLabel(), "");
                ++choices;
                break;
            case ParameterKind::continuous:
                EXPECT_FALSE (parameter->isBoolean());
                EXPECT_FALSE (parameter->isDiscrete());
                EXPECT_EQ (parameter->range.end, 1.0f);
                EXPECT_EQ (parameter->range.interval, 0.001f);
                EXPECT_FALSE (parameter->getLabel().isEmpty());
                ++continuous;
                break;
        }
    }

    EXPECT_EQ (switches, 9);
    EXPECT_EQ (choices, 2);
    EXPECT_EQ (continuous, 21);
    EXPECT_EQ (parameters[ParameterIndex::wahType]->getNumSteps(), 4);
    EXPECT_EQ (parameters[ParameterIndex::ampType]->getNumSteps(), 5);
    EXPECT_EQ (parameters[ParameterIndex::delayTime]->getLabel(), "ms");
    EXPECT_EQ (parameters[ParameterIndex::phaserRate]->getLabel(), "Hz");
    EXPECT_EQ (parameters[ParameterIndex::volume]->getLabel(), "%");
}

TEST (ParameterTable, StoredValuesSnapToTheStepOfTheParameter)
{
    const auto parameters = createInstrumentParameters();

    juce::AudioProcessorParameter& wahType = *parameters[ParameterIndex::wahType];
    wahType.setValue (0.6f); // 1.8 in its own units
    EXPECT_FLOAT_EQ (wahType.getValue(), 2.0f / 3.0f);

    juce::AudioProcessorParameter& volume = *parameters[ParameterIndex::volume];
    volume.setValue (0.12345f);
    EXPECT_NEAR (volume.getValue(), 0.123f, 1e-6f);
}

// What each row gives the sound: its own formula, the same in every build.
TEST (ParameterTable, SoundValuesFollowTheRowsFormulas)
{
    namespace P = ParameterIndex;
    struct Case
    {
        int index;
        float normalised;
        float sound;
    };
    const Case cases[] = {
        {P::volume, 0.37f, 0.37f},
        {P::damper, 0.5f, 0.6f},             // the damper's reach is 1.2
        {P::pickupFeedback, 1.0f, 0.05f},    // at most 0.05 of the output fed back
        {P::wahRateSensitivity, 0.5f, 2.5f}, // LFO at 2.5 Hz
        {P::phaserRate, 0.2f, 0.8f},         // 0.8 Hz
        {P::phaserDepth, 0.0f, 0.5f},        // depth 0.5 .. 0.8
        {P::phaserDepth, 1.0f, 0.8f},
        {P::delayLevel, 0.5f, 0.25f}, // levels are squared
        {P::reverbLevel, 0.5f, 0.25f},
        {P::delayFeedback, 1.0f, 0.95f},
        {P::reverbDecay, 1.0f, 0.85f},
        {P::reverbSize, 0.0f, 0.5f}, // sizes 0.5 .. 1.5
        {P::reverbSize, 1.0f, 1.5f},
        {P::delayTime, 0.6f, 0.6f}, // a share of the delay line
        {P::brilliant, 1.0f, 1.0f},
        {P::wahType, 64.0f / 127.0f, 1.0f}, // 1.512 from a controller: the item is cut, not rounded
        {P::wahType, 1.0f, 3.0f},
        {P::ampType, 0.75f, 3.0f},
        {P::ampType, 1.0f, 4.0f},
    };

    for (const auto& c : cases)
        EXPECT_NEAR (parameterSoundValue (c.index, c.normalised), c.sound, 1.0e-6f)
            << parameterTable[c.index].id;
}
