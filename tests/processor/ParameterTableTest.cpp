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

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        ids.insert (row.id);
        names.insert (row.name);

        EXPECT_TRUE (row.id.startsWith ("sld_") || row.id.startsWith ("btn_") || row.id.startsWith ("cmb_"));
        EXPECT_FALSE (row.name.isEmpty());
        EXPECT_EQ (row.minValue, 0.0f);
        EXPECT_GE (row.maxValue, 1.0f);

        if (!row.id.startsWith ("cmb_"))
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
    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        std::vector<float> values;

        if (isDiscreteParameter (row))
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

TEST (ParameterTable, DiscretenessFollowsThePrefixInAnyCaseOrARangeAboveOne)
{
    struct Case
    {
        const char* id;
        float maxValue;
        bool discrete;
    };

    const Case cases[] = {
        {"btn_Soft", 1, true},    {"BTN_Soft", 1, true}, {"Cmb_Type", 3, true}, {"cMB_x", 1, true},
        {"sld_Volume", 1, false}, {"sld_Wide", 2, true}, {"x_btn", 1, false},   {"bt_x", 1, false},
    };

    for (const auto& c : cases)
    {
        ParameterInfo row;
        row.id = c.id;
        row.maxValue = c.maxValue;
        EXPECT_EQ (isDiscreteParameter (row), c.discrete) << c.id;
    }
}

TEST (ParameterTable, FrameworkParametersTakeTheirRangeStepAndDefaultFromTheRow)
{
    int switches = 0, choices = 0, continuous = 0;

    for (const auto& row : parameterTable)
    {
        SCOPED_TRACE (row.id);
        const auto parameter = createParameter (row);

        EXPECT_EQ (parameter->getParameterID(), row.id);
        EXPECT_EQ (parameter->getName (100), row.name);
        EXPECT_EQ (parameter->getVersionHint(), 0);
        EXPECT_EQ (parameter->range.start, 0.0f);
        EXPECT_EQ (parameter->range.skew, 1.0f);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), row.value / row.maxValue);
        EXPECT_FLOAT_EQ (parameter->get(), row.value);
        EXPECT_FALSE (parameter->isBoolean());

        if (isDiscreteParameter (row))
        {
            EXPECT_TRUE (parameter->isDiscrete());
            EXPECT_EQ (parameter->range.end, row.maxValue);
            EXPECT_EQ (parameter->range.interval, 1.0f);
            EXPECT_EQ (parameter->getNumSteps(), (int) row.maxValue + 1);
            (row.maxValue == 1.0f ? switches : choices)++;
        }
        else
        {
            EXPECT_FALSE (parameter->isDiscrete());
            EXPECT_EQ (parameter->range.end, 1.0f);
            EXPECT_EQ (parameter->range.interval, 0.001f);
            ++continuous;
        }
    }

    EXPECT_EQ (switches, 9);
    EXPECT_EQ (choices, 2);
    EXPECT_EQ (continuous, 21);
}

TEST (ParameterTable, StoredValuesSnapToTheStepOfTheParameter)
{
    const std::unique_ptr<juce::AudioProcessorParameter> wahType =
        createParameter (parameterTable[ParameterIndex::wahType]);
    wahType->setValue (0.6f); // 1.8 in its own units
    EXPECT_FLOAT_EQ (wahType->getValue(), 2.0f / 3.0f);

    const std::unique_ptr<juce::AudioProcessorParameter> volume =
        createParameter (parameterTable[ParameterIndex::volume]);
    volume->setValue (0.12345f);
    EXPECT_NEAR (volume->getValue(), 0.123f, 1e-6f);
}
