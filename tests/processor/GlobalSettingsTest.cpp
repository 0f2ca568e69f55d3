#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

using namespace ProcessorTest;

namespace
{
std::unique_ptr<juce::XmlElement> readGlobalsFile (const SettingsFolder& folder)
{
    return juce::parseXML (folder.getChildFile ("Velmora.globals"));
}
} // namespace

TEST (GlobalSettings, FirstRunTakesTheDefaultsAndWritesAnEmptyFile)
{
    const SettingsFolder folder;
    const VelmoraAudioProcessor processor (folder.get());

    EXPECT_EQ (processor.getMidiChannel(), 17);
    EXPECT_TRUE (processor.getReceiveProgramChange());
    EXPECT_TRUE (processor.getUseAftertouch());
    EXPECT_TRUE (processor.getUsePitchBend());
    EXPECT_EQ (processor.getWahControllerCC(), 11);
    EXPECT_EQ (processor.getOctaveShift(), 0);
    EXPECT_EQ (processor.getGlobalTuning(), 440.0f);

    const auto file = readGlobalsFile (folder);
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (file->getTagName(), "PROPERTIES");
    EXPECT_EQ (file->getNumChildElements(), 0);
}

TEST (GlobalSettings, ASettingsFolderThatDoesNotExistYetIsCreated)
{
    const SettingsFolder parent;
    const auto nested = parent.getChildFile ("Orvane").getChildFile ("Velmora");
    {
        const VelmoraAudioProcessor processor (nested);
    }
    EXPECT_TRUE (nested.getChildFile ("Velmora.globals").existsAsFile());
}

TEST (GlobalSettings, StoredValuesAreLoadedByTheirRules)
{
    const SettingsFolder folder;
    {
        juce::PropertiesFile::Options options;
        juce::PropertiesFile file (folder.getChildFile ("Velmora.globals"), options);
        file.setValue ("MidiChannel", "5");
        file.setValue ("ReceiveMidiPC", "true");
        file.setValue ("UseAftertouch", "0");
        file.setValue ("UsePitchBend", "");
        file.setValue ("WahControl", "7");
        file.setValue ("OctaveShift", "2");
        file.setValue ("GlobalTuning", "30");
        file.setValue ("SomethingElse", "kept");
        ASSERT_TRUE (file.save());
    }

    VelmoraAudioProcessor processor (folder.get());
    EXPECT_EQ (processor.getMidiChannel(), 5);
    EXPECT_FALSE (processor.getReceiveProgramChange());
    EXPECT_FALSE (processor.getUseAftertouch());
    EXPECT_TRUE (processor.getUsePitchBend()); // empty text counts as absent
    EXPECT_EQ (processor.getWahControllerCC(), 11);
    EXPECT_EQ (processor.getOctaveShift(), 12);
    EXPECT_EQ (processor.getGlobalTuning(), 450.0f);
    EXPECT_EQ (processor.getGlobalSetting ("SomethingElse", "x"), "kept");
    EXPECT_EQ (processor.getGlobalSetting ("UsePitchBend", "fallback"), "fallback");
    EXPECT_EQ (processor.getGlobalSetting ("Missing", "fallback"), "fallback");
}

TEST (GlobalSettings, ChangesApplyAtOnceAndReachTheFile)
{
    const SettingsFolder folder;
    {
        VelmoraAudioProcessor processor (folder.get());

        const struct
        {
            const char* key;
            const char* value;
        } changes[] = {
            {"MidiChannel", "0"},  {"ReceiveMidiPC", "1"}, {"UseAftertouch", "true"},
            {"UsePitchBend", "0"}, {"WahControl", "-1"},   {"OctaveShift", "1"},
        };

        for (const auto& change : changes)
            processor.setGlobalSetting (change.key, change.value);

        EXPECT_EQ (processor.getMidiChannel(), 0);
        EXPECT_TRUE (processor.getReceiveProgramChange());
        EXPECT_FALSE (processor.getUseAftertouch());
        EXPECT_FALSE (processor.getUsePitchBend());
        EXPECT_EQ (processor.getWahControllerCC(), 1);
        EXPECT_EQ (processor.getOctaveShift(), -12);

        processor.setGlobalSetting ("", "ignored");
        processor.setGlobalSetting ("Unknown", "stored");
        EXPECT_EQ (processor.getGlobalSetting ("Unknown", ""), "stored");
    }

    // Destruction writes what the 3-second timer had not written yet.
    const auto file = readGlobalsFile (folder);
    ASSERT_NE (file, nullptr);
    const VelmoraAudioProcessor reopened (folder.get());
    EXPECT_EQ (reopened.getMidiChannel(), 0);
    EXPECT_EQ (reopened.getWahControllerCC(), 1);
    EXPECT_EQ (reopened.getOctaveShift(), -12);
    EXPECT_EQ (reopened.getGlobalSetting ("Unknown", ""), "stored");
}

