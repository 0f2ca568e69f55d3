#include "BankTestSupport.h"
#include "VelmoraAudioProcessor.h"
#include "bank-writer/BankWriterProcess.h"
#include "common/Vst3HostedInstrument.h"

#include <memory>

// Processes side by side on one settings folder, each opening the bank as an instance
// does (tests/processor/bank-writer), and the built VST3 instantiated over and over while
// they save: every save reported done is in the bank afterwards, nothing is kept aside
// as damaged, and nothing is left over. The verdict does not depend on how the processes
// happen to interleave.
namespace
{
using namespace BankWriterProcess;

constexpr int factoryPrograms = 11;
} // namespace

// Several processes start on a folder without a bank and save different programs at
// once: each start finds the factory bank or makes it, no save fails, and every program
// saved is in the bank, with its own values and an ID of its own.
TEST (SharedBankProcesses, EverySaveOfSeveralWritersAtOnceLands)
{
    constexpr int saves = 40;

    for (const int writers : {2, 4})
    {
        SCOPED_TRACE (juce::String (writers) + " writers");
        TemporaryFolder temp;
        const auto settings = temp.root.getChildFile ("settings");

        std::vector<std::unique_ptr<Helper>> helpers;
        for (int writer = 0; writer < writers; ++writer)
            helpers.push_back (
                std::make_unique<Helper> (saveArguments (settings, "W" + juce::String (writer), saves)));

        for (auto& helper : helpers)
        {
            ASSERT_TRUE (helper->started);
            const auto finished = helper->finish();
            EXPECT_EQ (finished.exitCode, 0) << finished.output;
            EXPECT_TRUE (finished.output.contains ("saved " + juce::String (saves) + " failed 0"))
                << finished.output;
            EXPECT_FALSE (finished.output.contains ("notice:")) << finished.output;
        }

        const auto contents = contentsOf (settings.getChildFile ("Velmora.programs"));
        EXPECT_EQ (contents.programs, factoryPrograms + writers * saves);
        EXPECT_EQ ((int) contents.ids.size(), contents.programs);
        for (int writer = 0; writer < writers; ++writer)
            expectAllSaved (contents, "W" + juce::String (writer), saves);

        EXPECT_TRUE (extrasIn (settings).isEmpty()) << extrasIn (settings).joinIntoString (" ");
    }
}

// Instances keep starting (each one removes what interrupted writes left beside the bank)
// while a process saves: the bank is never emptied, nothing is kept aside as unreadable,
// and the saves all land.
TEST (SharedBankProcesses, StartsWhileAnotherProcessSavesLoseNothing)
{
    constexpr int saves = 60;
    TemporaryFolder temp;
    const auto settings = temp.root.getChildFile ("settings");

    Helper writer (saveArguments (settings, "Saved", saves));
    std::vector<std::unique_ptr<Helper>> starters;
    for (int starter = 0; starter < 3; ++starter)
        starters.push_back (
            std::make_unique<Helper> (juce::StringArray{"open", settings.getFullPathName(), "40"}));

    for (auto& starter : starters)
    {
        const auto finished = starter->finish();
        EXPECT_EQ (finished.exitCode, 0) << finished.output;
        EXPECT_FALSE (finished.output.contains ("notice:")) << finished.output;
    }

    expectWriterLandedEverySave (writer, settings.getChildFile ("Velmora.programs"), factoryPrograms, "Saved",
                                 saves);
    EXPECT_TRUE (extrasIn (settings).isEmpty()) << extrasIn (settings).joinIntoString (" ");
}

// A writer killed while it holds the lock, its temporary file half written: the system
// lets go of the lock, the next instance starts and saves at once without a word about a
// busy bank, and the leftover goes.
TEST (SharedBankProcesses, AWriterKilledHoldingTheLockStopsNobody)
{
    TemporaryFolder temp;
    const auto settings = temp.root.getChildFile ("settings");
    TestParameters parameters;
    (void) ProgramBank (settings, "Velmora", parameters.target());
    const auto before = fileBytes (settings.getChildFile ("Velmora.programs"));

    Helper holder ({"hold", settings.getFullPathName()});
    ASSERT_TRUE (holder.started);

    // One byte at a time: a read of more waits until that many have come.
    juce::String said;
    while (!said.contains ("holding"))
    {
        char byte = 0;
        ASSERT_EQ (holder.process.readProcessOutput (&byte, 1), 1) << "the holder ended: " << said;
        said += juce::String::charToString ((juce::juce_wchar) (juce::uint8) byte);
    }

    // Still held: a start now reads the bank but must leave the holder's file alone.
    EXPECT_TRUE (settings.getChildFile ("Velmora_temp5eed.programs").existsAsFile());

    ASSERT_TRUE (holder.process.kill());
    ASSERT_TRUE (holder.process.waitForProcessToFinish (60000));
    EXPECT_EQ (fileBytes (settings.getChildFile ("Velmora.programs")), before);

    std::vector<FileNotice> notices;
    ProgramBank bank (settings, "Velmora", parameters.target(),
                      [&notices] (const FileNotice& notice) { notices.push_back (notice); });
    EXPECT_GE (bank.saveProgram ("After the kill"), 0);
    EXPECT_TRUE (notices.empty());
    EXPECT_EQ (bank.getNumPrograms(), factoryPrograms + 1);
    EXPECT_TRUE (extrasIn (settings).isEmpty()) << extrasIn (settings).joinIntoString (" ");
}

// The release VST3, instantiated again and again in this process as a host does while
// another process saves into the same settings folder.
TEST (SharedBankProcesses, PlugInInstancesStartingWhileAProcessSavesLoseNothing)
{
    constexpr int saves = 150;
    const auto settings = VelmoraAudioProcessor::getDefaultSettingsFolder();
    const auto damageBefore = damageIn (settings);

    Vst3TestHost::OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << Vst3TestHost::moduleBinary();

    // The plug-in makes the bank first, as a host's scan would.
    {
        Vst3TestHost::HostedInstrument first (*module.factory);
        ASSERT_TRUE (first.ready);
    }
    const auto programsBefore = contentsOf (settings.getChildFile ("Velmora.programs")).programs;
    ASSERT_GT (programsBefore, 0);

    Helper writer (saveArguments (settings, "While hosts start", saves));
    ASSERT_TRUE (writer.started);

    const auto instances =
        startInstancesWhileWriting (writer,
                                    [&module]
                                    {
                                        Vst3TestHost::HostedInstrument instrument (*module.factory);
                                        EXPECT_TRUE (instrument.ready);
                                    });
    RecordProperty ("instances", instances);

    expectWriterLandedEverySave (writer, settings.getChildFile ("Velmora.programs"), programsBefore,
                                 "While hosts start", saves);
    EXPECT_EQ (damageIn (settings), damageBefore);
}
