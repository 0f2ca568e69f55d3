#include "BankTestSupport.h"

#include "FileReplacement.h"
#include "SharedFileLock.h"

#include <functional>

// The bank every instance shares, seen from one process: replacing a file never leaves
// less than was there, the lock file orders the changes, a change made by another
// instance shows, and every file the bank had to mend is told.
namespace
{
juce::StringArray namesIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    return names;
}

class SharedBank : public BankFolderTest
{
protected:
    std::vector<FileNotice> notices;

    std::unique_ptr<ProgramBank> makeTellingBank()
    {
        return std::make_unique<ProgramBank> (settings, "Velmora", parameters.target(),
                                              [this] (const FileNotice& notice)
                                              { notices.push_back (notice); });
    }

    juce::StringArray programNames (const ProgramBank& bank) const
    {
        juce::StringArray names;
        for (const auto& program : bank.getPrograms())
            names.add (program.name);
        return names;
    }
};

const std::string original = "<Velmora><Program ID=\"0\" Name=\"Mine\"/></Velmora>\n";

bool writeExactly (const juce::File& file, const std::string& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}
} // namespace

//==============================================================================
// However the write goes wrong, the target keeps every byte it had, no temporary file is
// left, and the write says it failed; when it goes right, the target holds exactly the
// new bytes.
TEST (FileReplacement, ATargetIsEitherWhollyOldOrWhollyNew)
{
    struct Case
    {
        const char* what;
        std::function<bool (const juce::File&)> write;
        bool replaced;
    };

    const std::string next = "<Velmora><Program ID=\"1\" Name=\"Next\"/></Velmora>\n";
    const Case cases[] = {
        {"whole", [&] (const juce::File& t) { return writeExactly (t, next); }, true},
        {"the writer fails half-way",
         [&] (const juce::File& t)
         {
             (void) writeExactly (t, next.substr (0, 10));
             return false;
         },
         false},
        {"another process removed the temporary file",
         [&] (const juce::File& t) { return writeExactly (t, next) && t.deleteFile(); }, false},
        {"the temporary file became a folder",
         [&] (const juce::File& t) { return t.deleteFile() && t.createDirectory().wasOk(); }, false},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TemporaryFolder temp;
        const auto target = temp.root.getChildFile ("Velmora.programs");
        ASSERT_TRUE (writeExactly (target, original));

        EXPECT_EQ (FileReplacement::replace (target, c.write), c.replaced);
        EXPECT_EQ (fileBytes (target), c.replaced ? next : original);

        // A folder the writer left in the temporary file's place is none of the write's own.
        EXPECT_EQ (temp.root.findChildFiles (juce::File::findFiles, false).size(), 1);
    }
}

// The framework's own move of a temporary file over its target, which its savers use
// (the property files among them): with the temporary file gone, the target used to be
// deleted and made anew, empty, and the move reported success.
TEST (FileReplacement, TheFrameworksMoveOfAMissingFileLeavesTheTargetAlone)
{
    TemporaryFolder temp;
    const auto target = temp.root.getChildFile ("Velmora.globals");
    ASSERT_TRUE (writeExactly (target, original));
    const auto gone = temp.root.getChildFile ("Velmora_temp5eed.globals");

    EXPECT_FALSE (gone.replaceFileIn (target));
    EXPECT_EQ (fileBytes (target), original);
}

//==============================================================================
TEST (SharedFileLock, OneHolderAtATimeEvenInOneProcess)
{
    TemporaryFolder temp;
    const auto file = temp.root.getChildFile ("Velmora.programs.lock");
    SharedFileLock first (file), second (file);

    EXPECT_EQ (first.acquire (0), SharedFileLock::Result::held);
    EXPECT_EQ (second.acquire (0), SharedFileLock::Result::busy);
    EXPECT_EQ (second.acquire (20), SharedFileLock::Result::busy);

    first.release();
    EXPECT_EQ (second.acquire (0), SharedFileLock::Result::held);
    EXPECT_TRUE (file.existsAsFile());

    SharedFileLock nowhere (temp.root.getChildFile ("no such folder").getChildFile ("x.lock"));
    EXPECT_EQ (nowhere.acquire (0), SharedFileLock::Result::unavailable);
}

