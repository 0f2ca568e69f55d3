/*
 * Checks how ProgramBank changes programs against a real bank file in the test settings folder.
 * Each test drives the bank through selectProgram, saveProgram, deleteProgram, setProgramAttribute
 * or initialiseProgram. It then checks two things: the changes that TestParameters recorded, and
 * the bytes or parsed elements of the bank file and its backup. Reading the file back through
 * programInFile, rather than asking the bank, shows what was actually written. One test exercises
 * BankFile::readInt directly.
 */
#include "BankFile.h"
#include "BankTestSupport.h"

#include <functional>
#include <limits>
#include <thread>

// Selecting, saving, deleting, renaming and initialising programs, starting from the
// factory bank a first run leaves.
namespace
{
class ProgramBankPrograms : public BankFolderTest
{
protected:
    // Default member initialisers run after the BankFolderTest base is constructed, so the
    // settings folder and parameters exist before the bank is made. Each test gets a fresh bank.
    std::unique_ptr<ProgramBank> bank = makeBank();

    // The Program element with that ID in the bank file as it is now. When the file or
    // the program is missing, the test fails here, saying so, and goes on with an empty
    // element that matches nothing.
    std::unique_ptr<juce::XmlElement> programInFile (int id) const
    {
        // The file is parsed again on every call, so the result reflects the latest rewrite rather
        // than the bank's in-memory list.
        if (const auto root = parseFile (bankFile()))
        {
            // IDs compare as text, so programInFile (3) matches ID="3" but not ID=" 3" or ID="03".
            for (auto* child : root->getChildIterator())
                if (child->getStringAttribute ("ID") == juce::String (id))
                    return std::make_unique<juce::XmlElement> (*child);
        }

        ADD_FAILURE() << "no Program with ID " << id << " in " << bankFile().getFullPathName();
        return std::make_unique<juce::XmlElement> ("Program");
    }

    // Snapshot of all parameter values in index order, so two whole states can be compared with
    // one vector equality.
    std::vector<float> currentValues() const
    {
        std::vector<float> values;
        for (int i = 0; i < parameterCount; ++i)
            values.push_back (parameters.value (i));
        return values;
    }
};

// Looks at children of any tag name and returns the first whose ID matches.
double valueOf (const juce::XmlElement& program, const juce::String& id)
{
    for (auto* child : program.getChildIterator())
        if (child->getStringAttribute ("ID") == id)
            return child->getDoubleAttribute ("Value");
    // -100 lies outside the 0..1 parameter range, so an absent element fails equality checks
    // instead of passing as 0.
    return -100.0;
}
} // namespace

TEST_F (ProgramBankPrograms, SelectingAppliesEveryStoredValueAtOnce)
{
    // Clearing the log leaves only the writes made by the selection.
    parameters.changes.clear();
    ASSERT_TRUE (bank->selectProgram (3));

    const auto program = programInFile (3);
    // Selection writes exactly one change per parameter, in index order, each equal to the stored
    // value narrowed to float.
    ASSERT_EQ (parameters.changes.size(), (size_t) parameterCount);
    for (int i = 0; i < parameterCount; ++i)
    {
        EXPECT_EQ (parameters.changes[(size_t) i].index, i);
        EXPECT_EQ (parameters.changes[(size_t) i].value, (float) valueOf (*program, parameterTable[i].id));
    }

    EXPECT_EQ (bank->getCurrentProgramIndex(), 3);
    EXPECT_EQ (bank->getCurrentProgramName(), "Jiminet");
    EXPECT_FLOAT_EQ (parameters.value ("cmb_WahType"), 2.0f / 3.0f);
}

