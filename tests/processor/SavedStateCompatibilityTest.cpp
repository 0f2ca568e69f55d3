#include "ProcessorTestHelpers.h"
#include "StateBlockValues.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

// What earlier versions of the instrument saved must come back as it was saved: a host's
// project (the plug-in's state block, as the processor writes it and as the VST3 client
// wraps it), a bank file, and the sound that a set of normalised values makes. The files
// in data/ were written by the version before parameters carried their texts and
// gestures; see data/README.md. Rows appended to the table since hold no value in them:
// those keep what they held, and are written back as well. Rewriting the files hides a
// break of compatibility, so it is for a change that means to make one:
//   VELMORA_REGENERATE_GOLDEN=1 processor_tests --gtest_filter='SavedState*'
using namespace ProcessorTest;

namespace
{
// A value for every row, most away from their defaults and some between the parameter's
// steps (which the parameter stores snapped), with every effect on. Counted, not sized:
// a row appended to the table must be given its value here, not a silent 0.
constexpr float savedValues[] = {
    0.71f,   // volume
    0.35f,   // damper
    0.0f,    // brilliant
    1.0f,    // treble
    0.0f,    // medium
    1.0f,    // soft
    0.0f,    // pickup switch C/D: both pickups
    0.0f,    // pickup switch A/B: out of phase
    0.8f,    // string quality
    0.25f,   // hammer tips hardness
    0.6f,    // release length
    0.4567f, // wood noise, stored as 0.457
    0.3f,    // bridge pickup position
    0.7f,    // neck pickup position
    0.2f,    // pickup feedback
    1.0f,    // wah on
    0.3333f, // wah type, stored as 1 of 3: "Dynamic"
    0.65f,   // wah rate / sensitivity
    1.0f,    // amplifier on
    0.75f,   // amplifier type 3: "RJC"
    0.45f,   // overdrive
    1.0f,    // phaser on
    0.37f,   // phaser rate
    0.55f,   // phaser depth
    0.5f,    // delay level
    0.2501f, // delay time, stored as 0.25
    0.6f,    // delay feedback
    0.75f,   // delay spread
    0.45f,   // reverb level
    0.7f,    // reverb decay
    0.3f,    // reverb damping
    0.8f,    // reverb size
};
static_assert (std::size (savedValues) == parameterCount, "a value for every row");

constexpr int savedProgramIndex = 3;
const char* const savedProgramName = "Saved values";

// The render: a chord struck at once and held, 0.4 s at 44.1 kHz in blocks of 512.
constexpr int renderLength = 17640;

juce::File dataFile (const char* name)
{
    return juce::File (VELMORA_TEST_DATA_DIR).getChildFile (name);
}

bool regenerating()
{
    const char* value = std::getenv ("VELMORA_REGENERATE_GOLDEN");
    return value != nullptr && std::string (value) == "1";
}

std::vector<char> readBytes (const juce::File& file)
{
    std::ifstream in (file.getFullPathName().toStdString(), std::ios::binary);
    return {std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char>()};
}

void writeBytes (const juce::File& file, const void* data, size_t size)
{
    std::ofstream out (file.getFullPathName().toStdString(), std::ios::binary | std::ios::trunc);
    out.write (static_cast<const char*> (data), (std::streamsize) size);
}

void setSavedValues (VelmoraAudioProcessor& processor)
{
    for (int index = 0; index < parameterCount; ++index)
        processor.getParameters()[index]->setValueNotifyingHost (savedValues[(size_t) index]);
}

std::vector<float> valuesOf (VelmoraAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

// By row, as the values of a state block are read.
std::map<int, double> rowsOf (const std::vector<float>& values)
{
    std::map<int, double> rows;
    for (const auto value : values)
        rows.emplace ((int) rows.size(), value);
    return rows;
}

// The values the parameters hold after being given savedValues: snapped to their steps.
std::vector<float> storedValues()
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    setSavedValues (processor);
    return valuesOf (processor);
}

std::vector<char> stateOf (VelmoraAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto* bytes = static_cast<const char*> (block.getData());
    return {bytes, bytes + block.getSize()};
}

std::vector<char> savedStateBlock()
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    processor.setCurrentProgram (savedProgramIndex);
    setSavedValues (processor);
    return stateOf (processor);
}

// What every row holds once `block` is taken: the rows it names their values as stored,
// the others what they held `before` (moved far from their defaults beforehand, so that
// one which fell back is seen).
std::vector<float> valuesAfterTaking (const std::vector<char>& block, const std::map<int, double>& before)
{
    auto expected = storedValues();
    for (const auto row : rowsNotNamedBy (block))
    {
        EXPECT_EQ (before.at (row), farFromDefault (row)) << "moved beforehand: " << parameterTable[row].id;
        expected[(size_t) row] = (float) before.at (row);
    }
    return expected;
}

std::vector<char> componentState (Vst3TestHost::HostedInstrument& instrument)
{
    Vst3TestHost::MemoryStream state;
    if (instrument.component->getState (&state) != Steinberg::kResultOk)
        return {};
    return state.bytes;
}

void restoreComponentState (Vst3TestHost::HostedInstrument& instrument, const std::vector<char>& bytes)
{
    Vst3TestHost::MemoryStream state;
    state.bytes = bytes;
    (void) instrument.component->setState (&state);
    state.rewind();
    (void) instrument.controller->setComponentState (&state);
}
} // namespace