// Another instance holds the bank for longer than a change waits: the change is not
// made, the file stays byte for byte, and the user hears why. A start meanwhile reads
// the bank and leaves the other's temporary file alone.
TEST_F (SharedBank, AChangeThatCannotGetTheLockSaysSoAndChangesNothing)
{
    (void) makeBank();
    const auto before = fileBytes (bankFile());
    const auto othersTemporary = settings.getChildFile ("Velmora_temp5eed.programs");
    ASSERT_TRUE (othersTemporary.replaceWithText ("<Velmora><Program"));

    SharedFileLock other (settings.getChildFile ("Velmora.programs.lock"));
    ASSERT_EQ (other.acquire (0), SharedFileLock::Result::held);

    const auto bank = makeTellingBank();
    EXPECT_EQ (bank->getNumPrograms(), 11);
    EXPECT_TRUE (othersTemporary.existsAsFile());
    notices.clear();

    EXPECT_EQ (bank->saveProgram ("Mine"), -1);
    EXPECT_EQ (fileBytes (bankFile()), before);
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].text(),
               "\"" + bankFile().getFullPathName() +
                   "\" was in use by another instance for too long: the change was not saved.");

    other.release();
    EXPECT_GE (bank->saveProgram ("Mine"), 0);
    EXPECT_TRUE (othersTemporary.existsAsFile()); // only a start removes leftovers
    (void) makeBank();
    EXPECT_FALSE (othersTemporary.exists());
}

// Two instances in one process: each one's saves, renames and deletions show in the
// other's list at its next check, the current position stays on its program, and the
// check reads nothing while nothing changed.
TEST_F (SharedBank, AnotherInstancesChangesShowInTheList)
{
    const auto first = makeBank();
    const auto second = makeBank();
    second->markCurrent (3);
    const auto currentName = second->getProgramName (3);

    ASSERT_GE (first->saveProgram ("From the first"), 0);
    EXPECT_FALSE (first->checkFileForChanges()); // its own write is no news

    // What changed, as a host would see it: a program added at the end moves nothing.
    ProgramBank::ListChange change;
    EXPECT_TRUE (second->checkFileForChanges (&change));
    EXPECT_TRUE (change.names);
    EXPECT_FALSE (change.firstName);
    EXPECT_FALSE (change.position);
    EXPECT_TRUE (programNames (*second).contains ("From the first"));
    EXPECT_FALSE (second->checkFileForChanges());

    // The first program deleted: the current one moves up a place, and another is first.
    ASSERT_TRUE (first->deleteProgram (0));
    change = {};
    EXPECT_TRUE (second->checkFileForChanges (&change));
    EXPECT_TRUE (change.names && change.firstName && change.position);
    EXPECT_EQ (second->getCurrentProgramIndex(), 2);
    EXPECT_EQ (second->getCurrentProgramName(), currentName);

    // Its own save goes on top of the other's, not in its place.
    ASSERT_GE (second->saveProgram ("From the second"), 0);
    EXPECT_TRUE (first->checkFileForChanges());
    EXPECT_EQ (programNames (*first), programNames (*second));
    EXPECT_TRUE (programNames (*first).contains ("From the first"));
    EXPECT_TRUE (programNames (*first).contains ("From the second"));
    EXPECT_EQ (first->getNumPrograms(), 12);
}

