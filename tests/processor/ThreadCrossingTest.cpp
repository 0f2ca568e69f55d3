#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <set>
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
    EXPECT_FLOAT_EQ (instrument.dsp().getReverb().getWetLevel(), 0.25f);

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

namespace
{
// What a host's wrapper hears, and on which threads.
struct HostRecord : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        heard[index] = value;
        threads.insert (std::this_thread::get_id());
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        ++displayUpdates;
        threads.insert (std::this_thread::get_id());
    }

    std::mutex mutex;
    std::map<int, float> heard;
    std::set<std::thread::id> threads;
    int displayUpdates = 0;
};

// Renders one block on a thread of its own, as a host's audio thread; returns that thread.
std::thread::id playOnAudioThread (Instrument& instrument, const std::vector<MidiEvent>& events)
{
    std::thread audio ([&] { (void) instrument.play (events, 64); });
    const auto id = audio.get_id();
    audio.join();
    return id;
}

// The values selecting that program on the message thread gives, in a processor of its
// own over the same bank.
std::vector<float> valuesOfProgram (const Instrument& instrument, int index)
{
    VelmoraAudioProcessor reference (instrument.folder.get());
    reference.setCurrentProgram (index);
    return parameterValues (reference);
}
} // namespace

// A MIDI program change applies the program in its own block, from the bank's snapshot:
// the values reach the parameters and the host from the thread that renders, as a
// controller's do. The editor hears of every value, then of the new program.
TEST (ThreadCrossing, MidiProgramChangeIsAppliedInItsOwnBlock)
{
    Instrument instrument;
    auto& processor = *instrument.processor;
    MessageLog log (processor);
    processor.setCurrentProgram (0);
    (void) log.take();
    const auto expected = valuesOfProgram (instrument, 5);
    ASSERT_NE (parameterValues (processor), expected);

    HostRecord host;
    processor.addListener (&host);

    const auto blockThread = playOnAudioThread (instrument, {programChange (5)});
    EXPECT_EQ (processor.getCurrentProgram(), 5);
    EXPECT_EQ (parameterValues (processor), expected);
    EXPECT_EQ ((int) host.heard.size(), parameterCount);
    for (const auto& [index, value] : host.heard)
        EXPECT_EQ (value, expected[(size_t) index]) << parameterTable[index].id;
    EXPECT_GE (host.displayUpdates, 1);
    EXPECT_EQ (host.threads, (std::set<std::thread::id>{blockThread}));
    EXPECT_TRUE (log.take().isEmpty()); // nothing was posted from the audio thread

    processor.runMessageThreadWork();
    const auto messages = log.take();
    ASSERT_EQ (messages.size(), parameterCount + 1);
    for (int index = 0; index < parameterCount; ++index)
        EXPECT_EQ (messages[index], EditorMessages::updateParameter (index));
    EXPECT_EQ (messages[parameterCount], EditorMessages::programChanged);

    // Out of the bank's range, or switched off: ignored.
    for (const auto& [program, receive] : {std::pair<int, const char*> (11, "1"), {2, "0"}})
    {
        processor.setGlobalSetting ("ReceiveMidiPC", receive);
        (void) instrument.play ({programChange (program)}, 64);
        EXPECT_EQ (processor.getCurrentProgram(), 5) << program;
        EXPECT_EQ (parameterValues (processor), expected) << program;
    }

    processor.removeListener (&host);
}

// A selection made after a MIDI program change wins, whoever made it.
TEST (ThreadCrossing, SelectionAfterAMidiProgramChangeWins)
{
    struct Case
    {
        const char* selectedBy;
        std::function<void (Instrument&)> select;
        int expectedProgram;
    };

    const std::vector<Case> cases{
        {"the editor", [] (Instrument& i) { i.processor->setCurrentProgram (2); }, 2},
        {"a later MIDI program change", [] (Instrument& i) { (void) i.play ({programChange (7)}, 64); }, 7},
        {"a restored state",
         [] (Instrument& i)
         {
             VelmoraAudioProcessor other (i.folder.get());
             other.setCurrentProgram (9);
             juce::MemoryBlock state;
             other.getStateInformation (state);
             i.processor->setStateInformation (state.getData(), (int) state.getSize());
         },
         9},
    };

    for (const auto& c : cases)
    {
        Instrument instrument;
        auto& processor = *instrument.processor;
        processor.setCurrentProgram (0);
        const auto expected = valuesOfProgram (instrument, c.expectedProgram);

        (void) instrument.play ({programChange (5)}, 64);
        c.select (instrument);
        (void) instrument.play (64);

        EXPECT_EQ (processor.getCurrentProgram(), c.expectedProgram) << c.selectedBy;
        EXPECT_EQ (parameterValues (processor), expected) << c.selectedBy;
    }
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
