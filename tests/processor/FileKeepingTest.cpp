#include "BankTestSupport.h"
#include "ProcessorTestHelpers.h"

#include "FileNotice.h"
#include "KeptCopy.h"
#include "SafeSettingsFile.h"
#include "SafeXmlParser.h"
#include "StrayTemporaries.h"

#include <algorithm>
#include <vector>

// What the instrument does with the files it finds damaged, a disk that fills up while a
// copy is kept, and the leftovers of writes that were killed half-way.
namespace
{
const juce::StringArray globalKeys{"MidiChannel", "GlobalTuning"};

// A disk that takes some of a copy, then fills up.
bool fillsUpHalfWay (const juce::File& source, const juce::File& copy)
{
    juce::MemoryBlock bytes;
    (void) source.loadFileAsData (bytes);
    (void) copy.replaceWithData (bytes.getData(), bytes.getSize() / 2);
    return false;
}

juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}

// The notices a reader or writer told, in order.
struct NoticeLog
{
    std::vector<FileNotice> notices;
    FileNotice::Sink sink()
    {
        return [this] (const FileNotice& notice) { notices.push_back (notice); };
    }
};

// A ".globals" whose document is whole, with three values, followed by a comment that
// never ends: 50 MB of it.
std::string globalsWithUnendingComment()
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n"
        "  <VALUE name=\"MidiChannel\" val=\"5\"/>\n  <VALUE name=\"GlobalTuning\" val=\"442\"/>\n"
        "  <VALUE name=\"OctaveShift\" val=\"1\"/>\n</PROPERTIES>\n<!-- ";
    text.append (50 * 1024 * 1024, 'x');
    return text;
}
} // namespace

//==============================================================================
TEST (SafeXmlParser, AWholeDocumentEndsWithItsRootOrWholeCommentsAndInstructions)
{
    const struct
    {
        const char* text;
        bool whole;
    } cases[] = {
        {"<a/>", true},
        {"<a></a>\r\n", true},
        {"<a></a> <!-- c --> <?pi x?>\n", true},
        {"<a></a><!-- never ends", false},
        {"<a></a><?pi never ends", false},
        {"<a></a>text", false},
        {"<a></a><b/>", false},
        {"<a></a></a>", false},
        {"<a>", false}, // no document at all
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (isWholeSafeXmlDocument (c.text), c.whole) << c.text;
        // What follows the root never changes whether the document itself is read.
        EXPECT_EQ (isSafeXmlStructure (c.text), juce::String (c.text) != "<a>") << c.text;
    }
}

// The values survive and the file, end and all, is kept aside like any other damage.
TEST (SafeSettingsFile, AWholeFileFollowedByAnUnendingCommentIsKeptAndRepaired)
{
    const TemporaryFolder folder;
    const auto file = folder.root.getChildFile ("Velmora.globals");
    const auto damaged = globalsWithUnendingComment();
    ASSERT_TRUE (file.replaceWithData (damaged.data(), damaged.size()));

    NoticeLog log;
    EXPECT_EQ (SafeSettingsFile::check (file, globalKeys, log.sink()), SafeSettingsFile::Check::repaired);

    const auto kept = folder.root.getChildFile ("Velmora.globals.unreadable");
    EXPECT_TRUE (fileBytes (kept) == damaged);
    ASSERT_EQ (log.notices.size(), 1u);
    EXPECT_TRUE (log.notices[0] == FileNotice::keptAsideAs (file, kept));

    juce::PropertiesFile properties (file, {});
    EXPECT_EQ (properties.getValue ("MidiChannel"), "5");
    EXPECT_EQ (properties.getValue ("GlobalTuning"), "442");
    EXPECT_EQ (properties.getValue ("OctaveShift"), "1");
    EXPECT_EQ (SafeSettingsFile::check (file, globalKeys), SafeSettingsFile::Check::sound);
}

