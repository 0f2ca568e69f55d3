#include "GlobalSettingsRules.h"
#include "InternalRate.h"
#include "SoftClip.h"

#include <gtest/gtest.h>

#include <iterator>

namespace Rules = GlobalSettingsRules;

TEST (GlobalSettingsRules, LeadingIntegerOfAText)
{
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        {"17", 17},
        {"  5", 5},
        {"+3", 3},
        {"-5", -5},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {" -", 0},
        {"3.9", 3},
        {"99999999999999999999", 2147483647},
        {"-99999999999999999999", -2147483647 - 1},
    };

    for (const auto& c : cases)
        EXPECT_EQ (Rules::leadingInteger (c.text), c.expected) << "'" << c.text << "'";
}

TEST (GlobalSettingsRules, ValuesAreLimitedToTheirTables)
{
    const struct
    {
        const char* text;
        float pitch;
        int wahController;
        int octaveShift;
    } cases[] = {
        {"1", 430.0f, 4, -12},
        {"21", 450.0f, 11, 12},
        {"0", 430.0f, 1, 0},
        {"-5", 430.0f, 1, 0},
        {"30", 450.0f, 11, 12},
        {"11", 440.0f, 11, 12},
        {"2", 431.0f, 11, 12},
        {"7", 436.0f, 11, 12},
        {"-1", 430.0f, 1, 0},
        {"junk", 430.0f, 1, 0},
        {"99999999999999999999", 450.0f, 11, 12},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (Rules::referencePitchFor (c.text), c.pitch) << c.text;
        EXPECT_EQ (Rules::wahControllerFor (c.text), c.wahController) << c.text;
        EXPECT_EQ (Rules::octaveShiftFor (c.text), c.octaveShift) << c.text;
    }
}

TEST (GlobalSettingsRules, OnlyTheTextOneSwitchesOnAndTheChannelIsUnlimited)
{
    EXPECT_TRUE (Rules::isSwitchOn ("1"));

    for (auto* text : {"true", "0", "", " 1", "1 ", "yes", "01"})
        EXPECT_FALSE (Rules::isSwitchOn (text)) << text;

    EXPECT_EQ (Rules::midiChannelFor ("5"), 5);
    EXPECT_EQ (Rules::midiChannelFor ("0"), 0);
    EXPECT_EQ (Rules::midiChannelFor ("-3"), -3);
    EXPECT_EQ (Rules::midiChannelFor ("40"), 40);
}

TEST (GlobalSettingsRules, EachSettingHasItsKeyDefaultAndControl)
{
    // The file's keys and defaults and the settings page's controls, as users' files and
    // the window description have them.
    const struct
    {
        const char* key;
        const char* defaultText;
        const char* controlID;
        int itemOffset;
    } expected[] = {
        {"GlobalTuning", "11", "cmb_GlobalTuning", 0},  {"MidiChannel", "17", "cmb_MidiChannel", 0},
        {"WahControl", "2", "cmb_WahControl", 1},       {"OctaveShift", "0", "cmb_OctaveShift", 1},
        {"ReceiveMidiPC", "1", "btn_ReceiveMidiPC", 0}, {"UseAftertouch", "1", "btn_UseAftertouch", 0},
        {"UsePitchBend", "1", "btn_UsePitchBend", 0},
    };

    ASSERT_EQ (std::distance (Rules::rows.begin(), Rules::rows.end()), (std::ptrdiff_t) std::size (expected));

    const auto* row = Rules::rows.begin();
    for (const auto& e : expected)
    {
        EXPECT_EQ (row->key, e.key);
        EXPECT_EQ (row->defaultText, e.defaultText) << e.key;
        EXPECT_EQ (row->controlID, e.controlID) << e.key;
        EXPECT_EQ (row->itemOffset, e.itemOffset) << e.key;
        EXPECT_EQ (Rules::findByKey (e.key), row) << e.key;
        EXPECT_EQ (Rules::findByControl (e.controlID), row) << e.key;
        ++row;
    }

    EXPECT_EQ (Rules::allKeys().size(), (int) std::size (expected));
}

TEST (GlobalSettingsRules, OnlyExactKeysAndControlsAreSettings)
{
    for (const auto* key : {"", "midichannel", "MidiChannel ", "SomethingElse", "cmb_MidiChannel"})
        EXPECT_EQ (Rules::findByKey (key), nullptr) << "'" << key << "'";

    for (const auto* id : {"", "cmb_midichannel", "MidiChannel", "sld_Volume"})
        EXPECT_EQ (Rules::findByControl (id), nullptr) << "'" << id << "'";
}

TEST (GlobalSettingsRules, ValuesStartAtTheDefaults)
{
    const Rules::Values values;
    EXPECT_EQ (values.midiChannel.load(), 17);
    EXPECT_TRUE (values.receiveProgramChange.load());
    EXPECT_TRUE (values.useAftertouch.load());
    EXPECT_TRUE (values.usePitchBend.load());
    EXPECT_EQ (values.wahControllerCC.load(), 11);
    EXPECT_EQ (values.octaveShift.load(), 0);
    EXPECT_EQ (values.globalTuning.load(), 440.0f);
}

TEST (InternalRate, FamiliesAndHoldFactors)
{
    const struct
    {
        double hostRate;
        float internalRate;
        int holdFactor;
    } cases[] = {
        {44100.0, 44100.0f, 0},  {48000.0, 48000.0f, 0},  {88200.0, 44100.0f, 1},  {96000.0, 48000.0f, 1},
        {176400.0, 44100.0f, 3}, {192000.0, 48000.0f, 3}, {384000.0, 48000.0f, 7}, {22050.0, 44100.0f, -1},
        {50000.0, 44100.0f, 0},  {48000.5, 44100.0f, 0},  {0.0, 44100.0f, -1},
    };

    for (const auto& c : cases)
    {
        const auto rate = InternalRate::choose (c.hostRate);
        EXPECT_EQ (rate, c.internalRate) << c.hostRate;
        EXPECT_EQ (InternalRate::holdFactorFor (c.hostRate, rate), c.holdFactor) << c.hostRate;
    }

    // Nonsense from a host stays a defined, bounded answer.
    EXPECT_EQ (InternalRate::holdFactorFor (std::nan (""), 44100.0f), -1);
    EXPECT_EQ (InternalRate::holdFactorFor (-48000.0, 44100.0f), -1);
    EXPECT_EQ (InternalRate::holdFactorFor (1.0e300, 44100.0f), 1023);
}

TEST (SoftClip, CurvesMatchTheirFormulas)
{
    const float inputs[] = {0.0f, 0.3f, -0.7f, 1.0f, 2.0f, -2.0f, 5.0f, -100.0f};

    for (auto x : inputs)
    {
        auto cubic = x;
        cubicSoftClip (cubic);
        const auto limited = juce::jlimit (-1.0f, 1.0f, 0.5f * x);
        EXPECT_FLOAT_EQ (cubic, 1.5f * limited - 0.5f * limited * limited * limited) << x;

        auto rational = x;
        rationalSoftClip (rational);
        EXPECT_FLOAT_EQ (rational, x / (std::abs (x) + 1.0f)) << x;
        EXPECT_LT (std::abs (rational), 1.0f);
    }

    auto full = 2.0f;
    cubicSoftClip (full);
    EXPECT_EQ (full, 1.0f);
}