TEST_F (ProgramBankPrograms, OlderProgramsLeavePhaserRateAndDepthAsTheyWere)
{
    // Program 2 is selected first, so any parameter that program 0 leaves alone keeps program 2's
    // value. Rate 0.195 and depth 0.805 are what remains from program 2.
    ASSERT_TRUE (bank->selectProgram (2));
    ASSERT_TRUE (bank->selectProgram (0));

    EXPECT_NEAR (parameters.value ("sld_PhaserRate"), 0.195f, 1e-6f);
    EXPECT_NEAR (parameters.value ("sld_PhaserDepth"), 0.805f, 1e-6f);
    EXPECT_EQ (parameters.value ("btn_Brilliant"), 1.0f); // placed late in program 0, still applied
    EXPECT_NEAR (parameters.value ("sld_DelayTime"), 0.6f, 1e-6f);
}

// Only usable values reach the listeners: negative and non-finite ones leave the parameter
// alone, values above 1 are limited to 1, a missing value is 0, duplicates apply in turn.
TEST_F (ProgramBankPrograms, OnlyUsableValuesAreAppliedInParameterThenDocumentOrder)
{
    // Builds a bank of one program whose elements are in this order; the bank is then reloaded
    // from it.
    writeBankFile (settings, bankWithProgram ("<Parameter ID=\"sld_Volume\" Value=\"-1\"/>"
                                              "<Parameter ID=\"sld_ReverbSize\" Value=\"0.2\"/>"
                                              "<Parameter ID=\"sld_Damper\"/>"
                                              "<Parameter ID=\"sld_DelayLevel\" Value=\"nan\"/>"
                                              "<Parameter ID=\"sld_DelayTime\" Value=\"inf\"/>"
                                              "<Parameter ID=\"sld_DelayFeedback\" Value=\"-inf\"/>"
                                              "<Parameter ID=\"sld_ReverbLevel\" Value=\"1.5\"/>"
                                              "<Parameter ID=\"sld_ReverbDecay\" Value=\"1e300\"/>"
                                              "<Parameter ID=\"cmb_AmpType\" Value=\"0.25\"/>"
                                              "<Anything ID=\"sld_ReverbDamp\" Value=\"0.125\"/>"
                                              "<Parameter ID=\"sld_Unknown\" Value=\"0.5\"/>"
                                              "<Parameter ID=\"SLD_DelaySpread\" Value=\"0.5\"/>"
                                              "<Parameter ID=\"sld_ReverbSize\" Value=\"0.7\"/>"));
    ASSERT_TRUE (bank->loadBank());
    // Damper starts at 0.9 so that its Value-less element visibly drops it to 0.
    parameters.set ("sld_Damper", 0.9f);
    // Taken after loading and the damper edit, so the untouched checks compare against what the
    // parameters held just before selection.
    const auto before = currentValues();
    parameters.changes.clear();

    ASSERT_TRUE (bank->selectProgram (0));

    // Trace: damper (1) has no value, giving 0; AmpType (19) gets 0.25; ReverbLevel 1.5 (28) and
    // ReverbDecay 1e300 (29) are limited to 1; the <Anything> element still sets ReverbDamp (30)
    // to 0.125; ReverbSize (31) gets 0.2 then 0.7. sld_Unknown and the upper-case SLD_ ID match no
    // parameter.
    const std::vector<TestParameters::Change> expected{
        {1, 0.0f}, {19, 0.25f}, {28, 1.0f}, {29, 1.0f}, {30, 0.125f}, {31, 0.2f}, {31, 0.7f},
    };
    EXPECT_EQ (parameters.changes, expected);

    // Volume -1, the nan and infinite values, and the mis-cased DelaySpread must each leave their
    // parameter as it was.
    for (const auto* untouched :
         {"sld_Volume", "sld_DelayLevel", "sld_DelayTime", "sld_DelayFeedback", "sld_DelaySpread"})
        EXPECT_EQ (parameters.value (untouched), before[(size_t) findParameterIndex (untouched)])
            << untouched;

    EXPECT_NEAR (parameters.value ("sld_ReverbSize"), 0.7f, 1e-6f);
}