//==============================================================================
// The framework's own copy hands the bytes to a buffer, and a full disk refuses them only
// when the buffer goes out: it reported success and left an empty kept copy, a new one
// every start. A copy that fails now leaves nothing, and the next attempt keeps it.
TEST (KeptCopy, ACopyThatFailsLeavesNothingAndIsMadeAtTheNextAttempt)
{
    const TemporaryFolder folder;
    const auto file = folder.root.getChildFile ("Velmora.programs");
    ASSERT_TRUE (file.replaceWithText ("<Velmora><Program"));

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        const KeptCopy::ScopedWriter fullDisk (fillsUpHalfWay);
        EXPECT_EQ (KeptCopy::keep (file, ".unreadable"), juce::File());
        EXPECT_EQ (namesIn (folder.root).joinIntoString (" "), "Velmora.programs");
    }

    const auto kept = KeptCopy::keep (file, ".unreadable");
    EXPECT_EQ (kept, folder.root.getChildFile ("Velmora.programs.unreadable"));
    EXPECT_EQ (fileBytes (kept), "<Velmora><Program");
    EXPECT_EQ (KeptCopy::keep (file, ".unreadable"), kept);
    EXPECT_EQ (namesIn (folder.root).joinIntoString (" "), "Velmora.programs Velmora.programs.unreadable");
}

#if JUCE_LINUX
// A real device that is always full: the writer itself must see the refusal.
TEST (KeptCopy, TheWriterReportsADiskThatRefusesTheBytes)
{
    const TemporaryFolder folder;
    const auto file = folder.root.getChildFile ("Velmora.programs");
    ASSERT_TRUE (file.replaceWithText ("some bytes of a bank"));
    const juce::File full ("/dev/full");
    ASSERT_TRUE (full.exists()) << "this system has no /dev/full";

    EXPECT_FALSE (KeptCopy::copyWhole (file, full));
    EXPECT_TRUE (KeptCopy::copyWhole (file, folder.root.getChildFile ("copy")));
    EXPECT_EQ (fileBytes (folder.root.getChildFile ("copy")), "some bytes of a bank");
}
#endif

// Disk full at a start with a damaged bank: the bank stays as it was, byte for byte, no
// empty copy appears, and the notice names the folder. Once there is room, the next start
// keeps the bank aside and says where.
class DamagedBankOnAFullDisk : public BankFolderTest
{
};

TEST_F (DamagedBankOnAFullDisk, KeepsTheBankAndTriesAgainAtTheNextStart)
{
    const auto damaged = juce::String ("<Velmora><Program ID=\"0\" Name=\"Mine\"");
    writeBankFile (settings, damaged);
    const auto bytesBefore = fileBytes (bankFile());

    for (int start = 0; start < 2; ++start)
    {
        NoticeLog log;
        {
            const KeptCopy::ScopedWriter fullDisk (fillsUpHalfWay);
            const ProgramBank bank (settings, "Velmora", parameters.target(), log.sink());
        }
        EXPECT_EQ (fileBytes (bankFile()), bytesBefore);
        EXPECT_EQ (namesIn (settings).joinIntoString (" "), "Velmora.programs Velmora.programs.lock");
        ASSERT_FALSE (log.notices.empty());
        for (const auto& notice : log.notices)
            EXPECT_TRUE (notice == FileNotice::cannotWrite (settings)) << notice.text();
    }

    NoticeLog log;
    const ProgramBank bank (settings, "Velmora", parameters.target(), log.sink());
    const auto kept = settings.getChildFile ("Velmora.programs.unreadable");
    EXPECT_EQ (fileBytes (kept), bytesBefore);
    EXPECT_EQ (fileBytes (bankFile()), factoryBankBytes());
    ASSERT_FALSE (log.notices.empty());
    EXPECT_TRUE (log.notices[0] == FileNotice::keptAsideAs (bankFile(), kept));
    EXPECT_EQ (log.notices[0].text(),
               "Velmora.programs could not be read. It is kept as \"" + kept.getFullPathName() + "\".");
}

// The backup a save makes first: on a full disk it stays as it was rather than become
// the half a copy the disk took, and the save itself still goes through.
TEST_F (DamagedBankOnAFullDisk, ABackupThatCannotBeWrittenStaysWhole)
{
    const auto bank = makeBank();
    ASSERT_GE (bank->saveProgram ("First"), 0);
    ASSERT_TRUE (backupFile().existsAsFile());
    const auto backupBefore = fileBytes (backupFile());

    {
        const KeptCopy::ScopedWriter fullDisk (fillsUpHalfWay);
        EXPECT_GE (bank->saveProgram ("Second"), 0);
    }

    EXPECT_EQ (fileBytes (backupFile()), backupBefore);
    EXPECT_EQ (namesIn (settings).joinIntoString (" "),
               "Velmora.programs Velmora.programs.bak Velmora.programs.lock");
}