// The bank file is gone but its backup holds the user's programs: they come back, not
// the factory bank, the backup stays as it was, and the user is told once.
TEST_F (SharedBank, AMissingBankComesBackFromItsBackup)
{
    const auto usersPrograms =
        bankWithProgram ("<Parameter ID=\"sld_Volume\" Value=\"0.5\"/>", "ID=\"4\" Name=\"My only copy\"");
    settings.createDirectory();
    ASSERT_TRUE (backupFile().replaceWithText (usersPrograms, false, false, nullptr));

    {
        const auto bank = makeTellingBank();
        EXPECT_EQ (programNames (*bank).joinIntoString ("|"), "My only copy");
    }

    EXPECT_EQ (fileBytes (bankFile()), usersPrograms.toStdString());
    EXPECT_EQ (fileBytes (backupFile()), usersPrograms.toStdString());
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_EQ (notices[0].text(), "Velmora.programs was missing. Its programs were restored from \"" +
                                      backupFile().getFullPathName() + "\".");
    EXPECT_EQ (namesIn (settings).joinIntoString (" "),
               "Velmora.programs Velmora.programs.bak Velmora.programs.lock");

    notices.clear();
    (void) makeTellingBank();
    EXPECT_TRUE (notices.empty());
}

// A backup that is not this bank's brings nothing back: the factory bank comes as
// before, and the backup is kept aside first.
TEST_F (SharedBank, ABackupThatIsNoBankIsNotRestored)
{
    settings.createDirectory();
    ASSERT_TRUE (backupFile().replaceWithText ("<Other/>", false, false, nullptr));

    const auto bank = makeTellingBank();
    EXPECT_EQ (fileBytes (bankFile()), factoryBankBytes());
    EXPECT_EQ (settings.getChildFile ("Velmora.programs.bak.kept").loadFileAsString(), "<Other/>");
    EXPECT_TRUE (notices.empty());
}

// Anything after the bank's root element is damage: the file is kept aside as it was,
// the bank is rewritten with every program it held, the user is told, and the next
// start finds nothing to say.
TEST_F (SharedBank, ABankWithJunkAfterItsEndIsKeptAsideWithItsProgramsKept)
{
    const auto whole =
        bankWithProgram ("<Parameter ID=\"sld_Volume\" Value=\"0.25\"/>", "ID=\"7\" Name=\"Kept\"");
    const auto damaged = whole + juce::String::repeatedString ("junk ", 2000);
    writeBankFile (settings, damaged);

    {
        const auto bank = makeTellingBank();
        EXPECT_EQ (programNames (*bank).joinIntoString ("|"), "Kept");
        ASSERT_TRUE (bank->selectProgram (0));
        EXPECT_FLOAT_EQ (parameters.value ("sld_Volume"), 0.25f);
    }

    const auto kept = settings.getChildFile ("Velmora.programs.unreadable");
    EXPECT_EQ (fileBytes (kept), damaged.toStdString());
    const auto rewritten = parseFile (bankFile());
    ASSERT_NE (rewritten, nullptr);
    EXPECT_EQ (rewritten->getChildByAttribute ("ID", "7")->getStringAttribute ("Name"), "Kept");
    EXPECT_EQ (fileBytes (bankFile()).find ("junk"), std::string::npos);
    ASSERT_EQ (notices.size(), 1u);
    EXPECT_TRUE (notices[0] == FileNotice::keptAsideAs (bankFile(), kept));

    notices.clear();
    (void) makeTellingBank();
    EXPECT_TRUE (notices.empty());
}

// Junk that arrives after the start (another program appended it): the next change
// keeps the file aside before its rewrite drops the junk.
TEST_F (SharedBank, JunkAppendedLaterIsKeptBeforeTheNextChange)
{
    const auto bank = makeTellingBank();
    const auto damaged = fileBytes (bankFile()) + "<!-- cut";
    ASSERT_TRUE (bankFile().replaceWithData (damaged.data(), damaged.size()));

    ASSERT_GE (bank->saveProgram ("After"), 0);
    EXPECT_EQ (fileBytes (settings.getChildFile ("Velmora.programs.unreadable")), damaged);
    EXPECT_EQ (bank->getNumPrograms(), 12);
    ASSERT_EQ (notices.size(), 1u);
}