TEST (SavedState, ProcessorBlockRestoresEveryValueAndIsWrittenAlike)
{
    const auto fixture = dataFile ("saved-state.bin");

    if (regenerating())
    {
        const auto block = savedStateBlock();
        writeBytes (fixture, block.data(), block.size());
        GTEST_SKIP() << "rewritten: " << fixture.getFullPathName();
    }

    const auto saved = readBytes (fixture);
    ASSERT_GT (saved.size(), 9u) << fixture.getFullPathName();

    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    for (const auto row : rowsNotNamedBy (saved))
        processor.getParameters()[row]->setValueNotifyingHost ((float) farFromDefault (row));
    const auto before = rowsOf (valuesOf (processor));

    processor.setStateInformation (saved.data(), (int) saved.size());

    const auto expected = valuesAfterTaking (saved, before);

    EXPECT_EQ (processor.getCurrentProgram(), savedProgramIndex);
    EXPECT_EQ (valuesOf (processor), expected);
    EXPECT_NEAR (processor.getParameters()[ParameterIndex::woodNoise]->getValue(), 0.457f, 1.0e-6f);
    EXPECT_NEAR (processor.getParameters()[ParameterIndex::wahType]->getValue(), 1.0f / 3.0f, 1.0e-6f);

    // The same values saved today make the same bytes.
    expectWrittenBackAlike (stateOf (processor), saved, before, "written back");
    expectWrittenBackAlike (savedStateBlock(), saved, rowsOf (storedValues()), "saved today");
}

TEST (SavedState, HostProjectRestoresEveryValueAndIsWrittenAlike)
{
    const auto fixture = dataFile ("saved-vst3-state.bin");
    Vst3TestHost::OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    Vst3TestHost::HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);

    if (regenerating())
    {
        restoreComponentState (instrument, savedStateBlock());
        const auto block = componentState (instrument);
        writeBytes (fixture, block.data(), block.size());
        GTEST_SKIP() << "rewritten: " << fixture.getFullPathName();
    }

    const auto saved = readBytes (fixture);
    ASSERT_GT (saved.size(), 9u) << fixture.getFullPathName();
    for (const auto row : rowsNotNamedBy (saved))
        (void) instrument.controller->setParamNormalized (instrument.parameterId (row), farFromDefault (row));
    std::map<int, double> before;
    for (int index = 0; index < parameterCount; ++index)
        before[index] = instrument.controller->getParamNormalized (instrument.parameterId (index));

    restoreComponentState (instrument, saved);

    const auto expected = valuesAfterTaking (saved, before);

    for (int index = 0; index < parameterCount; ++index)
        EXPECT_EQ ((float) instrument.controller->getParamNormalized (instrument.parameterId (index)),
                   expected[(size_t) index])
            << parameterTable[index].id;

    expectWrittenBackAlike (componentState (instrument), saved, before, "written back");
}

TEST (SavedState, BankProgramSelectsToEveryValue)
{
    const auto fixture = dataFile ("saved-bank.programs");
    const SettingsFolder folder;
    const auto bankFile = folder.getChildFile ("Velmora.programs");

    if (regenerating())
    {
        {
            VelmoraAudioProcessor processor (folder.get());
            auto& bank = processor.getProgramBank();
            while (bank.getNumPrograms() > 1)
                ASSERT_TRUE (bank.deleteProgram (0));
            setSavedValues (processor);
            ASSERT_GE (bank.saveProgram (savedProgramName), 0);
        }
        ASSERT_TRUE (bankFile.copyFileTo (fixture));
        GTEST_SKIP() << "rewritten: " << fixture.getFullPathName();
    }

    ASSERT_TRUE (fixture.copyFileTo (bankFile));
    VelmoraAudioProcessor processor (folder.get());
    auto& bank = processor.getProgramBank();
    int position = -1;
    for (int index = 0; index < bank.getNumPrograms(); ++index)
        if (bank.getProgramName (index) == savedProgramName)
            position = index;
    ASSERT_GE (position, 0);

    processor.setCurrentProgram (position);
    EXPECT_EQ (valuesOf (processor), storedValues());
}

// Automation and projects written before keep their meaning: the same normalised values
// make the same sound, to the bit.
TEST (SavedState, RestoredValuesSoundAsBefore)
{
    const auto fixture = dataFile ("saved-values-render.f32");
    const auto saved = readBytes (dataFile ("saved-state.bin"));
    ASSERT_GT (saved.size(), 9u);

    Instrument instrument (44100.0, 512);
    instrument.processor->setStateInformation (saved.data(), (int) saved.size());

    // Values given the way a host's automation gives them, between the steps too.
    setSavedValues (*instrument.processor);

    const auto stream =
        renderScript (instrument, {{0, {noteOn (48, 110), noteOn (55, 96), noteOn (64, 84)}, {}}},
                      renderLength, [] { return 512; });

    std::vector<float> interleaved;
    for (size_t n = 0; n < stream.left.size(); ++n)
    {
        interleaved.push_back (stream.left[n]);
        interleaved.push_back (stream.right[n]);
    }
    ASSERT_EQ (interleaved.size(), (size_t) renderLength * 2);
    EXPECT_GT (*std::max_element (interleaved.begin(), interleaved.end()), 0.01f);

    if (regenerating())
    {
        writeBytes (fixture, interleaved.data(), interleaved.size() * sizeof (float));
        GTEST_SKIP() << "rewritten: " << fixture.getFullPathName();
    }

    const auto expected = readBytes (fixture);
    ASSERT_EQ (expected.size(), interleaved.size() * sizeof (float)) << fixture.getFullPathName();

    size_t firstDifference = interleaved.size();
    for (size_t n = 0; n < interleaved.size() && firstDifference == interleaved.size(); ++n)
        if (std::memcmp (expected.data() + n * sizeof (float), &interleaved[n], sizeof (float)) != 0)
            firstDifference = n;

    EXPECT_EQ (firstDifference, interleaved.size())
        << "first differing sample (interleaved) " << firstDifference;
}
