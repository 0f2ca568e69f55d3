/*
 * Tests retuning to a new reference pitch. Setting GlobalTuning starts a retune thread, and a
 * block then takes over the engine it builds. After that the dialog closes once, as the last
 * message, and every parameter is sent to the editor again. The setting n gives 429 + n Hz, so 1
 * gives 430, 5 gives 434, 10 gives 439, 11 gives 440 and 21 gives 450. Later tests cover a second
 * change during a retune, an unchanged pitch, carried settings and rate, destroying the processor,
 * and preparing to play mid-retune.
 */
#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"
#include "common/CacheFileGate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

using namespace ProcessorTest;
using velmora::test::CacheFileGate;

namespace
{
const ClaviEngine& engineOf (const Instrument& instrument)
{
    return instrument.dsp().getEngine();
}

// Waits for the retune thread, then lets one block take the new engine over.
void finishRetune (Instrument& instrument)
{
    instrument.processor->waitForRetune();
    (void) instrument.play (1);
    instrument.processor->runMessageThreadWork();
}

// Counts exact matches, so the tests can check that closeDialog arrives once and not merely that
// it arrives.
int countOf (const juce::StringArray& messages, const juce::String& message)
{
    int count = 0;
    for (const auto& m : messages)
        count += m == message ? 1 : 0;
    return count;
}

// Reads the cache's first 4 bytes as a float pitch; memcpy avoids a misaligned read, and a missing
// or shorter file reads as 0.
float referencePitchInCache (const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (!file.loadFileAsData (bytes) || bytes.getSize() < 4)
        return 0.0f;
    float pitch = 0.0f;
    std::memcpy (&pitch, bytes.getData(), 4);
    return pitch;
}
} // namespace

TEST (Retune, NewReferencePitchRebuildsTheEngineAndClosesTheDialog)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    (void) log.take();

    instrument.processor->setGlobalSetting ("GlobalTuning", "1");
    EXPECT_EQ (instrument.processor->getGlobalTuning(), 430.0f);
    finishRetune (instrument);

    EXPECT_EQ (engineOf (instrument).referencePitch, 430.0f);
    const auto messages = log.take();
    EXPECT_EQ (countOf (messages, EditorMessages::closeDialog), 1);
    // Closing the dialog must follow every parameter update.
    EXPECT_EQ (messages[messages.size() - 1], EditorMessages::closeDialog);
    for (int index = 0; index < parameterCount; ++index)
        EXPECT_TRUE (messages.contains (EditorMessages::updateParameter (index))) << index;
}

TEST (Retune, SecondChangeDuringARetuneIsAppliedBeforeTheDialogCloses)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    (void) log.take();

    // The second change must arrive while the thread builds the engine at 430 Hz: the
    // gate holds that build until the thread has taken the pitch, and the tuning by
    // simulation that follows lasts far longer than the step to the second change.
    CacheFileGate gate (instrument.folder.getChildFile ("ClaviTuning.bin"));
    ASSERT_TRUE (gate.wasMade());
    instrument.processor->setGlobalSetting ("GlobalTuning", "1");
    ASSERT_TRUE (gate.waitForReaderThenLetItGo (std::chrono::seconds (120)))
        << "the retune thread never opened the tuning cache";
    instrument.processor->setGlobalSetting ("GlobalTuning", "21");
    finishRetune (instrument);

    EXPECT_EQ (instrument.processor->getGlobalTuning(), 450.0f);
    EXPECT_EQ (engineOf (instrument).referencePitch, 450.0f);
    const auto messages = log.take();
    EXPECT_EQ (messages[messages.size() - 1], EditorMessages::closeDialog);
    EXPECT_EQ (countOf (messages, EditorMessages::closeDialog), 1);
    // Every build sends each parameter to the editor again: two builds, one retune.
    EXPECT_EQ (countOf (messages, EditorMessages::updateParameter (ParameterIndex::volume)), 2);
}

TEST (Retune, UnchangedPitchStillRebuildsFromTheCache)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    (void) log.take();
    const auto* before = &instrument.dsp().getEngine();

    instrument.processor->setGlobalSetting ("GlobalTuning", "11");
    finishRetune (instrument);

    // Setting 11 keeps 440 Hz, yet a new engine object replaces the old one, and its tuning is
    // read from the cache file.
    EXPECT_NE (&instrument.dsp().getEngine(), before);
    EXPECT_TRUE (engineOf (instrument).tuningLoadedFromFile);
    EXPECT_EQ (countOf (log.take(), EditorMessages::closeDialog), 1);
}

TEST (Retune, NewEngineCarriesTheCurrentSettingsAndRate)
{
    Instrument instrument (96000.0);
    instrument.setParameter (ParameterIndex::damper, 1.0f);    // damper
    instrument.setParameter (ParameterIndex::brilliant, 0.0f); // brilliant off

    instrument.processor->setGlobalSetting ("GlobalTuning", "10");
    finishRetune (instrument);

    const auto& engine = engineOf (instrument);
    EXPECT_EQ (engine.referencePitch, 439.0f);
    // At a 96 kHz host rate the engine runs at 48000 Hz.
    EXPECT_EQ (engine.sampleRate, 48000.0f);
    // With the damper fully on, damperLow must equal the product and sum worked here; brilliant at
    // 0 gives zero gain.
    EXPECT_FLOAT_EQ (engine.damperLow, 2.7f * 1.2f + 1.3f);
    EXPECT_EQ (engine.brilliantGain, 0.0f);
    EXPECT_EQ (instrument.processor->getHoldFactor(), 1);
}

TEST (Retune, DestroyingTheProcessorStopsARunningRetuneWithoutTouchingTheCache)
{
    SettingsFolder folder;
    {
        VelmoraAudioProcessor processor (folder.get());
        processor.prepareToPlay (44100.0, 512);
        processor.setGlobalSetting ("GlobalTuning", "1");
        // The processor is destroyed while this retune still runs, so the search is stopped
        // partway through.
        EXPECT_TRUE (processor.isRetuning());
    }

    // The abandoned search wrote nothing: the cache still holds the old pitch.
    EXPECT_EQ (referencePitchInCache (folder.getChildFile ("ClaviTuning.bin")), 440.0f);
}

TEST (Retune, PreparationInterruptsARetuneAndFinishesTheJob)
{
    for (double rate : {44100.0, 48000.0})
    {
        Instrument instrument;
        MessageLog log (*instrument.processor);
        (void) log.take();

        instrument.processor->setGlobalSetting ("GlobalTuning", "5");
        // Preparation comes right after the retune starts; the finished engine must carry both the
        // new pitch and the new rate, and the dialog must close once.
        instrument.processor->prepareToPlay (rate, 512);
        finishRetune (instrument);

        EXPECT_EQ (engineOf (instrument).referencePitch, 434.0f) << rate;
        EXPECT_EQ (engineOf (instrument).sampleRate, (float) rate) << rate;
        EXPECT_EQ (countOf (log.take(), EditorMessages::closeDialog), 1) << rate;
    }
}
