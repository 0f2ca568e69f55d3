#include "common/HostileInput.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

// What the processor does with state blocks and settings files that would take the
// framework's own readers down: nothing changes, nothing crashes, nothing is lost.
using namespace ProcessorTest;

namespace
{
std::vector<float> valuesOf (VelmoraAudioProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

std::string fileBytes (const juce::File& file)
{
    juce::MemoryBlock block;
    (void) file.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}
} // namespace

TEST (HostileInput, StateBlocksLeaveValuesAndProgramAsTheyWere)
{
    const SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    processor.setCurrentProgram (3);
    processor.getParameters()[0]->setValueNotifyingHost (0.3f);
    const auto before = valuesOf (processor);

    for (const auto& block : HostileInput::stateBlocks (3))
    {
        SCOPED_TRACE (block.what);
        processor.setStateInformation (block.bytes.data(), (int) block.bytes.size());
        EXPECT_EQ (valuesOf (processor), before);
        EXPECT_EQ (processor.getCurrentProgram(), 3);
    }

    // And the processor still takes a good block afterwards.
    const auto good = HostileInput::stateBlock (HostileInput::stateWithValues ("0.75", 5));
    processor.setStateInformation (good.data(), (int) good.size());
    EXPECT_NEAR (processor.getParameters()[0]->getValue(), 0.75f, 1.0e-6f);
    EXPECT_EQ (processor.getCurrentProgram(), 5);
}

// A damaged ".globals" is kept as it was, readable values survive, the rest takes its
// default, and the file the processor leaves is one the framework reads again.
TEST (HostileInput, DamagedGlobalSettingsAreKeptAsideAndTheReadableValuesStay)
{
    for (const auto& damaged : HostileInput::settingsFiles())
    {
        SCOPED_TRACE (damaged.what);
        const SettingsFolder folder;
        const auto globals = folder.getChildFile ("Velmora.globals");
        const auto kept = folder.getChildFile ("Velmora.globals.unreadable");
        writeBytes (globals, damaged.bytes);

        for (int start = 0; start < 2; ++start)
        {
            const VelmoraAudioProcessor processor (folder.get());
            EXPECT_EQ (processor.getMidiChannel(), damaged.keepsValue ? 5 : 17);
            EXPECT_EQ (processor.getWahControllerCC(), 11);
            EXPECT_EQ (processor.getGlobalTuning(), 440.0f);

            // The same damage at the next start adds no second copy.
            writeBytes (globals, damaged.bytes);
        }

        EXPECT_EQ (fileBytes (kept), damaged.bytes);
        EXPECT_FALSE (folder.getChildFile ("Velmora.globals.unreadable2").exists());
    }
}

TEST (HostileInput, ReadableValuesOfADamagedGlobalSettingsFileAreKept)
{
    const SettingsFolder folder;
    const auto globals = folder.getChildFile ("Velmora.globals");
    writeBytes (globals, "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY a \"&&a;\">]>\n<PROPERTIES>\n"
                         "<VALUE name=\"MidiChannel\" val=\"5\"/>\n<VALUE name=\"OctaveShift\" val=\"2\"/>\n"
                         "<VALUE name=\"GlobalTuning\" val=\"&a;\"/>\n</PROPERTIES>\n");
    {
        const VelmoraAudioProcessor processor (folder.get());
        EXPECT_EQ (processor.getMidiChannel(), 5);
        EXPECT_EQ (processor.getOctaveShift(), 12);
        EXPECT_EQ (processor.getGlobalTuning(), 440.0f);
    }

    // What is left is a plain property file with the two values that could be read.
    const auto reread = juce::parseXML (globals);
    ASSERT_NE (reread, nullptr);
    EXPECT_EQ (reread->getTagName(), "PROPERTIES");
    EXPECT_EQ (reread->getNumChildElements(), 2);
    juce::PropertiesFile properties (globals, {});
    EXPECT_EQ (properties.getValue ("MidiChannel"), "5");
    EXPECT_EQ (properties.getValue ("OctaveShift"), "2");
}

TEST (HostileInput, ASoundGlobalSettingsFileIsLeftAsItIs)
{
    const SettingsFolder folder;
    const auto globals = folder.getChildFile ("Velmora.globals");
    {
        juce::PropertiesFile::Options options;
        juce::PropertiesFile file (globals, options);
        file.setValue ("MidiChannel", "3");
        file.setValue (juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")),
                       juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9 \xe2\x99\xab")));
        ASSERT_TRUE (file.save());
    }
    const auto original = fileBytes (globals);

    const VelmoraAudioProcessor processor (folder.get());
    EXPECT_EQ (processor.getMidiChannel(), 3);
    EXPECT_EQ (fileBytes (globals), original);
    EXPECT_FALSE (folder.getChildFile ("Velmora.globals.unreadable").exists());
}
