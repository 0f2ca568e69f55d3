/*
 * Tests the readers for files written outside the program. ExternalDocument turns bytes into text,
 * using UTF-8, a decoding of each stray byte on its own, or a byte order mark, and parses state
 * blocks and files into XML with a status of missing, unreadable or parsed. KeptCopy sets a
 * damaged file's bytes aside under a suffix, keeping one copy for each distinct content.
 * SafeSettingsFile checks a settings file against the keys its callers read, keeps a damaged file
 * before repairing it, and opens over no file when nothing can be kept. Each file test works in
 * its own UniqueTemporaryFolder and checks bytes through bytesOf and writeBytes, with the
 * framework's own reader or writer as the reference where one exists.
 */
#include "ExternalDocument.h"
#include "HostileInput.h"
#include "KeptCopy.h"
#include "SafeSettingsFile.h"
#include "common/FileBytes.h"
#include "common/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/stat.h>

using velmora::test::bytesOf;
using velmora::test::writeBytes;

namespace
{
// Reads the literal's bytes explicitly as UTF-8, so the expected texts below, which hold
// multi-byte sequences, become the characters they encode.
juce::String utf8 (const char* text)
{
    return juce::String (juce::CharPointer_UTF8 (text));
}

// The keys a caller of the settings checks reads (a few of either file's).
const juce::StringArray usedKeys{"MidiChannel", "audioSetup", "filterState", "windowX"};

// Copies the parsed pairs into the form juce::PropertiesFile::getAllProperties returns, with keys
// case-sensitive as the false argument sets, so the two can be compared in one EXPECT_EQ.
juce::StringPairArray asFrameworkHoldsThem (const SettingsValues& values)
{
    juce::StringPairArray pairs (false);
    for (int i = 0; i < values.size(); ++i)
        pairs.set (values.getName (i), values.getValue (i));
    return pairs;
}
} // namespace

// One stray byte changes its own character and nothing else; well-formed UTF-8 reads
// unchanged.
TEST (ExternalDocument, DecodesEachByteThatIsNotUtf8OnItsOwn)
{
    // Each case's name also decides the expected isPlainUtf8 result below, so renaming a case
    // changes what is checked.
    const struct
    {
        const char* what;
        std::string bytes;
        const char* expected; // UTF-8
    } cases[] = {
        {"UTF-8", "Caf\xc3\xa9 \xe2\x99\xab \xf0\x9f\x98\x80", "Caf\xc3\xa9 \xe2\x99\xab \xf0\x9f\x98\x80"},
        {"a Windows-1252 byte", "Caf\xe9", "Caf\xc3\xa9"},
        {"a stray byte between UTF-8", "\xc3\xa9 \xe9 \xc3\xa9", "\xc3\xa9 \xc3\xa9 \xc3\xa9"},
        {"the euro sign of Windows-1252", "\x80", "\xe2\x82\xac"},
        {"a byte Windows-1252 leaves undefined", "\x81", "\xef\xbf\xbd"},
        {"an overlong form", "\xc0\xaf", "\xc3\x80\xc2\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac"},
        {"a sequence cut short at the end", "a\xe2\x99", "a\xc3\xa2\xe2\x84\xa2"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xc3\xb4\xef\xbf\xbd\xe2\x82\xac\xe2\x82\xac"},
        {"NUL", std::string ("a\0b", 3),
         "a\xef\xbf\xbd"
         "b"},
        {"UTF-8 byte order mark", "\xef\xbb\xbfx", "x"},
        {"UTF-16 little-endian", std::string ("\xff\xfeh\0\xe9\0=\xd8\0\xde", 10),
         "h\xc3\xa9\xf0\x9f\x98\x80"},
        {"UTF-16 big-endian", std::string ("\xfe\xff\0h\0\xe9", 6), "h\xc3\xa9"},
        {"UTF-16 lone surrogate", std::string ("\xff\xfe\0\xd8h\0", 6), "\xef\xbf\xbdh"},
        {"nothing", "", ""},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_EQ (ExternalDocument::decodeText (c.bytes.data(), c.bytes.size()), utf8 (c.expected));
        // Only the well-formed UTF-8 case, the one led by a UTF-8 byte order mark and the empty
        // case count as plain; every fallback and UTF-16 case must report false.
        EXPECT_EQ (ExternalDocument::isPlainUtf8 (c.bytes.data(), c.bytes.size()),
                   std::string (c.what) == "UTF-8" || std::string (c.what) == "UTF-8 byte order mark" ||
                       std::string (c.what) == "nothing");
    }
}

TEST (ExternalDocument, ReadsWhatTheFrameworkWritesIntoAStateBlock)
{
    juce::XmlElement root ("Velmora");
    auto* program = root.createNewChildElement ("Program");
    program->setAttribute ("Name", utf8 ("Caf\xc3\xa9 <&> \xe2\x99\xab"));
    program->setAttribute ("Value", 0.8050000667572021);

    juce::MemoryBlock block;
    // copyXmlToBinary wraps the XML in the framework's state-block format, so readStateBlock is
    // checked against that writer's output.
    juce::AudioProcessor::copyXmlToBinary (root, block);

    const auto read = ExternalDocument::readStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (read, nullptr);
    // With false, isEquivalentTo also compares attribute order, so the read element must keep the
    // written order as well as the values.
    EXPECT_TRUE (read->isEquivalentTo (&root, false));
}

TEST (ExternalDocument, TellsMissingFromUnreadableFiles)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    using Status = ExternalDocument::FileReading::Status;

    // A path with nothing at it is missing, while a folder and a truncated document are both
    // unreadable, so callers can tell absence apart from damage.
    EXPECT_EQ (ExternalDocument::readFile (folder.getChildFile ("absent")).status, Status::missing);

    const auto directory = folder.getChildFile ("a folder");
    ASSERT_TRUE (directory.createDirectory());
    EXPECT_EQ (ExternalDocument::readFile (directory).status, Status::unreadable);

    const auto damaged = folder.getChildFile ("damaged");
    writeBytes (damaged, "<Velmora><Program>");
    EXPECT_EQ (ExternalDocument::readFile (damaged).status, Status::unreadable);

    const auto good = folder.getChildFile ("good");
    // The attribute holds one byte that is not UTF-8; the file still parses, that byte is decoded
    // on its own as in the first test, and plainUtf8 reports false.
    writeBytes (good, "<Velmora Name=\"Caf\xe9\"/>");
    const auto reading = ExternalDocument::readFile (good);
    ASSERT_EQ (reading.status, Status::parsed);
    EXPECT_EQ (reading.root->getStringAttribute ("Name"), utf8 ("Caf\xc3\xa9"));
    EXPECT_FALSE (reading.plainUtf8);
}