TEST (SafeSettingsFile, ADamagedFileOnAFullDiskStaysAsItIsAndNamesTheFolder)
{
    const TemporaryFolder folder;
    const auto file = folder.root.getChildFile ("Velmora.globals");
    const std::string damaged = "<PROPERTIES><VALUE name=\"MidiChannel\" val=\"5\"/>";
    ASSERT_TRUE (file.replaceWithData (damaged.data(), damaged.size()));

    NoticeLog log;
    {
        const KeptCopy::ScopedWriter fullDisk (fillsUpHalfWay);
        EXPECT_EQ (SafeSettingsFile::check (file, globalKeys, log.sink()), SafeSettingsFile::Check::unusable);
    }
    EXPECT_EQ (fileBytes (file), damaged);
    EXPECT_EQ (namesIn (folder.root).joinIntoString (" "), "Velmora.globals");
    ASSERT_EQ (log.notices.size(), 1u);
    EXPECT_EQ (log.notices[0].text(),
               "The settings folder \"" + folder.root.getFullPathName() +
                   "\" cannot be written: changed settings and programs will not be kept.");

    EXPECT_EQ (SafeSettingsFile::check (file, globalKeys), SafeSettingsFile::Check::repaired);
    EXPECT_EQ (fileBytes (folder.root.getChildFile ("Velmora.globals.unreadable")), damaged);
}

//==============================================================================
// Leftovers of killed writes, in the names each of our writers gives its temporary file,
// go when the instrument next starts; everything else in the folder stays, however alike
// its name.
TEST (StrayTemporaries, OnlyOurOwnTemporaryNamesGoAtTheNextStart)
{
    const ProcessorTest::SettingsFolder folder;
    const auto& settings = folder.get();

    const juce::StringArray strays{
        "Velmora_temp1a2b3c4d.programs",      // the bank written whole
        "Velmora.programs_temp9f0e.bak",      // the backup copied
        "Velmora.programs_tempab.unreadable", // a kept copy
        "Velmora.programs_temp7.unreadable12",
        "Velmora.programs.bak_tempc0ffee.kept2",
        "Velmora_tempdeadbeef.globals",   // the settings file
        ".Velmora_tempdeadbeef.globals",  // the framework's hidden kind
        "Velmora_temp1a2b3c4_2.programs", // the framework's second tries at a name
        "Velmora_temp1a2b3c4d2.programs",
        "Velmora.globals_temp5.unreadable",
        "ClaviTuning.bin.tmp1234567890", // the tuning cache
        ".CrashLog_temp42.txt",          // the crash log, and its handler's files
        ".CrashLog.txt.4242",
        ".CrashLog.backtrace.4242",
    };
    const juce::StringArray others{
        "Velmora.programs.unreadable",
        "Velmora_temp.programs",    // no number
        "Velmora_tempXYZ.programs", // not lower-case hex
        "Velmora_temp1a2b3c4d.programs.txt",
        "Velmora_temp123456789.programs", // more than an int's hex
        "Mine_temp1a.programs",
        "Velmora_temp1a.settings", // the standalone program's file lives elsewhere
        "ClaviTuning.bin.tmp",
        "ClaviTuning.bin.tmpx1",
        ".CrashLog.txt.",
        "notes.txt",
    };

    for (const auto& name : strays)
        ASSERT_TRUE (settings.getChildFile (name).replaceWithText ("half a file"));
    for (const auto& name : others)
        ASSERT_TRUE (settings.getChildFile (name).replaceWithText ("the user's"));
    ASSERT_TRUE (settings.getChildFile ("Velmora_tempab.programs").createDirectory()); // a folder stays
    ASSERT_TRUE (settings.getChildFile ("notes.txt")
                     .createSymbolicLink (settings.getChildFile ("Velmora_tempcd.programs"), false));
    const auto before = namesIn (settings);

    const VelmoraAudioProcessor processor (settings);

    auto expected = before;
    for (const auto& name : strays)
        expected.removeString (name);
    expected.addIfNotAlreadyThere ("Velmora.globals");
    expected.addIfNotAlreadyThere ("Velmora.programs");
    expected.addIfNotAlreadyThere ("Velmora.programs.lock");
    expected.sort (false);
    EXPECT_EQ (namesIn (settings).joinIntoString (" "), expected.joinIntoString (" "));
    for (const auto& name : others)
        EXPECT_EQ (settings.getChildFile (name).loadFileAsString(), "the user's") << name;
}
