#include "BankTestSupport.h"

#include "ExternalDocument.h"

#include <functional>

#include <sys/stat.h>

// Loading, first run, fallback and factory restore: what the bank does with the file it finds.
namespace
{
class ProgramBankFile : public BankFolderTest
{
protected:
    // Two levels down, neither of them there yet, as on a first run.
    ProgramBankFile() { settings = temp.root.getChildFile ("Orvane").getChildFile ("Velmora"); }

    juce::File keptCopy (const char* suffix) const
    {
        return settings.getChildFile (juce::String ("Velmora.programs") + suffix);
    }
};

// The one-program bank the fallback writes: "DEFAULT PROGRAM", ID 0, the current values.
void expectDefaultProgramBank (const juce::File& file)
{
    const auto root = parseFile (file);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "Velmora");
    ASSERT_EQ (root->getNumChildElements(), 1);

    const auto* program = root->getChildElement (0);
    EXPECT_EQ (program->getTagName(), "Program");
    EXPECT_EQ (program->getStringAttribute ("ID"), "0");
    EXPECT_EQ (program->getStringAttribute ("Name"), "DEFAULT PROGRAM");
    EXPECT_EQ (program->getStringAttribute ("Description"), "");
    EXPECT_EQ (program->getStringAttribute ("Favorite"), "0");
    EXPECT_EQ (program->getStringAttribute ("ProgramChange"), "-1");
    ASSERT_EQ (program->getNumChildElements(), parameterCount);

    for (int i = 0; i < parameterCount; ++i)
    {
        const auto* element = program->getChildElement (i);
        EXPECT_EQ (element->getStringAttribute ("ID"), parameterTable[i].id);
        EXPECT_EQ (element->getStringAttribute ("Name"), parameterTable[i].name);
        EXPECT_FLOAT_EQ ((float) element->getDoubleAttribute ("Value"),
                         normaliseParameterValue (parameterTable[i].id, parameterTable[i].value));
    }
}
} // namespace