TEST (BankFileFormat, IntegersReadLeadingDigitsWithinTheIntRange)
{
    // Leading spaces and a sign are accepted; digits are read until the first non-digit; text with
    // no digits gives 0. Values beyond int saturate at the limits, e.g. "-2147483649" gives
    // INT_MIN.
    const std::pair<const char*, int> cases[] = {
        {"12", 12},
        {"  -7", -7},
        {"+12abc", 12},
        {"abc", 0},
        {"", 0},
        {"3.9", 3},
        {"2147483647", 2147483647},
        {"99999999999999999999", std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"-2147483649", std::numeric_limits<int>::min()},
    };

    for (const auto& [text, value] : cases)
    {
        juce::XmlElement element ("Program");
        element.setAttribute ("ID", text);
        EXPECT_EQ (BankFile::readInt (element, "ID", 42), value) << text;
    }

    // Only an absent attribute yields the default, 42 here.
    EXPECT_EQ (BankFile::readInt (juce::XmlElement ("Program"), "ID", 42), 42);
}

TEST_F (ProgramBankPrograms, ProgramsReadWithTheFileFormatsDefaultsAndSortByID)
{
    // The program without an ID reads as ID 0. The two programs with ID 5 are both kept, in
    // document order, after the sort.
    writeBankFile (settings,
                   "<Velmora>"
                   "<Program ID=\"5\" Name=\"Five\" Favorite=\" yes\" ProgramChange=\"9\">"
                   "<Parameter ID=\"sld_Volume\" Name=\"Volume\" Value=\"0.5\" ValueString=\"half\"/>"
                   "<Other ID=\"sld_Damper\" Value=\"0.5\"/></Program>"
                   "<Program Name=\"No ID\" Favorite=\"0\"/>"
                   "<Program ID=\"5\" Name=\"Five again\" Favorite=\"T\"/>"
                   "<Program ID=\"-3\" Name=\"Minus three\" Favorite=\"no\"/>"
                   "</Velmora>");
    ASSERT_TRUE (bank->loadBank());

    const auto programs = bank->getPrograms();
    // The four programs sort by ID: -3, 0, 5, 5. Favorite " yes" and "T" read true, while "0" and
    // "no" read false; a missing ProgramChange reads 0.
    ASSERT_EQ (programs.size(), 4);
    const std::tuple<int, const char*, bool, int> expected[] = {
        {-3, "Minus three", false, 0},
        {0, "No ID", false, 0},
        {5, "Five", true, 9},
        {5, "Five again", true, 0},
    };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (programs[i].id, std::get<0> (expected[i]));
        EXPECT_EQ (programs[i].name, std::get<1> (expected[i]));
        EXPECT_EQ (programs[i].favorite, std::get<2> (expected[i]));
        EXPECT_EQ (programs[i].programChange, std::get<3> (expected[i]));
        EXPECT_EQ (programs[i].auxInt, 0);
        EXPECT_TRUE (programs[i].description.isEmpty());
    }

    ASSERT_EQ (programs[2].parameters.size(), 1); // only "Parameter" elements are listed
    const auto& record = programs.getReference (2).parameters.getReference (0);
    EXPECT_EQ (record.id, "sld_Volume");
    EXPECT_EQ (record.name, "Volume");
    EXPECT_EQ (record.value, 0.5f);
    EXPECT_EQ (record.valueString, "half");
    // Attributes absent from the file, such as MaxValue, the MIDI CC and the aux ints, read as 0.
    EXPECT_EQ (record.maxValue, 0.0f);
    EXPECT_EQ (record.midiCC, 0);
    EXPECT_EQ (record.auxInt3, 0);
    // The largest ID is 5, so the next ID is 5 + 1 = 6.
    EXPECT_EQ (bank->getNextProgramId(), 6);
}

