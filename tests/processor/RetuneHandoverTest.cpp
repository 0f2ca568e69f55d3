// How a retuned engine reaches the instrument core and the engine it replaces leaves it:
// the audio thread's step neither allocates nor frees, an engine waits while the one
// before it is still parked, and a newer engine takes the place of one that never played.
#include "AllocationCounter.h"
#include "ProcessorTestHelpers.h"
#include "RetuneHandover.h"

#include <gtest/gtest.h>

namespace
{
struct Rig
{
    std::unique_ptr<ClaviEngineHandle> makeEngine() const
    {
        return std::make_unique<ClaviEngineHandle> (44100.0f, 440.0f, tuningFile());
    }

    std::filesystem::path tuningFile() const
    {
        return folder.getChildFile ("ClaviTuning.bin").getFullPathName().toStdString();
    }

    ProcessorTest::SettingsFolder folder;
    InstrumentCore core{44100.0f, 440.0f, tuningFile()};
    RetuneHandover handover;
};
} // namespace

TEST (RetuneHandover, AnEngineWaitsWhileTheOneItReplacesIsStillParked)
{
    Rig rig;
    auto a = rig.makeEngine();
    const auto* engineA = a->engine.get();
    rig.handover.offer (std::move (a), 441.0f);

    {
        test_support::AllocationCounter counter;
        rig.handover.adoptOnAudioThread (rig.core);
        EXPECT_EQ (counter.count(), 0);
        EXPECT_EQ (counter.releases(), 0);
    }
    EXPECT_EQ (&rig.core.getEngine(), engineA);
    EXPECT_FALSE (rig.handover.isEngineWaiting());

    // The first engine is parked until another thread disposes of it.
    auto b = rig.makeEngine();
    const auto* engineB = b->engine.get();
    rig.handover.offer (std::move (b), 442.0f);
    rig.handover.adoptOnAudioThread (rig.core);
    EXPECT_EQ (&rig.core.getEngine(), engineA);
    EXPECT_TRUE (rig.handover.isEngineWaiting());

    rig.handover.disposeRetired();
    rig.handover.adoptOnAudioThread (rig.core);
    EXPECT_EQ (&rig.core.getEngine(), engineB);
    EXPECT_FLOAT_EQ (rig.handover.newestPitch(), 442.0f);
}

TEST (RetuneHandover, ANewerEngineTakesThePlaceOfOneThatNeverPlayed)
{
    Rig rig;
    rig.handover.offer (rig.makeEngine(), 441.0f);
    auto newer = rig.makeEngine();
    const auto* newest = newer->engine.get();
    rig.handover.offer (std::move (newer), 443.0f);
    EXPECT_FLOAT_EQ (rig.handover.newestPitch(), 443.0f);

    // Where no block runs the waiting engine goes in at once.
    rig.handover.adoptNow (rig.core);
    EXPECT_EQ (&rig.core.getEngine(), newest);
    EXPECT_FALSE (rig.handover.isEngineWaiting());

    // A core built anew (another rate) has nothing waiting for it.
    rig.handover.offer (rig.makeEngine(), 444.0f);
    rig.handover.coreBuiltAt (440.0f);
    EXPECT_FALSE (rig.handover.isEngineWaiting());
    EXPECT_FLOAT_EQ (rig.handover.newestPitch(), 440.0f);
}

TEST (RetuneHandover, AStoppedRetuneSaysSoOnceAndTheNextMayRun)
{
    RetuneHandover handover;
    EXPECT_FALSE (handover.stopFlag()->load());

    handover.askToStop();
    EXPECT_TRUE (handover.stopFlag()->load());
    EXPECT_TRUE (handover.isAskedToStop());
    handover.gaveUp();

    EXPECT_TRUE (handover.finishStopping());
    EXPECT_FALSE (handover.isAskedToStop());

    // A stop that found nothing running.
    handover.askToStop();
    EXPECT_FALSE (handover.finishStopping());
}
