#include "BankTestSupport.h"

#include <functional>
#include <map>

// The snapshots the bank hands out for the audio thread: each holds what selecting each
// program from the file would apply at that moment, and a new one follows every read of
// the file, the bank's own changes and changes made on disk alike.
namespace
{
struct SnapshotRecorder final : ProgramBank::SnapshotTarget
{
    void takeSnapshot (std::unique_ptr<ProgramSnapshot> snapshot) override
    {
        snapshots.push_back (std::move (snapshot));
    }

    std::vector<std::unique_ptr<ProgramSnapshot>> snapshots;
};

using Values = std::map<int, float>; // by parameter row

class ProgramSnapshots : public BankFolderTest
{
protected:
    std::unique_ptr<ProgramBank> bank = makeBank();
    SnapshotRecorder recorder;

    const ProgramSnapshot& latest() const { return *recorder.snapshots.back(); }

    // The values selecting that position from the file applies (the last one of each
    // row), or nothing when the selection fails.
    Values selected (int index)
    {
        parameters.changes.clear();
        Values values;

        if (bank->selectProgram (index))
            for (const auto& change : parameters.changes)
                values[change.index] = change.value;

        return values;
    }

    static Values given (const ProgramSnapshot::Program& program)
    {
        Values values;

        if (program.found)
            for (int row = 0; row < parameterCount; ++row)
                if (program.gives (row))
                    values[row] = program.values[(size_t) row];

        return values;
    }

    void expectSnapshotAgreesWithSelecting (const char* when)
    {
        const auto& snapshot = latest();
        ASSERT_EQ (snapshot.size(), bank->getNumPrograms()) << when;

        for (int index = 0; index < snapshot.size(); ++index)
            EXPECT_EQ (given (snapshot.programs[(size_t) index]), selected (index)) << when << ", " << index;
    }

    // The file as it is now with `edit` applied to its document, written as a hand or
    // another instance would write it.
    void rewriteByHand (const std::function<void (juce::XmlElement&)>& edit)
    {
        auto root = parseFile (bankFile());
        ASSERT_NE (root, nullptr);
        edit (*root);
        ASSERT_TRUE (bankFile().replaceWithText (root->toString()));
    }

    static juce::XmlElement* programWithId (juce::XmlElement& root, int id)
    {
        for (auto* child : root.getChildWithTagNameIterator ("Program"))
            if (child->getStringAttribute ("ID") == juce::String (id))
                return child;
        return nullptr;
    }
};
} // namespace

TEST_F (ProgramSnapshots, HoldWhatSelectingEachFactoryProgramApplies)
{
    bank->setSnapshotTarget (&recorder);
    ASSERT_EQ (recorder.snapshots.size(), 1u);
    expectSnapshotAgreesWithSelecting ("factory bank");

    // Programs 0 and 1 name the phaser's rate and depth by older IDs: not given.
    for (int index : {0, 1})
    {
        const auto& program = latest().programs[(size_t) index];
        EXPECT_FALSE (program.gives (ParameterIndex::phaserRate)) << index;
        EXPECT_FALSE (program.gives (ParameterIndex::phaserDepth)) << index;
    }
}

TEST_F (ProgramSnapshots, TakeOnlyWhatASelectionWouldApply)
{
    // One parameter twice (the later value stays), one negative (left alone), one without
    // a value (0), one that is no number (left alone), one above 1 (limited).
    writeBankFile (settings, bankWithProgram ("<Parameter ID=\"sld_Volume\" Value=\"0.25\"/>"
                                              "<Parameter ID=\"sld_Volume\" Value=\"0.75\"/>"
                                              "<Parameter ID=\"sld_Damper\" Value=\"-1\"/>"
                                              "<Parameter ID=\"sld_DelayTime\"/>"
                                              "<Parameter ID=\"sld_ReverbSize\" Value=\"nan\"/>"
                                              "<Parameter ID=\"sld_Overdrive\" Value=\"3\"/>"));
    bank = makeBank();
    bank->setSnapshotTarget (&recorder);

    ASSERT_EQ (latest().size(), 1);
    EXPECT_EQ (given (latest().programs[0]), (Values{{ParameterIndex::volume, 0.75f},
                                                     {ParameterIndex::overdrive, 1.0f},
                                                     {ParameterIndex::delayTime, 0.0f}}));
    expectSnapshotAgreesWithSelecting ("crafted program");
}

TEST_F (ProgramSnapshots, ANewOneFollowsEveryChangeTheBankMakes)
{
    bank->setSnapshotTarget (&recorder);

    const std::vector<std::pair<const char*, std::function<void()>>> changes{
        {"save over a program",
         [&]
         {
             parameters.set ("sld_Volume", 0.125f);
             ASSERT_EQ (bank->saveProgram (bank->getProgramName (5)), 5);
         }},
        {"save a new program", [&] { ASSERT_EQ (bank->saveProgram ("Mine"), 11); }},
        {"rename", [&] { ASSERT_TRUE (bank->setProgramAttribute (2, "Name", "Other")); }},
        {"delete", [&] { ASSERT_TRUE (bank->deleteProgram (3)); }},
        {"restore the factory bank", [&] { ASSERT_TRUE (bank->restoreFactoryBank()); }},
        {"reload", [&] { ASSERT_TRUE (bank->loadBank()); }},
    };

    for (const auto& [what, change] : changes)
    {
        const auto before = recorder.snapshots.size();
        change();
        EXPECT_GT (recorder.snapshots.size(), before) << what;
        expectSnapshotAgreesWithSelecting (what);
    }
}

TEST_F (ProgramSnapshots, AFileChangedOnDiskIsReadAgainOnlyThen)
{
    bank->setSnapshotTarget (&recorder);
    EXPECT_FALSE (bank->checkFileForChanges());
    ASSERT_EQ (recorder.snapshots.size(), 1u);

    // Another value for program 5; program 4 gone. The list follows the file, as it
    // follows another instance's changes.
    rewriteByHand (
        [] (juce::XmlElement& root)
        {
            for (auto* parameter : programWithId (root, 5)->getChildWithTagNameIterator ("Parameter"))
                if (parameter->getStringAttribute ("ID") == "sld_Volume")
                    parameter->setAttribute ("Value", 0.3125);
            root.removeChildElement (programWithId (root, 4), true);
        });

    EXPECT_TRUE (bank->checkFileForChanges());
    ASSERT_EQ (recorder.snapshots.size(), 2u);
    EXPECT_EQ (latest().size(), 10);
    EXPECT_EQ (bank->getNumPrograms(), 10);
    EXPECT_EQ (given (latest().programs[4]).at (ParameterIndex::volume), 0.3125f);
    expectSnapshotAgreesWithSelecting ("after the rewrite");

    EXPECT_FALSE (bank->checkFileForChanges());
    EXPECT_EQ (recorder.snapshots.size(), 2u);

    // Nobody to hand a snapshot to: the list is read again all the same.
    bank->setSnapshotTarget (nullptr);
    rewriteByHand ([] (juce::XmlElement& root) { root.removeChildElement (programWithId (root, 6), true); });
    EXPECT_TRUE (bank->checkFileForChanges());
    EXPECT_EQ (bank->getNumPrograms(), 9);
    EXPECT_EQ (recorder.snapshots.size(), 2u);
}
