#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ (processor.getParameters().size(), 32);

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

// Each row prepares the processor at the given rates in turn; the DSP set is rebuilt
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
        const DspSet* before = nullptr;

        for (auto rate : c.hostRates)
        {
            before = &processor.getDspSetForInspection();
            processor.prepareToPlay (rate, 512);
        }

        const auto* after = &processor.getDspSetForInspection();
        EXPECT_EQ (processor.getInternalSampleRate(), c.internalRate) << c.hostRates.back();
        EXPECT_EQ (processor.getHoldFactor(), c.holdFactor) << c.hostRates.back();
        EXPECT_EQ (before != after, c.rebuiltByLast) << c.hostRates.back();
        EXPECT_EQ (after->sampleRate, c.internalRate);
    }
}

TEST (Lifecycle, PreparationSendsEveryParameterAgain)
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    MessageLog log (processor);
    (void) log.take();

    processor.prepareToPlay (48000.0, 256);

    juce::StringArray expected;
    for (int index = 0; index < parameterCount; ++index)
        expected.add (EditorMessages::updateParameter (index));

    EXPECT_EQ (log.take(), expected);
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

TEST (Lifecycle, HoldFactorRepeatsEachModelSample)
{
    Instrument instrument (88200.0, 7);
    ASSERT_EQ (instrument.processor->getHoldFactor(), 1);

    (void) instrument.play ({noteOn (64, 127)}, 7);

    for (int block = 0; block < 40; ++block)
        (void) instrument.play (7);

    const auto first = instrument.play (7);
    const auto second = instrument.play (7);

    for (const auto* buffer : {&first, &second})
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* data = buffer->getReadPointer (channel);
            EXPECT_EQ (data[1], data[0]);
            EXPECT_EQ (data[3], data[2]);
            EXPECT_EQ (data[5], data[4]);
            EXPECT_NE (data[2], data[0]);
            EXPECT_NE (data[4], data[2]);
            EXPECT_NE (data[6], data[4]);
        }
    }

    // Each block starts with a new model sample.
    EXPECT_NE (second.getSample (0, 0), first.getSample (0, 6));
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
