/*
 * Checks how the processor saves, restores and counts its programs. A state block saved by one
 * instance restores the program index and every parameter value into a fresh instance on the same
 * folder, and it does so without writing the bank file. The block wraps single-line XML in a fixed
 * header, a length and a trailing zero byte, and damaged blocks of every kind leave values and
 * program untouched. Raw amplifier-type values are limited before they pick a type, and the
 * wrapper type decides how many programs are reported.
 */
#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace
{
// Returns what getStateInformation writes, so the tests can compare, cut and alter the bytes.
juce::MemoryBlock stateOf (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return block;
}
} // namespace

TEST (ProgramState, RoundTripIntoAFreshInstanceRestoresIndexAndEveryValue)
{
    const SettingsFolder folder;
    juce::MemoryBlock state;
    std::vector<float> saved;

    {
        // Scoped so this instance is destroyed before the fresh one reads the same folder.
        VelmoraAudioProcessor processor (folder.get());
        processor.setCurrentProgram (3);
        processor.getParameters()[ParameterIndex::volume]->setValueNotifyingHost (0.123f);
        processor.getParameters()[ParameterIndex::ampType]->setValueNotifyingHost (0.75f);
        processor.getParameters()[ParameterIndex::reverbSize]->setValueNotifyingHost (0.9f);
        saved = parameterValues (processor);
        state = stateOf (processor);
    }

    const auto bank = folder.getChildFile ("Velmora.programs");
    // Taken now and compared at the end: restoring a state must not rewrite the program file.
    const auto bankTime = bank.getLastModificationTime();

    VelmoraAudioProcessor fresh (folder.get());
    MessageLog log (fresh);
    (void) log.take();
    // Construction messages were taken away above, so a programChanged found below can only come
    // from setStateInformation.
    fresh.setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_EQ (fresh.getCurrentProgram(), 3);
    EXPECT_EQ (parameterValues (fresh), saved);
    EXPECT_TRUE (log.take().contains (EditorMessages::programChanged));
    EXPECT_EQ (bank.getLastModificationTime(), bankTime);
}

TEST (ProgramState, BlockLayout)
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    const auto block = stateOf (processor);
    ASSERT_GT (block.getSize(), 9u);

    const auto* bytes = static_cast<const juce::uint8*> (block.getData());
    // Layout: a fixed 32-bit little-endian constant, a 32-bit length, the text and one zero byte;
    // the length leaves out those 9 bytes, so a 109-byte block declares 100.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) block.getSize() - 9);
    EXPECT_EQ (bytes[block.getSize() - 1], 0);

    const auto text =
        juce::String::fromUTF8 (reinterpret_cast<const char*> (bytes + 8), (int) block.getSize() - 9);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    // The XML is written as one line, with no newline anywhere.
    EXPECT_FALSE (text.containsChar ('\n'));
}

TEST (ProgramState, GarbageBlocksChangeNothing)
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    processor.setCurrentProgram (2);
    processor.getParameters()[ParameterIndex::soft]->setValueNotifyingHost (0.0f);
    const auto before = parameterValues (processor);
    auto good = stateOf (processor);

    // Each block below is a damaged copy of good, taken at program 2 with soft at 0, so any
    // partial read would show in the values or the program index.
    std::vector<juce::MemoryBlock> blocks;
    blocks.emplace_back (good.getData(), 8); // exactly 8 bytes
    blocks.emplace_back();                   // empty
    {
        auto wrongMagic = good;
        static_cast<char*> (wrongMagic.getData())[0] = 'X';
        blocks.push_back (wrongMagic);
    }
    {
        auto zeroLength = good;
        juce::ByteOrder::littleEndianInt (zeroLength.getData()); // layout as above
        std::memset (static_cast<char*> (zeroLength.getData()) + 4, 0, 4);
        blocks.push_back (zeroLength);
    }
    {
        auto hugeLength = good;
        // All four length bytes set to 0xFF: the declared length is far beyond the bytes present.
        std::memset (static_cast<char*> (hugeLength.getData()) + 4, 0xFF, 4);
        blocks.push_back (hugeLength);
    }
    {
        auto notXml = good;
        // Header and final zero byte stay, so only the XML parse can fail.
        std::memset (static_cast<char*> (notXml.getData()) + 8, '#', notXml.getSize() - 9);
        blocks.push_back (notXml);
    }
    {
        // Half the block, while its header still declares the full length.
        auto truncated = juce::MemoryBlock (good.getData(), good.getSize() / 2);
        blocks.push_back (truncated);
    }

    for (const auto& block : blocks)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        EXPECT_EQ (parameterValues (processor), before) << block.getSize();
        EXPECT_EQ (processor.getCurrentProgram(), 2);
    }

    // A null pointer with size 0 must also change nothing.
    processor.setStateInformation (nullptr, 0);
    EXPECT_EQ (parameterValues (processor), before);
}

TEST (ProgramState, OutOfRangeAndNonFiniteValuesNeverReachTheListenerUnclamped)
{
    // A host (or an old program) hands the amplifier type, which indexes a table, values
    // outside 0..1 and values that are no numbers.
    const struct
    {
        float value;
        int type;
    } cases[] = {
        {7.0f, 4},
        {-3.0f, 0},
        // Not numbers at all: ignored, the type set before stays.
        {std::numeric_limits<float>::infinity(), 2},
        {std::numeric_limits<float>::quiet_NaN(), 2},
    };

    // A fresh instrument sets type 2 from 0.5 with the amp switch on, then the raw value goes
    // straight to the listeners past the parameter's range; 7 must act as 1 and give type 4, and
    // -3 must act as 0 and give type 0.
    for (const auto& c : cases)
    {
        Instrument instrument;
        instrument.setParameter (ParameterIndex::ampSwitch,
                                 1.0f); // the amplifier takes a new type while it runs
        instrument.setParameter (ParameterIndex::ampType, 0.5f);
        // The type is read only after 14 blocks of 512 samples, 7168 samples in all.
        for (int block = 0; block < 14; ++block)
            (void) instrument.play (512);
        ASSERT_EQ (instrument.dsp().getAmp().getAmp().getType(), 2);

        instrument.processor->getParameters()[ParameterIndex::ampType]->sendValueChangedMessageToListeners (
            c.value);
        for (int block = 0; block < 14; ++block)
            (void) instrument.play (512);

        EXPECT_EQ (instrument.dsp().getAmp().getAmp().getType(), c.type) << c.value;
    }
}

TEST (ProgramState, NumberOfProgramsDependsOnTheWrapper)
{
    const SettingsFolder folder;
    {
        VelmoraAudioProcessor standalone (folder.get());
        EXPECT_EQ (standalone.getNumPrograms(), 11);
        // The standalone reports 11 programs; index 11, one past the last, still has a name, while
        // -1 gets an empty one.
        EXPECT_EQ (standalone.getProgramName (11), "Empty Program");
        EXPECT_EQ (standalone.getProgramName (-1), "");
    }

    for (const auto plugInFormat :
         {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2})
    {
        // Applies only to the next instance made, so it is reset at once and later instances are
        // not affected.
        juce::AudioProcessor::setTypeOfNextNewPlugin (plugInFormat);
        VelmoraAudioProcessor plugIn (folder.get());
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        EXPECT_EQ (plugIn.getNumPrograms(), 1);
    }
}
