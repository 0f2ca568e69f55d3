#include "AllocationCounter.h"
#include "EffectTestSignals.h"
#include "EngineTestSupport.h"
#include "InstrumentCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

using namespace effect_test;

namespace
{
// The chain as the render tool runs it, with the wah and the amplifier switched in.
struct Chain
{
    explicit Chain (float rate) : core (rate, 440.0f, engine_test::writeCraftedCache (folder.path, rate))
    {
        core.applySwitchAction (ClickFreeSwitcher::wahEnabled, 1.0f);
        core.applySwitchAction (ClickFreeSwitcher::ampEnabled, 1.0f);
    }

    void process (float x, float& left, float& right) { core.renderChainSample (x, left, right); }

    void clearEveryStage()
    {
        for (const auto& row : InstrumentCore::stages)
            core.clear (row.stage);
    }

    engine_test::TemporaryFolder folder;
    InstrumentCore core;
};

struct Signal
{
    const char* name;
    std::vector<float> samples;
};

std::vector<Signal> testSignals (float rate)
{
    std::vector<float> loud = noise (static_cast<int> (rate), 20.0f, 7u);
    return {{"noise", noise (static_cast<int> (rate), 1.0f)},
            {"sweep", sweep (static_cast<int> (rate), rate, 1.0f)},
            {"loud noise", loud},
            {"silence", std::vector<float> (4096, 0.0f)}};
}

template<typename Process>
float checkedPeak (const std::vector<float>& input, Process&& process)
{
    const auto out = run (input, process);
    EXPECT_TRUE (allFinite (out));
    return peak (out);
}
} // namespace

TEST (EffectChain, EveryWahModeStaysFiniteAndBounded)
{
    for (float rate : {44100.0f, 48000.0f})
        for (const Signal& signal : testSignals (rate))
            for (int mode = 1; mode <= 4; ++mode)
                for (float rateOrSensitivity : {0.0f, 0.5f, 1.0f})
                {
                    SCOPED_TRACE (::testing::Message() << rate << " " << signal.name << " mode " << mode
                                                       << " " << rateOrSensitivity);
                    WahFilter wah (rate);
                    wah.setMode (mode);
                    wah.setRate (10.0f * rateOrSensitivity * rateOrSensitivity);
                    wah.setSensitivity (rateOrSensitivity);
                    wah.setPedal (rateOrSensitivity);
                    EXPECT_LE (checkedPeak (signal.samples, [&] (float x) { return wah.process (2.0f * x); }),
                               1.0f);
                }
}

TEST (EffectChain, EveryAmpTypeAndDriveStaysFiniteAndBounded)
{
    for (float rate : {44100.0f, 48000.0f})
        for (const Signal& signal : testSignals (rate))
            for (int type = 0; type < ampTypeCount; ++type)
                for (float overdrive : {0.0f, 0.01f, 0.5f, 1.0f})
                {
                    SCOPED_TRACE (::testing::Message() << rate << " " << signal.name << " type " << type
                                                       << " drive " << overdrive);
                    AmpSimulator amp (rate);
                    amp.setType (type);
                    amp.setDrive (overdrive);
                    const float highest = checkedPeak (signal.samples,
                                                       [&] (float x)
                                                       {
                                                           amp.processMono (x);
                                                           return x;
                                                       });
                    // Clean, the amplifier is linear: bounded by its gain times the input.
                    EXPECT_LE (highest, 30.0f * std::max (1.0f, peak (signal.samples)));
                }
}

