#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ProcessorTest;

TEST (Lifecycle, IdentityAndCapabilities)
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());

    EXPECT_EQ (processor.getName(), "Velmora");
    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    ASSERT_EQ (processor.getParameters().size(), parameterCount);

    for (int index = 0; index < parameterCount; ++index)
        EXPECT_EQ (processor.getParameters()[index]->getName (100), parameterTable[index].name) << index;

    EXPECT_EQ (processor.getSettingsFolder(), folder.get());
    EXPECT_EQ (processor.getInternalSampleRate(), 44100.0f);
}

TEST (Lifecycle, DefaultSettingsFolderIsPerUser)
{
    const auto folder = VelmoraAudioProcessor::getDefaultSettingsFolder();
    EXPECT_EQ (folder, juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                           .getChildFile ("Orvane")
                           .getChildFile ("Velmora"));
    EXPECT_TRUE (folder.isAChildOf (juce::File::getSpecialLocation (juce::File::userHomeDirectory)));
}

// Each row prepares the processor at the given rates in turn; the instrument core is rebuilt
// only when the rate family changes.
TEST (Lifecycle, RateFamiliesDecideRebuildsAndHoldFactor)
{
    const struct
    {
        std::vector<double> hostRates;
        float internalRate;
        int holdFactor;
        bool rebuiltByLast;
    } cases[] = {
        {{44100.0}, 44100.0f, 0, false},          {{48000.0}, 48000.0f, 0, true},
        {{48000.0, 96000.0}, 48000.0f, 1, false}, {{22050.0}, 44100.0f, -1, false},
        {{50000.0}, 44100.0f, 0, false},          {{48000.5}, 44100.0f, 0, false},
        {{48000.0, 88200.0}, 44100.0f, 1, true},  {{96000.0, 384000.0}, 48000.0f, 7, false},
    };

    const SettingsFolder folder;

    for (const auto& c : cases)
    {
        VelmoraAudioProcessor processor (folder.get());
        const InstrumentCore* before = nullptr;

        for (auto rate : c.hostRates)
        {
            before = &processor.getCoreForInspection();
            processor.prepareToPlay (rate, 512);
        }

        const auto* after = &processor.getCoreForInspection();
        EXPECT_EQ (processor.getInternalSampleRate(), c.internalRate) << c.hostRates.back();
        EXPECT_EQ (processor.getHoldFactor(), c.holdFactor) << c.hostRates.back();
        EXPECT_EQ (before != after, c.rebuiltByLast) << c.hostRates.back();
        EXPECT_EQ (after->getSampleRate(), c.internalRate);
    }
}

namespace
{
// What a host's wrapper hears of parameter changes.
struct HostEars : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        changed.push_back (index);
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<int> changed;
};
} // namespace

// The re-send writes every value into the DSP objects and tells the editor, but the
// host, whose values did not change, hears nothing: a host that took the re-send as the
// instrument's own changes would write old values back over newer ones.
TEST (Lifecycle, PreparationSendsEveryParameterAgainToTheInstrumentOnly)
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    MessageLog log (processor);
    (void) log.take();
    HostEars host;
    processor.addListener (&host);

    // A value the rebuilt core must take from the parameter, not from its defaults.
    processor.getParameters()[ParameterIndex::reverbLevel]->setValueNotifyingHost (0.5f);
    host.changed.clear();
    (void) log.take();

    processor.prepareToPlay (48000.0, 256);

    juce::StringArray expected;
    for (int index = 0; index < parameterCount; ++index)
        expected.add (EditorMessages::updateParameter (index));

    EXPECT_EQ (log.take(), expected);
    EXPECT_TRUE (host.changed.empty());
    EXPECT_FLOAT_EQ (processor.getCoreForInspection().getReverb().getWetLevel(), 0.25f);
    processor.removeListener (&host);
}