//==============================================================================
TEST (KeptCopy, KeepsOneCopyPerDistinctContentAndNeverOverwritesOne)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    const auto file = folder.getChildFile ("Velmora.programs");

    // With no file there is nothing to keep, and keep returns an empty juce::File.
    EXPECT_EQ (KeptCopy::keep (file, ".unreadable"), juce::File()); // nothing to keep

    writeBytes (file, "first");
    const auto first = KeptCopy::keep (file, ".unreadable");
    EXPECT_EQ (first, folder.getChildFile ("Velmora.programs.unreadable"));
    // Keeping the same content again returns the existing copy instead of adding one.
    EXPECT_EQ (KeptCopy::keep (file, ".unreadable"), first);

    writeBytes (file, "second");
    // New content gets the next numbered name and leaves the first copy untouched; content equal
    // to an earlier copy returns that copy, so the folder ends with the original plus two copies.
    EXPECT_EQ (KeptCopy::keep (file, ".unreadable"), folder.getChildFile ("Velmora.programs.unreadable2"));

    writeBytes (file, "first");
    EXPECT_EQ (KeptCopy::keep (file, ".unreadable"), first);

    EXPECT_EQ (bytesOf (first), "first");
    EXPECT_EQ (bytesOf (folder.getChildFile ("Velmora.programs.unreadable2")), "second");
    EXPECT_EQ (folder.get().getNumberOfChildFiles (juce::File::findFiles), 3);
}

//==============================================================================
// The framework's own reading of a sound file is the oracle for what a check keeps.
TEST (SafeSettingsFile, ReadsASoundFileAsTheFrameworkDoesAndLeavesIt)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    const auto file = folder.getChildFile ("Velmora.settings");
    {
        // The file is written by juce::PropertiesFile itself inside a nested scope, so it is saved
        // before the check reads it; the values cover nested XML, non-ASCII text with an
        // unbalanced '<', and a number.
        juce::PropertiesFile properties (file, {});
        properties.setValue ("audioSetup",
                             "<DEVICESETUP deviceType=\"ALSA\" audioDeviceRate=\"48000.0\"><MIDIINPUT "
                             "name=\"Keys\"/></DEVICESETUP>");
        properties.setValue ("filterState", "12.AAAAAAAAAAAAAAAAAA");
        properties.setValue ("name", utf8 ("Caf\xc3\xa9 \xe2\x99\xab <not xml"));
        properties.setValue ("windowX", 120);
        ASSERT_TRUE (properties.save());
    }
    const auto original = bytesOf (file);

    EXPECT_EQ (SafeSettingsFile::check (file, usedKeys), SafeSettingsFile::Check::sound);
    // A sound file is left exactly as it was, byte for byte.
    EXPECT_EQ (bytesOf (file), original);

    juce::PropertiesFile framework (file, {});
    // readValues must give the same name and value pairs as the framework's own reading of the
    // same text.
    EXPECT_EQ (asFrameworkHoldsThem (SafeSettingsFile::readValues (
                   juce::String::fromUTF8 (original.data(), (int) original.size()))),
               framework.getAllProperties());
    EXPECT_EQ (SafeSettingsFile::check (folder.getChildFile ("absent"), usedKeys),
               SafeSettingsFile::Check::missing);
}

