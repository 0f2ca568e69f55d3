#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
struct ExpectedRow
{
    const char* id;
    const char* name;
    float defaultValue;
    float maxValue;
    int midiCC;
};

const ExpectedRow expectedRows[] = {
    {"sld_Volume", "Volume", 1.0f, 1, 7},
    {"sld_Damper", "Damper", 0.0f, 1, 8},
    {"btn_Brilliant", "Brilliant", 1.0f, 1, 12},
    {"btn_Treble", "Treble", 1.0f, 1, 13},
    {"btn_Medium", "Medium", 1.0f, 1, 14},
    {"btn_Soft", "Soft", 1.0f, 1, 15},
    {"btn_CD", "C/D", 1.0f, 1, 16},
    {"btn_AB", "A/B", 1.0f, 1, 17},
    {"sld_StringQuality", "Strings Quality", 0.5f, 1, -1},
    {"sld_HammerTipsHardness", "HammerTips Hardness", 0.5f, 1, -1},
    {"sld_ReleaseLength", "Release Length", 0.5f, 1, -1},
    {"sld_WoodNoise", "Wood Noise", 0.5f, 1, -1},
    {"sld_BridgePickupPosition", "Bridge Pickup Position", 0.5f, 1, -1},
    {"sld_NeckPickupPosition", "Neck Pickup Position", 0.5f, 1, -1},
    {"sld_PickupFeedback", "Pickup Feedback", 0.0f, 1, -1},
    {"btn_WahSwitch", "WahWah On/Off", 0.0f, 1, 81},
    {"cmb_WahType", "WahWah Type", 0.0f, 3, 82},
    {"sld_WahRateSens", "WahWah Rate/Sens", 0.5f, 1, 83},
    {"btn_AmpSwitch", "Amp On/Off", 0.0f, 1, 84},
    {"cmb_AmpType", "Amp Type", 0.0f, 4, 85},
    {"sld_Overdrive", "Amp Overdrive", 0.1f, 1, 86},
    {"btn_PhaserSwitch", "Phaser On/Off", 0.0f, 1, 87},
    {"sld_PhaserRate", "Phaser Rate", 0.2f, 1, 88},
    {"sld_PhaserDepth", "Phaser Depth", 0.9f, 1, 89},
    {"sld_DelayLevel", "Delay Level", 0.0f, 1, 93},
    {"sld_DelayTime", "Delay Time", 0.6f, 1, 20},
    {"sld_DelayFeedback", "Delay Feedback", 0.4f, 1, 21},
    {"sld_DelaySpread", "Delay Spread", 1.0f, 1, 22},
    {"sld_ReverbLevel", "Reverb Level", 0.3f, 1, 91},
    {"sld_ReverbDecay", "Reverb Decay", 0.5f, 1, 23},
    {"sld_ReverbDamp", "Reverb Damping", 0.5f, 1, 24},
    {"sld_ReverbSize", "Reverb Size", 0.5f, 1, 25},
};
} // namespace

TEST (ParameterTable, EveryRowIsAsSpecified)
{
    ASSERT_EQ (parameterCount, 32);
    ASSERT_EQ (std::size (expectedRows), 32u);
    ASSERT_EQ (parameterTable.end() - parameterTable.begin(), 32);

    for (int i = 0; i < 32; ++i)
    {
        const auto& row = parameterTable[i];
        const auto& expected = expectedRows[i];
        SCOPED_TRACE (expected.id);

        EXPECT_EQ (row.id, expected.id);
        EXPECT_EQ (row.name, expected.name);
        EXPECT_EQ (row.value, expected.defaultValue); // the nearest float, bit for bit
        EXPECT_EQ (row.minValue, 0.0f);
        EXPECT_EQ (row.maxValue, expected.maxValue);
        EXPECT_EQ (row.midiCC, expected.midiCC);
        EXPECT_EQ (row.auxInt1, 0);
        EXPECT_EQ (row.auxInt2, 0);
        EXPECT_EQ (row.auxInt3, 127);
        EXPECT_TRUE (row.valueString.isEmpty());
    }
}

TEST (ParameterTable, ControllersAreTheListedOnesAndNeverShared)
{
    std::multiset<int> controllers;
    for (const auto& row : parameterTable)
        if (row.midiCC >= 0)
            controllers.insert (row.midiCC);

    const std::multiset<int> expected{7,  8,  12, 13, 14, 15, 16, 17, 20, 21, 22, 23, 24,
                                      25, 81, 82, 83, 84, 85, 86, 87, 88, 89, 91, 93};
    EXPECT_EQ (controllers, expected);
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
        createParameter (parameterTable[findParameterIndex ("cmb_WahType")]);
    wahType->setValue (0.6f); // 1.8 in its own units
    EXPECT_FLOAT_EQ (wahType->getValue(), 2.0f / 3.0f);

    const std::unique_ptr<juce::AudioProcessorParameter> volume = createParameter (parameterTable[0]);
    volume->setValue (0.12345f);
    EXPECT_NEAR (volume->getValue(), 0.123f, 1e-6f);
}