TEST_F (ProgramBankPrograms, SavingAnExistingNameOverwritesItInPlace)
{
    // These attributes are set before saving to show that the overwrite keeps them and replaces
    // only the parameter values.
    ASSERT_TRUE (bank->setProgramAttribute (3, "Description", "mine"));
    ASSERT_TRUE (bank->setProgramAttribute (3, "Favorite", "1"));
    ASSERT_TRUE (bank->setProgramAttribute (3, "ProgramChange", "12"));
    ASSERT_TRUE (bank->selectProgram (3));
    parameters.set ("sld_Damper", 0.625f);
    parameters.set ("cmb_AmpType", 0.75f);
    // Captured after the attribute changes, because each of those rewrote the file; the backup
    // must equal the file as it stood just before the save.
    const auto before = fileBytes (bankFile());

    // The return value is the position of the overwritten program.
    EXPECT_EQ (bank->saveProgram ("Jiminet"), 3);

    EXPECT_EQ (fileBytes (backupFile()), before);
    EXPECT_EQ (bank->getNumPrograms(), 11);
    const auto program = programInFile (3);
    ASSERT_NE (program, nullptr);
    EXPECT_EQ (program->getStringAttribute ("Name"), "Jiminet");
    EXPECT_EQ (program->getStringAttribute ("Description"), "mine");
    EXPECT_EQ (program->getStringAttribute ("Favorite"), "1");
    EXPECT_EQ (program->getStringAttribute ("ProgramChange"), "12");
    // The saved program is rewritten with one element per current parameter.
    EXPECT_EQ (program->getNumChildElements(), parameterCount);
    for (int i = 0; i < parameterCount; ++i)
        EXPECT_EQ ((float) valueOf (*program, parameterTable[i].id), parameters.value (i))
            << parameterTable[i].id;

    // Names compare exactly: another letter case is another program, appended with the next ID.
    EXPECT_EQ (bank->saveProgram ("jiminet"), 11);
    // A save that adds a program appends it at the end; the factory IDs run to 10, so it gets ID
    // 11.
    EXPECT_EQ (bank->getPrograms()[11].id, 11);
    EXPECT_EQ (bank->getPrograms()[11].name, "jiminet");
    EXPECT_EQ (bank->getNumPrograms(), 12);
}

TEST_F (ProgramBankPrograms, NewProgramsTakeTheLargestIDPlusOneNeverAGap)
{
    // Deleting position 4 leaves a gap in the IDs; the next ID is still the largest remaining, 10,
    // plus 1.
    ASSERT_TRUE (bank->deleteProgram (4));
    EXPECT_EQ (bank->getNextProgramId(), 11);

    // createEmptyProgram only builds a record; the count check below shows the bank list is
    // unchanged.
    const auto empty = bank->createEmptyProgram();
    EXPECT_EQ (empty.id, 11);
    EXPECT_EQ (empty.name, "NEW PROGRAM");
    EXPECT_EQ (empty.description, "New empty program");
    EXPECT_FALSE (empty.favorite);
    EXPECT_EQ (empty.programChange, -1);
    ASSERT_EQ (empty.parameters.size(), parameterCount);
    EXPECT_EQ (empty.parameters[22].id, "sld_PhaserRate");
    EXPECT_EQ (empty.parameters[22].value, 0.2f);
    EXPECT_EQ (bank->getNumPrograms(), 10); // creating it added nothing

    // With 10 programs the new one lands at position 10, and it still takes ID 11, not the freed
    // ID.
    EXPECT_EQ (bank->saveProgram ("New"), 10);
    EXPECT_EQ (bank->getPrograms()[10].id, 11);
}