// A MIDI controller is the instrument changing a value: the host hears it, on the
// thread that renders, within the block.
TEST (Lifecycle, ControllerChangesReachTheHostFromTheBlock)
{
    Instrument instrument;
    HostEars host;
    instrument.processor->addListener (&host);

    std::thread::id heardOn;
    struct : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override { *thread = std::this_thread::get_id(); }
        void parameterGestureChanged (int, bool) override {}
        std::thread::id* thread = nullptr;
    } threadProbe;
    threadProbe.thread = &heardOn;
    auto* volume = instrument.processor->getParameters()[ParameterIndex::volume];
    volume->addListener (&threadProbe);

    std::thread audio ([&] { (void) instrument.play ({controller (7, 127)}, 64); });
    const auto audioThread = audio.get_id();
    audio.join();

    EXPECT_EQ (host.changed, std::vector<int> ({ParameterIndex::volume}));
    EXPECT_EQ (heardOn, audioThread);
    EXPECT_EQ (volume->getValue(), 1.0f);

    // The timer has nothing left to tell the host.
    host.changed.clear();
    instrument.processor->runMessageThreadWork();
    EXPECT_TRUE (host.changed.empty());

    volume->removeListener (&threadProbe);
    instrument.processor->removeListener (&host);
}

TEST (Lifecycle, OnlyTheNewestEditorHearsTheProcessor)
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    MessageLog earlier (processor);

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);

    processor.sendActionMessage (EditorMessages::programChanged);
    EXPECT_TRUE (earlier.take().isEmpty());

    processor.editorBeingDeleted (editor.get());
    editor.reset();
}

// At 88,200 Hz the model runs at 44,100 and each of its samples fills two host samples,
// counted from the start of the stream. Blocks of 7 samples end in the middle of a pair;
// the next block finishes it, so the model runs at its own rate: every other host sample
// is exactly what the model renders at 44,100 Hz.
TEST (Lifecycle, HoldPeriodRunsOnAcrossBlocks)
{
    constexpr int modelSamples = 700;
    const std::vector<ScriptEvent> script{{0, {noteOn (64, 127)}, {}}};

    Instrument atModelRate (44100.0, 512);
    const auto reference = renderScript (atModelRate, script, modelSamples, [] { return 512; });

    Instrument doubled (88200.0, 7);
    ASSERT_EQ (doubled.processor->getHoldFactor(), 1);
    const auto held = renderScript (doubled, script, 2 * modelSamples, [] { return 7; });

    for (size_t i = 0; i < (size_t) modelSamples; ++i)
    {
        ASSERT_EQ (held.left[2 * i], reference.left[i]) << i;
        ASSERT_EQ (held.left[2 * i + 1], reference.left[i]) << i;
        ASSERT_EQ (held.right[2 * i + 1], reference.right[i]) << i;
    }
}

// A new stream starts a new hold period: after a preparation the first host sample is a
// new model sample even when the last block ended in the middle of a pair.
TEST (Lifecycle, PreparationStartsANewHoldPeriod)
{
    Instrument instrument (88200.0, 7);
    (void) instrument.play ({noteOn (64, 127)}, 7);

    for (int block = 0; block < 40; ++block)
        (void) instrument.play (7);

    const auto before = instrument.play (7); // ends on the first half of a pair
    instrument.processor->prepareToPlay (88200.0, 7);
    const auto after = instrument.play (2);

    EXPECT_NE (after.getSample (0, 0), before.getSample (0, 6));
    EXPECT_EQ (after.getSample (0, 1), after.getSample (0, 0));
}

TEST (Lifecycle, OutputRisesFromSilenceAfterConstruction)
{
    Instrument instrument (44100.0, 64);
    const auto first = instrument.play ({noteOn (60, 127)}, 64);

    float later = 0.0f;
    for (int block = 0; block < 40; ++block)
        later = juce::jmax (later, peakOf (instrument.play (64)));

    // The volume is smoothed up from 0, so the first samples are a small fraction of
    // what follows.
    EXPECT_GT (later, 0.0f);
    EXPECT_LT (first.getMagnitude (0, 0, 8), 0.1f * later);
}

TEST (Lifecycle, ReleaseResourcesThenPrepareAgainKeepsPlaying)
{
    Instrument instrument (48000.0, 128);
    (void) instrument.play ({noteOn (60, 100)}, 128);
    instrument.processor->releaseResources();
    instrument.processor->prepareToPlay (48000.0, 128);

    float peak = 0.0f;
    (void) instrument.play ({noteOn (62, 100)}, 128);
    for (int block = 0; block < 40; ++block)
        peak = juce::jmax (peak, peakOf (instrument.play (128)));

    EXPECT_GT (peak, 1.0e-4f);
}