TEST (SafeSettingsFile, RepairsADamagedFileAfterKeepingItOnce)
{
    // Each damaged variant runs in a fresh folder, so copies kept by earlier cases cannot be
    // matched or counted.
    for (const auto& damaged : HostileInput::settingsFiles())
    {
        SCOPED_TRACE (damaged.what);
        const UniqueTemporaryFolder folder;
        ASSERT_NE (folder.get(), juce::File());
        const auto file = folder.getChildFile ("Velmora.settings");
        writeBytes (file, damaged.bytes);

        EXPECT_EQ (SafeSettingsFile::check (file, usedKeys), SafeSettingsFile::Check::repaired);
        // The damaged bytes are kept exactly once under the .unreadable suffix before the repair,
        // and a second check then finds the repaired file sound.
        EXPECT_EQ (bytesOf (folder.getChildFile ("Velmora.settings.unreadable")), damaged.bytes);
        EXPECT_EQ (SafeSettingsFile::check (file, usedKeys), SafeSettingsFile::Check::sound);

        // The framework reads the repaired file, and saves it again, without harm.
        juce::PropertiesFile properties (file, {});
        // keepsValue marks damage that still leaves MidiChannel readable: the repair must carry
        // "5" over, and otherwise the key is absent.
        EXPECT_EQ (properties.getValue ("MidiChannel"), damaged.keepsValue ? "5" : "");
        properties.setValue ("windowX", 3);
        EXPECT_TRUE (properties.save());

        // Writing the same damaged bytes again is repaired without a second copy, because
        // identical content is already kept.
        writeBytes (file, damaged.bytes);
        EXPECT_EQ (SafeSettingsFile::check (file, usedKeys), SafeSettingsFile::Check::repaired);
        EXPECT_FALSE (folder.getChildFile ("Velmora.settings.unreadable2").exists());
    }
}

TEST (SafeSettingsFile, ADamagedFileThatCannotBeKeptIsNeitherReadNorReplaced)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    const auto file = folder.getChildFile ("Velmora.globals");

    // Fills every numbered slot up to KeptCopy::maxCopies with content that differs from the
    // damaged file, so that file can neither match a kept copy nor get a new one.
    for (int number = 1; number <= KeptCopy::maxCopies; ++number)
        writeBytes (KeptCopy::nameFor (file, SafeSettingsFile::keptCopySuffix, number),
                    std::to_string (number));

    // An entity that refers to itself; the check must report unusable instead of reading it, and
    // the file stays as written.
    const std::string damaged = "<!DOCTYPE PROPERTIES [<!ENTITY a \"&&a;\">]><PROPERTIES>&a;</PROPERTIES>";
    writeBytes (file, damaged);

    EXPECT_EQ (SafeSettingsFile::check (file, usedKeys), SafeSettingsFile::Check::unusable);

    // Opened over no file: values live in memory, and saving writes nothing.
    auto properties = SafeSettingsFile::open (file, {}, usedKeys);
    // The empty file shows that open went over no file: setValue works in memory, save and reload
    // fail, and the damaged bytes on disk are unchanged.
    EXPECT_EQ (properties->getFile(), juce::File());
    properties->setValue ("MidiChannel", "4");
    EXPECT_FALSE (properties->save());
    EXPECT_FALSE (SafeSettingsFile::reload (*properties, usedKeys));
    EXPECT_EQ (properties->getValue ("MidiChannel"), "4");
    EXPECT_EQ (bytesOf (file), damaged);
}

// A named pipe where a file belongs would make any reader wait for a writer that never
// comes, and the start with it: it is neither read nor copied, so the settings live in
// memory and the pipe stays as it is.
TEST (ExternalDocument, ANamedPipeIsNeitherReadNorKept)
{
    const UniqueTemporaryFolder folder;
    ASSERT_NE (folder.get(), juce::File());
    const auto pipe = folder.getChildFile ("Velmora.settings");
    // The pipe is created with owner read and write; the assertion stops the test if it cannot be
    // made.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    EXPECT_EQ (ExternalDocument::readFile (pipe).status, ExternalDocument::FileReading::Status::unreadable);
    EXPECT_EQ (KeptCopy::keep (pipe, SafeSettingsFile::keptCopySuffix), juce::File());
    EXPECT_EQ (SafeSettingsFile::check (pipe, usedKeys), SafeSettingsFile::Check::unusable);
    // isRegularFile is false for a folder too, not only for the pipe.
    EXPECT_FALSE (ExternalDocument::isRegularFile (folder.get()));
    // deleteFile succeeding shows the pipe is still in place after every reader above.
    EXPECT_TRUE (pipe.deleteFile());
}