TEST (EffectChain, PhaserDelayAndReverbStayFiniteAndBoundedAtTheirExtremes)
{
    for (float rate : {44100.0f, 48000.0f})
        for (const Signal& signal : testSignals (rate))
            for (float v : {0.0f, 0.5f, 1.0f})
            {
                SCOPED_TRACE (::testing::Message() << rate << " " << signal.name << " v " << v);
                const float inputPeak = std::max (1.0f, peak (signal.samples));

                Phaser phaser (rate);
                phaser.setRate (20.0f * v * v);
                phaser.setDepth (0.3f * v + 0.5f);
                EXPECT_LE (checkedPeak (signal.samples, [&] (float x) { return phaser.process (x); }),
                           10.0f * inputPeak);

                StereoDelay delay (rate);
                delay.setLevel (v * v);
                delay.setTime (v);
                delay.setFeedback (0.95f * v);
                delay.setSpread (v);
                float right = 0.0f;
                EXPECT_LE (checkedPeak (signal.samples,
                                        [&] (float x)
                                        {
                                            float left = 0.0f;
                                            delay.process (x, left, right);
                                            return left;
                                        }),
                           21.0f * inputPeak);
                EXPECT_TRUE (std::isfinite (right));

                StereoReverb reverb (rate);
                reverb.setWetLevel (v * v);
                reverb.setFeedback (0.85f * v);
                reverb.setDamping (v);
                reverb.setSize (v + 0.5f);
                EXPECT_LE (checkedPeak (signal.samples,
                                        [&] (float x)
                                        {
                                            float left = x, r = x;
                                            reverb.process (left, r);
                                            return r;
                                        }),
                           20.0f * inputPeak);
            }
}

TEST (EffectChain, NothingAllocatesAfterConstruction)
{
    {
        test_support::AllocationCounter counter; // the counter itself sees allocations
        std::vector<float> allocated (10);
        EXPECT_EQ (counter.count(), 1);
    }

    Chain chain (48000.0f);
    const auto input = noise (2000, 0.5f);

    test_support::AllocationCounter counter;
    for (int round = 0; round < 3; ++round)
    {
        auto& core = chain.core;
        core.setWahMode (static_cast<float> (round + 1));
        core.setWahRate (3.0f);
        core.setWahSensitivity (0.7f);
        core.setWahPedal (0.3f);
        core.setPhaserRate (4.0f);
        core.setPhaserDepth (0.7f);
        core.applySwitchAction (ClickFreeSwitcher::phaserEnabled, round == 1 ? 0.0f : 1.0f);
        core.applySwitchAction (ClickFreeSwitcher::ampType, static_cast<float> (round + 2));
        core.setAmpDrive (0.4f);
        core.setDelayLevel (0.5f);
        core.setDelayTime (0.3f);
        core.setDelayFeedback (0.6f);
        core.setDelaySpread (0.7f);
        core.setReverbLevel (0.4f);
        core.setReverbFeedback (0.5f);
        core.setReverbDamping (0.3f);
        core.setReverbSize (0.5f + 0.5f * static_cast<float> (round));
        chain.clearEveryStage();
        for (float x : input)
        {
            float left = 0.0f, right = 0.0f;
            chain.process (x, left, right);
        }
    }
    EXPECT_EQ (counter.count(), 0);
}

TEST (EffectChain, SettersFromAnotherThreadKeepTheOutputFinite)
{
    Chain chain (44100.0f);
    std::atomic<bool> done{false};
    std::thread controls (
        [&]
        {
            for (int i = 0; !done.load(); ++i)
            {
                const float v = static_cast<float> (i % 101) / 100.0f;
                auto& core = chain.core;
                core.setWahMode (static_cast<float> (1 + i % 4));
                core.setWahRate (10.0f * v * v);
                core.setWahSensitivity (v);
                core.setWahPedal (v);
                core.setPhaserRate (20.0f * v * v);
                core.setPhaserDepth (0.3f * v + 0.5f);
                core.setAmpDrive (v);
                core.applySwitchAction (ClickFreeSwitcher::ampType, static_cast<float> (i % 5));
                core.setDelayLevel (v * v);
                core.setDelayTime (v);
                core.setDelayFeedback (0.95f * v);
                core.setDelaySpread (1.0f - v);
                core.setReverbLevel (v * v);
                core.setReverbFeedback (0.85f * v);
                core.setReverbDamping (v);
                core.setReverbSize (v + 0.5f);
                if (i % 17 == 0)
                    chain.clearEveryStage();
            }
        });
    bool finite = true;
    for (float x : noise (44100, 0.8f))
    {
        float left = 0.0f, right = 0.0f;
        chain.process (x, left, right);
        finite = finite && std::isfinite (left) && std::isfinite (right);
    }
    done.store (true);
    controls.join();
    EXPECT_TRUE (finite);
}
