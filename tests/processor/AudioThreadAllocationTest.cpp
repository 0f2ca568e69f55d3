#include "AllocationCounter.h"
#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <thread>

using namespace ProcessorTest;

// The block callback runs on a thread that must never wait for the memory allocator:
// everything a block does, with every kind of event at once, allocates and frees nothing
// there. Work that would (posting a message to the editor, reading the bank file,
// deleting a replaced engine or program snapshot) is left to other threads.
namespace
{
struct CountedBlock
{
    long allocations = -1;
    long releases = -1;
};

// Renders one prepared block on a thread of its own, counting only inside processBlock.
CountedBlock renderCounted (VelmoraAudioProcessor& processor, juce::AudioBuffer<float>& buffer,
                            juce::MidiBuffer& midi)
{
    CountedBlock result;

    std::thread audio (
        [&]
        {
            const test_support::AllocationCounter counter;
            processor.processBlock (buffer, midi);
            result.allocations = counter.count();
            result.releases = counter.releases();
        });
    audio.join();
    return result;
}

juce::MidiBuffer everyKindOfEvent()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 90), 3);
    midi.addEvent (juce::MidiMessage::noteOff (1, 41), 5);
    midi.addEvent (juce::MidiMessage::pitchWheel (1, 12000), 7);
    midi.addEvent (juce::MidiMessage::channelPressureChange (1, 80), 9);
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, 100), 11); // volume
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 91, 64), 13); // reverb level
    midi.addEvent (juce::MidiMessage::controllerEvent (1, 11, 90), 15); // the wah pedal
    midi.addEvent (juce::MidiMessage::programChange (1, 4), 17);
    return midi;
}
} // namespace

TEST (AudioThreadAllocation, BlockWithEveryKindOfEventAndAFinishedRetuneAllocatesNothing)
{
    Instrument instrument (48000.0, 256);
    auto& processor = *instrument.processor;

    // A host's editor listens to every parameter as well.
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

    juce::AudioBuffer<float> buffer (2, 256);

    // Once through, so that nothing met for the first time counts.
    {
        auto midi = everyKindOfEvent();
        processor.processBlock (buffer, midi);
        processor.runMessageThreadWork();
    }

    // Program 4 saved with a volume of its own: the bank's new snapshot waits for the
    // block, whose program change must take it and park the old one.
    auto* volume = processor.getParameters()[ParameterIndex::volume];
    volume->setValueNotifyingHost (0.375f);
    const auto savedVolume = volume->getValue(); // as the parameter keeps it
    auto& bank = processor.getProgramBank();
    ASSERT_EQ (bank.saveProgram (bank.getProgramName (4)), 4);

    // A retune that has finished and waits to be taken over, parameter changes made on
    // another thread, and requests from the editor.
    processor.setGlobalSetting ("GlobalTuning", "12");
    processor.waitForRetune();
    ASSERT_TRUE (processor.isRetuning()); // built, waiting for a block

    std::thread host (
        [&]
        {
            for (int index = 0; index < parameterCount; ++index)
                processor.getParameters()[index]->setValueNotifyingHost (index % 2 == 0 ? 0.8f : 0.2f);
        });
    host.join();
    processor.resetPitchBend();
    processor.resetAftertouch();
    processor.triggerSpecialSample();
    processor.setGlobalSetting ("OctaveShift", "2");

    auto midi = everyKindOfEvent();
    const auto counted = renderCounted (processor, buffer, midi);

    EXPECT_EQ (counted.allocations, 0);
    EXPECT_EQ (counted.releases, 0);
    EXPECT_FALSE (processor.isRetuning()); // the new engine was taken over in that block
    EXPECT_EQ (processor.getCurrentProgram(), 4);
    EXPECT_EQ (volume->getValue(), savedVolume); // from the new snapshot, after controller 7

    // What the block left for the message thread still happens there.
    MessageLog log (processor);
    processor.runMessageThreadWork();
    const auto messages = log.take();
    EXPECT_TRUE (messages.contains (EditorMessages::updateParameter (ParameterIndex::volume)));
    EXPECT_TRUE (messages.contains (EditorMessages::programChanged));

    processor.editorBeingDeleted (editor.get());
}