// A host's scan makes the first instance: it leaves the factory bank and no backup, since
// the user had no bank before.
TEST_F (ProgramBankFile, FirstRunWritesTheFactoryBankAndNoBackup)
{
    const auto bank = makeBank();

    EXPECT_TRUE (settings.isDirectory());
    EXPECT_EQ (fileBytes (bankFile()), factoryBankBytes());
    EXPECT_FALSE (backupFile().exists());
    EXPECT_FALSE (keptCopy (".unreadable").exists());
    // The bank, and the lock file every instance takes to change it.
    EXPECT_EQ (settings.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    EXPECT_TRUE (settings.getChildFile ("Velmora.programs.lock").existsAsFile());

    ASSERT_EQ (bank->getNumPrograms(), 11);
    const auto programs = bank->getPrograms();
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (programs[i].id, i);
    EXPECT_EQ (programs[0].name, "This is Orv Velmora");
    EXPECT_EQ (programs[10].name, "Get up");
    EXPECT_EQ (bank->getCurrentProgramIndex(), -1);

    EXPECT_TRUE (bank->selectProgram (0));
    EXPECT_EQ (bank->getCurrentProgramIndex(), 0);
    EXPECT_EQ (bank->getCurrentProgramName(), "This is Orv Velmora");
}

TEST_F (ProgramBankFile, ABankWithNoProgramsLoadsEmptyWithoutFallback)
{
    const auto text = juce::String ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Velmora/>\r\n");
    writeBankFile (settings, text);
    const auto bank = makeBank();
    parameters.changes.clear();

    EXPECT_TRUE (bank->loadBank());
    EXPECT_EQ (bank->getNumPrograms(), 0);
    for (const auto index : {-1, 0, 5})
        EXPECT_EQ (bank->getProgramName (index), "PROGRAMS NOT LOADED!");
    EXPECT_EQ (bank->getCurrentProgramName(), "PROGRAMS NOT LOADED!");

    EXPECT_FALSE (bank->selectProgram (0));
    EXPECT_EQ (bank->getCurrentProgramIndex(), -1);
    EXPECT_TRUE (parameters.changes.empty());
    EXPECT_EQ (bankFile().loadFileAsString(), text);
    EXPECT_FALSE (backupFile().exists());
}

TEST_F (ProgramBankFile, TheRootTagMatchesInAnyCaseButProgramTagsMustBeExact)
{
    const auto text = juce::String (
        "<VELMORA>\n"
        "  <Program ID=\"7\" Name=\"Kept\"><Parameter ID=\"sld_Damper\" Value=\"0.75\"/></Program>\n"
        "  <program ID=\"8\" Name=\"Ignored\"/>\n"
        "  <Other ID=\"9\" Name=\"Ignored too\"/>\n"
        "</VELMORA>\n");
    writeBankFile (settings, text);
    const auto bank = makeBank();

    ASSERT_EQ (bank->getNumPrograms(), 1);
    EXPECT_EQ (bank->getProgramName (0), "Kept");
    EXPECT_TRUE (bank->selectProgram (0));
    EXPECT_FLOAT_EQ (parameters.value ("sld_Damper"), 0.75f);
    EXPECT_EQ (bankFile().loadFileAsString(), text);
}

// Whatever sits at the bank's path and cannot be read as this bank is kept byte for byte
// under a name of its own before the fallback replaces it; loading ends, never recursing.
TEST (ProgramBankFallback, AnUnreadableBankIsKeptBeforeItIsReplaced)
{
    const auto factory = factoryBankBytes();
    const std::pair<const char*, std::string> cases[] = {
        {"not xml", "this is not a bank"},
        {"empty file", ""},
        {"truncated", factory.substr (0, 4000)},
        {"foreign root", "<?xml version=\"1.0\"?>\n<Bank><Program ID=\"0\" Name=\"Mine\"/></Bank>\n"},
        {"entity expansion",
         "<!DOCTYPE Velmora [<!ENTITY a \"&a;&a;\">]>\n<Velmora><Program ID=\"0\" Name=\"&a;\"/></Velmora>"},
        {"deep nesting", "<Velmora>" + juce::String::repeatedString ("<a>", 100000).toStdString()},
        {"binary", std::string ("\x01\x02\xff\xfe<Velmora>\0</Velmora>", 24)},
    };

    for (const auto& [label, bytes] : cases)
    {
        SCOPED_TRACE (label);
        TemporaryFolder temp;
        TestParameters parameters;
        const auto settings = temp.root.getChildFile ("settings");
        settings.createDirectory();
        const auto original = settings.getChildFile ("Velmora.programs");
        ASSERT_TRUE (bytes.empty() ? original.create().wasOk()
                                   : original.replaceWithData (bytes.data(), bytes.size()));
        const auto originalBytes = fileBytes (original);

        ProgramBank bank (settings, "Velmora", parameters.target());

        EXPECT_EQ (fileBytes (settings.getChildFile ("Velmora.programs.unreadable")), originalBytes);
        EXPECT_EQ (fileBytes (settings.getChildFile ("Velmora.programs")), factoryBankBytes());
        EXPECT_FALSE (settings.getChildFile ("Velmora.programs.bak").exists());
        EXPECT_EQ (bank.getNumPrograms(), 11);
    }
}

// A bank that cannot be read when it is loaded again (another program damaged it) is kept,
// and a one-program bank with the current values takes its place; the backup stays.
TEST_F (ProgramBankFile, ABankDamagedLaterFallsBackToOneProgramAndKeepsTheBackup)
{
    const auto bank = makeBank();
    ASSERT_GE (bank->saveProgram ("Mine"), 0);
    const auto backupBefore = fileBytes (backupFile());
    ASSERT_EQ (backupBefore, factoryBankBytes());
    writeBankFile (settings, "<Velmora><Program ID=\"0\" Name=\"cut short");

    EXPECT_FALSE (bank->loadBank());

    EXPECT_EQ (keptCopy (".unreadable").loadFileAsString(), "<Velmora><Program ID=\"0\" Name=\"cut short");
    EXPECT_EQ (fileBytes (backupFile()), backupBefore);
    expectDefaultProgramBank (bankFile());
    EXPECT_EQ (bank->getNumPrograms(), 1);
}

TEST_F (ProgramBankFile, AnEarlierKeptCopyIsNeverOverwritten)
{
    writeBankFile (settings, "first damaged bank");
    makeBank();
    writeBankFile (settings, "second damaged bank");
    makeBank();
    writeBankFile (settings, "<Bank/>");
    const auto bank = makeBank();

    EXPECT_EQ (keptCopy (".unreadable").loadFileAsString(), "first damaged bank");
    EXPECT_EQ (keptCopy (".unreadable2").loadFileAsString(), "second damaged bank");
    EXPECT_EQ (keptCopy (".unreadable3").loadFileAsString(), "<Bank/>");
    EXPECT_EQ (fileBytes (bankFile()), factoryBankBytes());
}

// A bank that goes bad while the instrument runs is kept the same way when it is saved over.
TEST_F (ProgramBankFile, SavingOverADamagedBankKeepsItFirst)
{
    const auto bank = makeBank();
    ASSERT_GE (bank->saveProgram ("Mine"), 0);
    writeBankFile (settings, "damaged while running");
    const auto backupBefore = fileBytes (backupFile());
    ASSERT_EQ (backupBefore, factoryBankBytes());

    EXPECT_EQ (bank->saveProgram ("Fresh"), 0);
    EXPECT_EQ (keptCopy (".unreadable").loadFileAsString(), "damaged while running");
    EXPECT_EQ (fileBytes (backupFile()), backupBefore); // the backup still holds a readable bank
    ASSERT_EQ (bank->getNumPrograms(), 1);
    EXPECT_EQ (bank->getProgramName (0), "Fresh");
}

TEST_F (ProgramBankFile, SomethingThatCannotBeKeptIsNeverReplaced)
{
    bankFile().createDirectory(); // a folder where the bank file belongs
    const auto bank = makeBank();

    EXPECT_TRUE (bankFile().isDirectory());
    EXPECT_EQ (bank->getNumPrograms(), 0);
    EXPECT_EQ (bank->getProgramName (0), "PROGRAMS NOT LOADED!");
    EXPECT_EQ (bank->saveProgram ("Anything"), -1);
    EXPECT_FALSE (bank->restoreFactoryBank());
    EXPECT_TRUE (bankFile().isDirectory());
}

// A named pipe would make every reading of the bank wait for a writer: the bank is left
// empty instead, and the pipe where it is.
TEST_F (ProgramBankFile, ANamedPipeInTheBanksPlaceIsNeitherReadNorReplaced)
{
    settings.createDirectory();
    ASSERT_EQ (::mkfifo (bankFile().getFullPathName().toRawUTF8(), 0600), 0);
    const auto bank = makeBank();

    EXPECT_EQ (bank->getNumPrograms(), 0);
    EXPECT_FALSE (bank->selectProgram (0));
    EXPECT_EQ (bank->saveProgram ("Anything"), -1);
    EXPECT_FALSE (ExternalDocument::isRegularFile (bankFile()));
    EXPECT_TRUE (bankFile().exists());
}

TEST_F (ProgramBankFile, AFolderThatCannotBeCreatedLeavesAnEmptyBankThatFailsCleanly)
{
    settings.getParentDirectory().createDirectory();
    settings.replaceWithText ("a file, not a folder");
    const auto bank = makeBank();

    EXPECT_EQ (bank->getNumPrograms(), 0);
    EXPECT_EQ (bank->getCurrentProgramName(), "PROGRAMS NOT LOADED!");
    EXPECT_EQ (bank->saveProgram ("Anything"), -1);
    EXPECT_FALSE (bank->selectProgram (0));
    EXPECT_FALSE (bank->deleteProgram (0));
    EXPECT_FALSE (bank->restoreFactoryBank());
    EXPECT_EQ (settings.loadFileAsString(), "a file, not a folder");
}

TEST_F (ProgramBankFile, RestoringTheFactoryBankBacksUpAndReplacesTheFile)
{
    const auto bank = makeBank();
    ASSERT_TRUE (bank->selectProgram (5));
    ASSERT_TRUE (bank->deleteProgram (2));
    ASSERT_GE (bank->saveProgram ("Mine"), 0);
    const auto before = fileBytes (bankFile());
    ASSERT_NE (before, factoryBankBytes());

    EXPECT_TRUE (bank->restoreFactoryBank());

    EXPECT_EQ (fileBytes (bankFile()), factoryBankBytes());
    EXPECT_EQ (fileBytes (backupFile()), before);
    EXPECT_EQ (bank->getNumPrograms(), 11);
    EXPECT_EQ (bank->getCurrentProgramIndex(), 5);
    EXPECT_EQ (bank->getProgramName (2), "Outta Space");
}

// A damaged bank that comes back start after start is kept once, not once per start.
TEST_F (ProgramBankFile, TheSameDamageIsKeptOnceHoweverOftenItComesBack)
{
    for (int start = 0; start < 3; ++start)
    {
        writeBankFile (settings, "<Velmora><Program ID=\"0\" Name=\"cut short");
        const auto bank = makeBank();
        EXPECT_EQ (bank->getNumPrograms(), 11);
    }

    EXPECT_EQ (keptCopy (".unreadable").loadFileAsString(), "<Velmora><Program ID=\"0\" Name=\"cut short");
    EXPECT_FALSE (keptCopy (".unreadable2").exists());
}

// With its bank unreadable, the backup may be the only copy of the user's programs: it
// stays the backup when the factory bank takes the bank's place, and is also kept aside,
// once however often that happens. (A missing bank comes back from its backup instead.)
TEST_F (ProgramBankFile, ABackupWhoseBankIsUnreadableIsKeptAsideFirst)
{
    const auto usersPrograms =
        bankWithProgram ("<Parameter ID=\"sld_Volume\" Value=\"0.5\"/>", "ID=\"4\" Name=\"My only copy\"");

    for (const auto* bankBefore : {"damaged", "<Velmora><Program ID=\"0\""})
    {
        SCOPED_TRACE (bankBefore);

        for (int start = 0; start < 2; ++start)
        {
            settings.createDirectory();
            writeBankFile (settings, bankBefore);
            ASSERT_TRUE (backupFile().replaceWithText (usersPrograms, false, false, nullptr));

            const auto bank = makeBank();
            EXPECT_EQ (fileBytes (bankFile()), factoryBankBytes());
            EXPECT_EQ (backupFile().loadFileAsString(), usersPrograms);
        }

        EXPECT_EQ (settings.getChildFile ("Velmora.programs.bak.kept").loadFileAsString(), usersPrograms);
        EXPECT_FALSE (settings.getChildFile ("Velmora.programs.bak.kept2").exists());
        (void) settings.deleteRecursively();
    }
}

// Renaming, saving and deleting rewrite the whole file: every name that was valid UTF-8
// reads back unchanged, a byte that was not changes only its own name, and the backup
// holds the file exactly as it was.
TEST_F (ProgramBankFile, RewritesKeepEveryValidNameAndABackupOfTheFileAsItWas)
{
    const std::string original =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<Velmora>\r\n"
        "  <Program ID=\"0\" Name=\"Caf\xc3\xa9\"/>\r\n"
        "  <Program ID=\"1\" Name=\"Stray\xe9\"/>\r\n"
        "  <Program ID=\"2\" Name=\"Plain\"/>\r\n"
        "  <Program ID=\"3\" Name=\"\xe2\x99\xab Na\xc3\xafve \xf0\x9f\x8e\xb9\"/>\r\n"
        "</Velmora>\r\n";

    const struct
    {
        const char* what;
        std::function<bool (ProgramBank&)> run;
    } rewrites[] = {
        {"rename", [] (ProgramBank& b) { return b.setProgramAttribute (2, "Name", "Renamed"); }},
        {"save", [] (ProgramBank& b) { return b.saveProgram ("New") >= 0; }},
        {"delete", [] (ProgramBank& b) { return b.deleteProgram (2); }},
    };

    for (const auto& rewrite : rewrites)
    {
        SCOPED_TRACE (rewrite.what);
        settings.createDirectory();
        ASSERT_TRUE (bankFile().replaceWithData (original.data(), original.size()));
        const auto bank = makeBank();
        EXPECT_EQ (bank->getProgramName (1), juce::String (juce::CharPointer_UTF8 ("Stray\xc3\xa9")));

        ASSERT_TRUE (rewrite.run (*bank));

        // The writer may spell a character as a reference; what counts is the name read back.
        juce::StringArray names;
        for (const auto& program : makeBank()->getPrograms())
            names.add (program.name);

        for (const auto* name :
             {"Caf\xc3\xa9", "\xe2\x99\xab Na\xc3\xafve \xf0\x9f\x8e\xb9", "Stray\xc3\xa9"})
            EXPECT_TRUE (names.contains (juce::String (juce::CharPointer_UTF8 (name)))) << name;

        EXPECT_EQ (fileBytes (backupFile()), original);
    }
}