// Saving over a program of an older parameter set must bring back what was saved: the
// current phaser elements are added and the older ones named after them updated too.
TEST_F (ProgramBankPrograms, SavingOverAnOlderProgramBringsBackExactlyWhatWasSaved)
{
    // Programs 0 and 1 belong to the older parameter set.
    for (const int older : {0, 1})
    {
        SCOPED_TRACE (older);
        ASSERT_TRUE (bank->selectProgram (older));
        parameters.set ("sld_PhaserRate", 0.37f);
        parameters.set ("sld_PhaserDepth", 0.61f);
        parameters.set ("sld_Overdrive", 0.5f);
        const auto saved = currentValues();
        const auto elementsBefore = programInFile (older)->getNumChildElements();

        // Saving under the program's own name overwrites it at the same position.
        ASSERT_EQ (bank->saveProgram (bank->getProgramName (older)), older);
        // Selecting another program first changes the phaser rate, as the next line confirms.
        // Reselecting the older program then proves that the file, not the leftover values,
        // restores the saved state.
        ASSERT_TRUE (bank->selectProgram (2));
        ASSERT_NE (parameters.value ("sld_PhaserRate"), saved[22]);
        ASSERT_TRUE (bank->selectProgram (older));

        EXPECT_EQ (currentValues(), saved);

        const auto program = programInFile (older);
        // The two extra elements are the current-set phaser rate and depth.
        EXPECT_EQ (program->getNumChildElements(), elementsBefore + 2);
        // The older-set elements sld_PhaserRateSens and sld_PhaserRange are rewritten with the
        // saved values of parameters 22 and 23.
        EXPECT_EQ ((float) valueOf (*program, "sld_PhaserRateSens"), saved[22]);
        EXPECT_EQ ((float) valueOf (*program, "sld_PhaserRange"), saved[23]);
        EXPECT_EQ ((float) valueOf (*program, "sld_WahRange"), 0.1f);
        if (older == 0)
        {
            EXPECT_EQ (valueOf (*program, "btn_Brilliance"), 1.0);
        }
    }
}

TEST_F (ProgramBankPrograms, DeletingTheOnlyProgramLeavesOneDefaultProgram)
{
    // The only program has ID 7, so the replacement's ID 0 below shows it was created anew.
    writeBankFile (
        settings, bankWithProgram ("<Parameter ID=\"sld_Volume\" Value=\"0.5\"/>", "ID=\"7\" Name=\"Only\""));
    ASSERT_TRUE (bank->loadBank());
    ASSERT_TRUE (bank->selectProgram (0));
    // WahType is changed so the check below shows the default program's values are actually
    // applied.
    parameters.set ("cmb_WahType", 1.0f);

    EXPECT_TRUE (bank->deleteProgram (0));

    // One rewrite: the backup is the bank that still held the deleted program.
    EXPECT_NE (fileBytes (backupFile()).find ("Name=\"Only\""), std::string::npos);
    ASSERT_EQ (bank->getNumPrograms(), 1);
    // The replacement default program has ID 0 and the name DEFAULT PROGRAM. Its values, both in
    // the parameters and in the file, equal the normalised table defaults.
    EXPECT_EQ (bank->getPrograms()[0].id, 0);
    EXPECT_EQ (bank->getProgramName (0), "DEFAULT PROGRAM");
    const auto program = programInFile (0);
    for (int i = 0; i < parameterCount; ++i)
    {
        const auto& row = parameterTable[i];
        EXPECT_FLOAT_EQ (parameters.value (i), normaliseParameterValue (row.id, row.value)) << row.id;
        EXPECT_FLOAT_EQ ((float) valueOf (*program, row.id), normaliseParameterValue (row.id, row.value));
    }
}

TEST_F (ProgramBankPrograms, DeletingTheLastPositionLeavesTheCurrentIndexPastTheEnd)
{
    // Program 10 is the last of the 11 factory programs.
    ASSERT_TRUE (bank->selectProgram (10));
    EXPECT_TRUE (bank->deleteProgram (10));
    // After the delete the current index stays 10, which is now one past the end, so the current
    // name reads empty.
    EXPECT_EQ (bank->getCurrentProgramIndex(), 10);
    EXPECT_EQ (bank->getNumPrograms(), 10);
    EXPECT_EQ (bank->getCurrentProgramName(), "");
    // A position past the end names itself "Empty Program", while a negative position gives an
    // empty name.
    EXPECT_EQ (bank->getProgramName (10), "Empty Program");
    EXPECT_EQ (bank->getProgramName (-1), "");

    const auto before = fileBytes (bankFile());
    // With only 10 programs, position 10 is out of range, so the delete fails and leaves the file
    // byte for byte.
    EXPECT_FALSE (bank->deleteProgram (10));
    EXPECT_EQ (fileBytes (bankFile()), before);
}

