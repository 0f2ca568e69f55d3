#include "HostileInput.h"
#include "KeptCopy.h"
#include "SafeSettingsFile.h"
#include "common/FileBytes.h"
#include "common/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

using velmora::test::bytesOf;
using velmora::test::writeBytes;

// How the settings check treats files that hold more than their reader uses. The
// framework's own reading of a file is the oracle for what the values are.
namespace
{
const juce::StringArray usedKeys{"MidiChannel", "windowX"};
const std::string usedValue = "<VALUE name=\"MidiChannel\" val=\"5\"/>";

std::string unusedEntries (int count)
{
    std::string entries;
    for (int i = 0; i < count; ++i)
        entries += "<VALUE name=\"other" + std::to_string (i) + "\" val=\"" + std::to_string (i) + "\"/>";
    return entries;
}
} // namespace

// The order and the winner among repeated names are the framework's: a later entry
// replaces the value, the name keeps its first place; names differ by letter case.
TEST (SafeSettingsFile, ReadsRepeatedNamesAsTheFrameworkDoes)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    const auto file = folder.getChildFile ("Velmora.globals");
    const std::string text = "<PROPERTIES><VALUE name=\"b\" val=\"1\"/><VALUE name=\"a\" val=\"2\"/>"
                             "<VALUE name=\"b\" val=\"3\"/><VALUE name=\"B\" val=\"4\"/><VALUE val=\"5\"/>"
                             "<VALUE name=\"c\"><DEVICESETUP x=\"1\"/></VALUE></PROPERTIES>";
    writeBytes (file, text);

    const auto values =
        SafeSettingsFile::readValues (juce::String::fromUTF8 (text.data(), (int) text.size()));
    juce::PropertiesFile framework (file, {});
    const auto& expected = framework.getAllProperties();

    ASSERT_EQ (values.size(), expected.size());
    for (int i = 0; i < values.size(); ++i)
    {
        EXPECT_EQ (values.getName (i), expected.getAllKeys()[i]);
        EXPECT_EQ (values.getValue (i), expected.getAllValues()[i]);
    }
    ASSERT_NE (values.find ("b"), nullptr);
    EXPECT_EQ (*values.find ("b"), "3");
    EXPECT_EQ (values.find ("absent"), nullptr);
}

// Up to the limit, entries nobody uses stay where they are; one more and the file is
// kept aside and replaced by the used values alone, and its owner hears where it went.
TEST (SafeSettingsFile, KeepsUnusedEntriesUpToTheLimit)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    const auto file = folder.getChildFile ("Velmora.globals");
    std::vector<FileNotice> notices;
    const FileNotice::Sink sink = [&notices] (const FileNotice& notice) { notices.push_back (notice); };

    const auto atLimit = "<PROPERTIES>" + usedValue + unusedEntries (SafeSettingsFile::maxUnusedEntries) +
                         "<VALUE name=\"windowX\" val=\"7\"/></PROPERTIES>";
    writeBytes (file, atLimit);
    EXPECT_EQ (SafeSettingsFile::check (file, usedKeys, sink), SafeSettingsFile::Check::sound);
    EXPECT_EQ (bytesOf (file), atLimit);
    EXPECT_TRUE (notices.empty());

    const auto beyond = "<PROPERTIES>" + usedValue + unusedEntries (SafeSettingsFile::maxUnusedEntries + 1) +
                        "<VALUE name=\"windowX\" val=\"7\"/></PROPERTIES>";
    writeBytes (file, beyond);
    EXPECT_EQ (SafeSettingsFile::check (file, usedKeys, sink), SafeSettingsFile::Check::repaired);
    const auto kept = folder.getChildFile ("Velmora.globals.unreadable");
    EXPECT_EQ (bytesOf (kept), beyond);
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].text(),
               "Velmora.globals held more entries than are kept and was replaced by the ones in "
               "use. It is kept whole as \"" +
                   kept.getFullPathName() + "\".");

    juce::PropertiesFile framework (file, {});
    EXPECT_EQ (framework.getAllProperties().size(), 2);
    EXPECT_EQ (framework.getValue ("MidiChannel"), "5");
    EXPECT_EQ (framework.getValue ("windowX"), "7");
}

// A damaged file whose readable values are few keeps them all, the unused ones too.
TEST (SafeSettingsFile, ADamagedFileKeepsItsFewUnusedValues)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    const auto file = folder.getChildFile ("Velmora.settings");
    writeBytes (file, "<PROPERTIES>" + usedValue + unusedEntries (3) + "<VALUE name=\"cut");

    EXPECT_EQ (SafeSettingsFile::check (file, usedKeys), SafeSettingsFile::Check::repaired);

    juce::PropertiesFile framework (file, {});
    EXPECT_EQ (framework.getAllProperties().size(), 4);
    EXPECT_EQ (framework.getValue ("MidiChannel"), "5");
    EXPECT_EQ (framework.getValue ("other2"), "2");
}

// However large, the file is kept as it was, the used value survives, and what the
// framework then reads holds no more than the used keys and the limit.
TEST (SafeSettingsFile, AnOversizedFileIsKeptAsideAndOnlyItsUsedValuesStay)
{
    for (const auto& oversized : HostileInput::oversizedSettingsFiles (usedValue))
    {
        SCOPED_TRACE (oversized.what);
        const UniqueTemporaryFolder folder;
        ASSERT_NE (folder.get(), juce::File());
        const auto file = folder.getChildFile ("Velmora.globals");
        writeBytes (file, oversized.bytes);

        auto properties = SafeSettingsFile::open (file, {}, usedKeys);

        EXPECT_EQ (bytesOf (folder.getChildFile ("Velmora.globals.unreadable")), oversized.bytes);
        EXPECT_EQ (properties->getFile(), file);
        EXPECT_EQ (properties->getValue ("MidiChannel"), "5");
        EXPECT_LE (properties->getAllProperties().size(),
                   usedKeys.size() + SafeSettingsFile::maxUnusedEntries);
        EXPECT_EQ (SafeSettingsFile::check (file, usedKeys), SafeSettingsFile::Check::sound);
    }
}
