// What the instrument core does with one setting: the table of settings names an engine
// setter, a core setter or a switch, and the core must route each to its own object,
// no more.
#include "EffectTestSignals.h"
#include "EngineTestSupport.h"
#include "InstrumentCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace
{
struct Core
{
    explicit Core (float rate = 44100.0f)
        : core (rate, 440.0f, engine_test::writeCraftedCache (folder.path, rate))
    {
    }

    // Lets the switcher hold, fade out, run its actions and fade in.
    void play (float seconds)
    {
        float left[InstrumentCore::stretchLength], right[InstrumentCore::stretchLength];
        for (int done = 0; done < (int) (seconds * core.getSampleRate());
             done += InstrumentCore::stretchLength)
            core.render (left, right, InstrumentCore::stretchLength);
    }

    engine_test::TemporaryFolder folder;
    InstrumentCore core;
};

struct SwitchCase
{
    ClickFreeSwitcher::ActionKind kind;
    float value;
    std::function<bool (InstrumentCore&)> took;
};

// From the objects' defaults (wah and amplifier out, phaser in, amplifier type 0), each
// action changes its own object only.
const SwitchCase switchCases[] = {
    {ClickFreeSwitcher::wahEnabled, 1.0f, [] (InstrumentCore& c) { return c.getWah().isEnabled(); }},
    {ClickFreeSwitcher::phaserEnabled, 0.0f, [] (InstrumentCore& c) { return c.getPhaser().isBypassed(); }},
    {ClickFreeSwitcher::ampEnabled, 1.0f, [] (InstrumentCore& c) { return c.getAmp().isEnabled(); }},
    // The amplifier takes a new type when it next runs: one sample with it switched in,
    // and its switch as it was.
    {ClickFreeSwitcher::ampType, 3.0f,
     [] (InstrumentCore& c)
     {
         const bool wasIn = c.getAmp().isEnabled();
         c.applySwitchAction (ClickFreeSwitcher::ampEnabled, 1.0f);
         float left = 0.0f, right = 0.0f;
         c.render (&left, &right, 1);
         c.applySwitchAction (ClickFreeSwitcher::ampEnabled, wasIn ? 1.0f : 0.0f);
         return c.getAmp().getAmp().getType() == 3;
     }},
};

bool nothingSwitched (InstrumentCore& c)
{
    return !c.getWah().isEnabled() && !c.getPhaser().isBypassed() && !c.getAmp().isEnabled() &&
           c.getAmp().getAmp().getType() == 0;
}
} // namespace

TEST (InstrumentCore, EachSwitchActionChangesItsOwnObjectAtOnce)
{
    for (const auto& row : switchCases)
    {
        SCOPED_TRACE ("action " + std::to_string ((int) row.kind));
        Core c;
        ASSERT_TRUE (nothingSwitched (c.core));
        c.core.applySwitchAction (row.kind, row.value);
        EXPECT_TRUE (row.took (c.core));

        for (const auto& other : switchCases)
        {
            if (other.kind != row.kind)
            {
                EXPECT_FALSE (other.took (c.core)) << "action " << (int) other.kind;
            }
        }
    }
}

TEST (InstrumentCore, ASwitchedSettingWaitsForTheFadeThenActs)
{
    for (const auto& row : switchCases)
    {
        SCOPED_TRACE ("action " + std::to_string ((int) row.kind));
        Core c;
        c.core.apply (SoundDrive::switchedBy (row.kind), row.value, 0.0f);
        EXPECT_TRUE (c.core.getSwitcher().hasPendingActions());
        EXPECT_TRUE (nothingSwitched (c.core));

        c.play (0.2f); // 50 ms hold, 50 ms out, then the actions
        EXPECT_FALSE (c.core.getSwitcher().hasPendingActions());
        EXPECT_TRUE (row.took (c.core));
    }
}