TEST_F (ProgramBankPrograms, PositionsOutsideTheListChangeNothing)
{
    ASSERT_TRUE (bank->selectProgram (4));
    const auto before = fileBytes (bankFile());
    parameters.changes.clear();

    // -1 is below the list, 11 is one past the end of the 11 programs, and 1000 is far beyond it.
    for (const auto index : {-1, 11, 1000})
    {
        EXPECT_FALSE (bank->selectProgram (index));
        EXPECT_FALSE (bank->deleteProgram (index));
        EXPECT_FALSE (bank->setProgramAttribute (index, "Name", "X"));
    }

    EXPECT_EQ (bank->getCurrentProgramIndex(), 4);
    EXPECT_TRUE (parameters.changes.empty());
    EXPECT_EQ (fileBytes (bankFile()), before);
}

TEST_F (ProgramBankPrograms, RenamingBacksUpLikeSaving)
{
    // The file before the rename must become the backup.
    const auto renamedFrom = fileBytes (bankFile());

    EXPECT_TRUE (bank->setProgramAttribute (1, "Name", "Renamed"));
    EXPECT_EQ (bank->getProgramName (1), "Renamed");
    EXPECT_EQ (programInFile (1)->getStringAttribute ("Name"), "Renamed");
    EXPECT_EQ (fileBytes (backupFile()), renamedFrom);

    // A following save backs up the renamed file in the same way.
    const auto bankBefore = fileBytes (bankFile());
    EXPECT_EQ (bank->saveProgram ("Renamed"), 1);
    EXPECT_EQ (fileBytes (backupFile()), bankBefore);
}

TEST_F (ProgramBankPrograms, AnyProgramNameSurvivesTheFile)
{
    // Covers non-ASCII text, XML special characters, both quote kinds, tab, CR LF, a control
    // character and trailing spaces.
    const juce::String name =
        juce::CharPointer_UTF8 ("Ünïcödé \xe2\x99\xab <&> \"q\" 'a' \t tab\r\nline \x01 end  ");

    ASSERT_TRUE (bank->setProgramAttribute (0, "Name", name));
    // The name differs from every existing one, so the save appends the program at position 11.
    ASSERT_EQ (bank->saveProgram (name + "2"), 11);

    // A second bank with its own parameters reads the names back from the file, so the check
    // covers the written text, not the first bank's memory.
    TestParameters otherParameters;
    ProgramBank reloaded (settings, "Velmora", otherParameters.target());
    EXPECT_EQ (reloaded.getProgramName (0), name);
    EXPECT_EQ (reloaded.getProgramName (11), name + "2");
}

TEST_F (ProgramBankPrograms, AttributeNamesNoReaderAcceptsAreRefused)
{
    const auto before = fileBytes (bankFile());

    // Refused: empty, containing a space, non-ASCII, containing '<', and containing '=' with
    // quotes. None of them may write the file.
    for (const auto* attribute : {"", "two words", "Näme", "a<b", "x=\"1\""})
        EXPECT_FALSE (bank->setProgramAttribute (0, juce::CharPointer_UTF8 (attribute), "value"))
            << attribute;

    EXPECT_EQ (fileBytes (bankFile()), before);
}

TEST_F (ProgramBankPrograms, InitialisingSetsTheDefaultsAndTouchesNoFile)
{
    ASSERT_TRUE (bank->selectProgram (3));
    const auto before = fileBytes (bankFile());

    // Resets the parameters to the normalised table defaults but keeps the current position and
    // leaves the file alone.
    bank->initialiseProgram();

    for (int i = 0; i < parameterCount; ++i)
    {
        const auto& row = parameterTable[i];
        EXPECT_FLOAT_EQ (parameters.value (i), normaliseParameterValue (row.id, row.value)) << row.id;
    }
    EXPECT_EQ (bank->getCurrentProgramIndex(), 3);
    EXPECT_EQ (fileBytes (bankFile()), before);
}

