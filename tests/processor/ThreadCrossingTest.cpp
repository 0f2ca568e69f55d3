#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <thread>

using namespace ProcessorTest;

// These tests are most useful in the ThreadSanitizer build, which reports any data
// race between the writers and the block callback.

TEST (ThreadCrossing, ParameterChangesFromAnotherThreadApplyAtTheNextBlock)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    (void) log.take();

    std::thread writer (
        [&] {
            instrument.processor->getParameters()[ParameterIndex::reverbLevel]->setValueNotifyingHost (0.5f);
        });
    writer.join();

    // Sent at once from a thread that is not the audio thread.
    EXPECT_EQ (log.take(), juce::StringArray (EditorMessages::updateParameter (ParameterIndex::reverbLevel)));
}

TEST (ThreadCrossing, HostAutomationOnItsAudioThreadPostsNothingThere)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    (void) log.take();

    // A host thread that renders blocks and, between them, applies automation the way
    // the VST3 client does (setValue, then the listeners) before the next block.
    std::thread host (
        [&]
        {
            (void) instrument.play (64);
            auto* reverbLevel = instrument.processor->getParameters()[ParameterIndex::reverbLevel];
            reverbLevel->setValue (0.5f);
            reverbLevel->sendValueChangedMessageToListeners (0.5f);
            (void) instrument.play (64);
        });
    host.join();

    EXPECT_TRUE (log.take().isEmpty());
    EXPECT_FLOAT_EQ (instrument.dsp().reverb->getWetLevel(), 0.25f);

    instrument.processor->runMessageThreadWork();
    EXPECT_EQ (log.take(), juce::StringArray (EditorMessages::updateParameter (ParameterIndex::reverbLevel)));
}

TEST (ThreadCrossing, ControllerMessagesFromTheAudioThreadReachTheEditorThroughTheTimer)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    (void) log.take();

    // Controller 7 drives the volume, 91 the reverb level.
    (void) instrument.play ({controller (91, 64), controller (7, 127)}, 64);
    EXPECT_TRUE (log.take().isEmpty()); // nothing was posted from the audio thread

    instrument.processor->runMessageThreadWork();
    EXPECT_EQ (log.take(), juce::StringArray (EditorMessages::updateParameter (ParameterIndex::volume),
                                              EditorMessages::updateParameter (ParameterIndex::reverbLevel)));
    EXPECT_EQ (instrument.processor->getParameters()[ParameterIndex::volume]->getValue(), 1.0f);
}

TEST (ThreadCrossing, MidiProgramChangeReadsTheBankOnTheMessageThread)
{
    Instrument instrument;
    MessageLog log (*instrument.processor);
    instrument.processor->setCurrentProgram (0);
    (void) log.take();

    (void) instrument.play ({programChange (5)}, 64);
    EXPECT_EQ (instrument.processor->getCurrentProgram(), 0);

    instrument.processor->runMessageThreadWork();
    EXPECT_EQ (instrument.processor->getCurrentProgram(), 5);
    const auto messages = log.take();
    ASSERT_FALSE (messages.isEmpty());
    EXPECT_EQ (messages[messages.size() - 1], EditorMessages::programChanged);

    // Out of the bank's range, or switched off: ignored.
    (void) instrument.play ({programChange (11)}, 64);
    instrument.processor->runMessageThreadWork();
    EXPECT_EQ (instrument.processor->getCurrentProgram(), 5);

    instrument.processor->setGlobalSetting ("ReceiveMidiPC", "0");
    (void) instrument.play ({programChange (2)}, 64);
    instrument.processor->runMessageThreadWork();
    EXPECT_EQ (instrument.processor->getCurrentProgram(), 5);
}

TEST (ThreadCrossing, WritersHammerWhileBlocksRender)
{
    Instrument instrument (48000.0, 256);
    auto& processor = *instrument.processor;
    std::atomic<bool> running{true};

    std::thread audio (
        [&]
        {
            std::vector<MidiEvent> events{noteOn (60, 100),     controller (91, 30), controller (82, 64),
                                          controller (85, 127), programChange (3),   noteOff (60)};
            int block = 0;
            while (running.load())
            {
                const auto& event = events[(size_t) (block++ % (int) events.size())];
                (void) instrument.play ({event}, 256);
            }
        });

    std::thread parameterWriter (
        [&]
        {
            std::mt19937 random (1);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            for (int i = 0; i < 3000; ++i)
            {
                auto* parameter = processor.getParameters()[(int) (random() % parameterCount)];
                parameter->setValueNotifyingHost (value (random));
            }
        });

    std::thread requestWriter (
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                processor.resetPitchBend();
                processor.resetAftertouch();
                processor.triggerSpecialSample();
                processor.addKeyboardMidi (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90));
                juce::MemoryBlock state;
                processor.getStateInformation (state);
                processor.setStateInformation (state.getData(), (int) state.getSize());
                (void) processor.getOutputPeak();
            }
        });

    // Message thread: settings, program selections, retunes and the timer's work.
    for (int i = 0; i < 60; ++i)
    {
        processor.setGlobalSetting ("OctaveShift", juce::String (i % 3));
        processor.setGlobalSetting ("MidiChannel", i % 2 == 0 ? "17" : "1");
        processor.setGlobalSetting ("WahControl", juce::String (i % 3));
        processor.setCurrentProgram (i % 11);

        if (i % 20 == 0)
            processor.setGlobalSetting ("GlobalTuning", juce::String (11 + i / 20));

        processor.runMessageThreadWork();
        deliverMessages();
    }

    parameterWriter.join();
    requestWriter.join();
    processor.waitForRetune();
    running.store (false);
    audio.join();

    processor.runMessageThreadWork();
    const auto out = instrument.play (256);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < out.getNumSamples(); ++i)
            ASSERT_TRUE (std::isfinite (out.getSample (channel, i)));
}