// The retune writes every setting into a new engine through writeEngine: a setting of
// the effects must leave that engine alone and say so.
TEST (InstrumentCore, OnlyEngineSettingsAreWrittenIntoAnEngine)
{
    Core c;
    ClaviEngineHandle engine (44100.0f, 440.0f, engine_test::writeCraftedCache (c.folder.path, 44100.0f));

    const auto delayLevel = c.core.getDelay().getLevel();
    const struct
    {
        const char* what;
        SoundDrive drive;
        float sound; // away from what the engine starts with
        bool writes;
    } drives[] = {
        {"engine number", SoundDrive::engine (&ClaviEngineHandle::setDamper), 1.0f, true},
        {"engine switch", SoundDrive::engine (&ClaviEngineHandle::setBrilliant), 0.0f, true},
        {"core setter", SoundDrive::core (&InstrumentCore::setDelayLevel), 0.5f, false},
        {"core setter with the position",
         SoundDrive::core (&InstrumentCore::setWahRate, &InstrumentCore::setWahSensitivity), 0.5f, false},
        {"switch", SoundDrive::switchedBy (ClickFreeSwitcher::wahEnabled), 1.0f, false},
    };

    for (const auto& row : drives)
    {
        EXPECT_TRUE (row.drive.drivesSomething()) << row.what;
        EXPECT_EQ (row.drive.writeEngine (engine, row.sound), row.writes) << row.what;
    }

    // The two engine settings took their values (the damper at its top, brilliant off);
    // nothing else moved.
    EXPECT_EQ (engine.engine->damperLow, 4.0f);
    EXPECT_EQ (engine.engine->brilliantGain, 0.0f);
    EXPECT_EQ (c.core.getDelay().getLevel(), delayLevel);
    EXPECT_FALSE (c.core.getSwitcher().hasPendingActions());
    EXPECT_FALSE (SoundDrive{}.drivesSomething());
}

// One control, two settings in different units: the sound value and the position.
TEST (InstrumentCore, ASettingWithThePositionGivesEachSetterItsOwnValue)
{
    Core c;
    c.core.apply (SoundDrive::core (&InstrumentCore::setWahRate, &InstrumentCore::setWahSensitivity), 2.5f,
                  0.5f);
    EXPECT_FLOAT_EQ (c.core.getWah().getWah().getLfo().getIncrement(), 2.5f / 44100.0f);
    EXPECT_FLOAT_EQ (c.core.getWah().getWah().getSensitivity(), 7.5f);
}

// What each reset empties, heard in the chain's answer to silence after it: the sound
// that was in the delay and the reverb comes back as echoes unless they were emptied,
// and a wah left ringing feeds the emptied delay anew. A program change empties every
// stage that holds sound; the host's release only the tails. The phaser is out, as its
// sweep runs on through both.
TEST (InstrumentCore, EachResetEmptiesItsOwnStages)
{
    using Reset = void (InstrumentCore::*)();
    const struct
    {
        const char* what;
        bool wahIn;
        Reset reset;
        bool silent;
    } cases[] = {
        {"no reset", false, nullptr, false},
        {"program change", false, &InstrumentCore::resetForProgramChange, true},
        {"release", false, &InstrumentCore::resetForRelease, true},
        {"program change, wah in", true, &InstrumentCore::resetForProgramChange, true},
        {"release, wah in", true, &InstrumentCore::resetForRelease, false},
    };

    for (const auto& row : cases)
    {
        SCOPED_TRACE (row.what);
        Core c;
        auto& core = c.core;
        core.applySwitchAction (ClickFreeSwitcher::phaserEnabled, 0.0f);
        core.applySwitchAction (ClickFreeSwitcher::wahEnabled, row.wahIn ? 1.0f : 0.0f);
        core.setWahMode (1.0f);
        core.setDelayLevel (0.5f);
        core.setDelayTime (0.2f);
        core.setDelayFeedback (0.5f);
        core.setReverbLevel (0.3f);

        float left = 0.0f, right = 0.0f;
        for (const float x : effect_test::noise (4410, 0.5f))
            core.renderChainSample (x, left, right);

        if (row.reset != nullptr)
            (core.*row.reset)();

        // Past the reverb's damping, which fades out what it held when emptied.
        float loudest = 0.0f;
        for (int n = 0; n < 88200; ++n)
        {
            core.renderChainSample (0.0f, left, right);
            if (n >= 2205)
                loudest = std::max ({loudest, std::abs (left), std::abs (right)});
        }

        if (row.silent)
            EXPECT_EQ (loudest, 0.0f);
        else
            EXPECT_GT (loudest, 1.0e-4f);
    }
}