TEST_F (ProgramBankPrograms, TheProcessorsParameterListServesAsTarget)
{
    auto& target = parameters.target();
    // The target maps ParameterIndex values onto the same parameters that TestParameters records,
    // so a value set through it reads back by ID.
    EXPECT_EQ (target.getParameterName (ParameterIndex::pickupSwitchCD), "C/D");
    target.setParameterValueNotifyingHost (ParameterIndex::wahType, 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (target.getParameterValue (ParameterIndex::wahType), 1.0f / 3.0f);
    EXPECT_FLOAT_EQ (parameters.value ("cmb_WahType"), 1.0f / 3.0f);

    // Positions without a parameter read as nothing and take nothing.
    EXPECT_EQ (target.getParameterValue (parameterCount), 0.0f);
    EXPECT_EQ (target.getParameterName (-1), "");
    target.setParameterValueNotifyingHost (40, 0.5f);
}

// A rewrite puts a whole new file in place of the old one rather than writing into it:
// a reader that opened the bank before the change still reads the complete old bank, so
// an interrupted write can never leave a truncated one. Each backs up the file it replaces.
TEST_F (ProgramBankPrograms, EveryRewriteReplacesTheFileWholeAfterAnyBackup)
{
    // Pairs a label for SCOPED_TRACE with the operation; every run returns true on success.
    struct Rewrite
    {
        const char* label;
        std::function<bool (ProgramBank&)> run;
    };

    const Rewrite rewrites[] = {
        {"save", [] (ProgramBank& b) { return b.saveProgram ("New") >= 0; }},
        {"rename", [] (ProgramBank& b) { return b.setProgramAttribute (0, "Name", "X"); }},
        {"delete", [] (ProgramBank& b) { return b.deleteProgram (0); }},
        {"restore", [] (ProgramBank& b) { return b.restoreFactoryBank(); }},
    };

    // The rewrites run in sequence on the same bank, so each starts from the previous one's
    // result; for that reason before is taken inside the loop.
    for (const auto& rewrite : rewrites)
    {
        SCOPED_TRACE (rewrite.label);
        const auto before = fileBytes (bankFile());
        // The handle is opened before the rewrite; it must go on reading the replaced file.
        juce::FileInputStream openedBefore (bankFile());
        ASSERT_TRUE (openedBefore.openedOk());

        ASSERT_TRUE (rewrite.run (*bank));

        // Read to the end of what the handle holds (its length by path is the new file's).
        std::string seen;
        char buffer[4096];
        // read returns 0 at the end of the data held by this handle.
        for (int n; (n = openedBefore.read (buffer, (int) sizeof (buffer))) > 0;)
            seen.append (buffer, (size_t) n);

        EXPECT_TRUE (seen == before);
        EXPECT_TRUE (fileBytes (bankFile()) != before);
        EXPECT_TRUE (fileBytes (backupFile()) == before);
    }
}

// Operations from two threads at once are serialised; the file stays a whole bank.
TEST_F (ProgramBankPrograms, OperationsFromTwoThreadsLeaveAWholeBank)
{
    // Cycles through positions 0 to 10 while the main thread saves and edits.
    std::thread selecting (
        [this]
        {
            for (int i = 0; i < 40; ++i)
                bank->selectProgram (i % 11);
        });

    // Only five distinct names are saved, "Thread 0" to "Thread 4". The first save of each appends
    // and later ones overwrite, so the bank ends with 11 + 5 = 16 programs.
    for (int i = 0; i < 20; ++i)
    {
        bank->saveProgram ("Thread " + juce::String (i % 5));
        bank->setProgramAttribute (0, "Description", juce::String (i));
    }

    selecting.join();

    TestParameters otherParameters;
    // Reloading through a new instance checks the file itself rather than the first bank's memory.
    ProgramBank reloaded (settings, "Velmora", otherParameters.target());
    EXPECT_EQ (reloaded.getNumPrograms(), 16);
    // No file under that name may be left in the settings folder after the run.
    EXPECT_FALSE (settings.getChildFile ("Velmora.programs.unreadable").exists());
}