TEST (GlobalSettings, ChannelFilterFollowsTheSetting)
{
    Instrument instrument;
    instrument.processor->setGlobalSetting ("MidiChannel", "5");

    auto peakAfter = [&] (const std::vector<MidiEvent>& events)
    {
        instrument.processor->releaseResources();
        for (int block = 0; block < 200; ++block)
            (void) instrument.play (512); // let earlier notes die away
        float peak = peakOf (instrument.play (events, 512));
        for (int block = 0; block < 10; ++block)
            peak = juce::jmax (peak, peakOf (instrument.play (512)));
        return peak;
    };

    EXPECT_LT (peakAfter ({noteOn (60, 127, 1)}), 1.0e-4f);
    EXPECT_GT (peakAfter ({noteOn (60, 127, 5)}), 1.0e-3f);

    instrument.processor->setGlobalSetting ("MidiChannel", "17");
    EXPECT_GT (peakAfter ({noteOn (60, 127, 1)}), 1.0e-3f);

    instrument.processor->setGlobalSetting ("MidiChannel", "0");
    EXPECT_LT (peakAfter ({noteOn (60, 127, 1)}), 1.0e-4f);
}

TEST (GlobalSettings, AChangeAndTheNextStartReadATextAlikeExceptEmptyText)
{
    // Reading the file, empty text counts as absent and takes the default. A change to
    // empty text takes the default only for the wah controller and the octave shift; the
    // others store what the text means (channel 0 drops every channel, a switch is off).
    using Getter = float (*) (const VelmoraAudioProcessor&);
    const Getter channel = [] (const VelmoraAudioProcessor& p) { return (float) p.getMidiChannel(); };
    const Getter programChange = [] (const VelmoraAudioProcessor& p)
    { return (float) p.getReceiveProgramChange(); };
    const Getter pitchBend = [] (const VelmoraAudioProcessor& p) { return (float) p.getUsePitchBend(); };
    const Getter wah = [] (const VelmoraAudioProcessor& p) { return (float) p.getWahControllerCC(); };
    const Getter shift = [] (const VelmoraAudioProcessor& p) { return (float) p.getOctaveShift(); };

    const struct
    {
        const char* key;
        const char* text;
        Getter get;
        float afterChange;
        float afterStart;
    } cases[] = {
        {"MidiChannel", "", channel, 0.0f, 17.0f},   {"MidiChannel", " 12x", channel, 12.0f, 12.0f},
        {"UsePitchBend", "", pitchBend, 0.0f, 1.0f}, {"ReceiveMidiPC", "true", programChange, 0.0f, 0.0f},
        {"WahControl", "", wah, 11.0f, 11.0f},       {"WahControl", "1", wah, 4.0f, 4.0f},
        {"OctaveShift", "-4", shift, 0.0f, 0.0f},    {"OctaveShift", "2", shift, 12.0f, 12.0f},
    };

    for (const auto& c : cases)
    {
        const SettingsFolder folder;
        {
            VelmoraAudioProcessor processor (folder.get());
            processor.setGlobalSetting ("WahControl", "0"); // away from its default
            processor.setGlobalSetting (c.key, c.text);
            EXPECT_EQ (c.get (processor), c.afterChange) << c.key << " '" << c.text << "'";
        }

        const VelmoraAudioProcessor reopened (folder.get());
        EXPECT_EQ (c.get (reopened), c.afterStart) << c.key << " '" << c.text << "'";
    }
}
