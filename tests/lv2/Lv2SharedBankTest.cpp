#include "HostedPlugin.h"
#include "processor/bank-writer/BankWriterProcess.h"

// The LV2 plug-in instantiated again and again in this process, as a host loading a
// session does, while another process saves programs into the same settings folder:
// every save lands, the bank is never emptied, and nothing is kept aside as damaged.
TEST (Lv2SharedBank, InstancesStartingWhileAProcessSavesLoseNothing)
{
    using namespace BankWriterProcess;
    constexpr int saves = 150;

    HostedPlugin host; // its settings folder in a home of its own, the bank made
    ASSERT_TRUE (host.isReady());
    const auto settings = VelmoraAudioProcessor::getDefaultSettingsFolder();
    const auto programsBefore = contentsOf (settings.getChildFile ("Velmora.programs")).programs;
    ASSERT_GT (programsBefore, 0);

    Helper writer (saveArguments (settings, "While hosts start", saves));
    ASSERT_TRUE (writer.started);

    const auto instances = startInstancesWhileWriting (
        writer,
        [&host]
        {
            Lv2TestHost::Instance instance (host.world, *host.plugin, HostedPlugin::sampleRate,
                                            HostedPlugin::blockSize);
            EXPECT_TRUE (instance.isReady());
        });
    RecordProperty ("instances", instances);

    expectWriterLandedEverySave (writer, settings.getChildFile ("Velmora.programs"), programsBefore,
                                 "While hosts start", saves);
    EXPECT_TRUE (damageIn (settings).isEmpty()) << damageIn (settings).joinIntoString (" ");
}
