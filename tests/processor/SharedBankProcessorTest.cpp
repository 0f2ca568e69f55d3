#include "EditorMessages.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

// Two instances of the processor on one settings folder: what one saves reaches the
// other's window and host at the other's next look at the file, once.
namespace
{
using ProcessorTest::Instrument;
using ProcessorTest::MessageLog;

struct HostDisplay : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        programChanges += details.programChanged ? 1 : 0;
    }

    int programChanges = 0;
};
} // namespace

TEST (SharedBankProcessor, AnotherInstancesSaveReachesTheWindowAndTheHostOnce)
{
    Instrument instrument;
    auto& processor = *instrument.processor;
    VelmoraAudioProcessor other (instrument.folder.get());

    MessageLog window (processor);
    HostDisplay host;
    processor.addListener (&host);
    processor.runMessageThreadWork();
    (void) window.take();
    host.programChanges = 0;
    const auto countBefore = processor.getNumPrograms();

    ASSERT_GE (other.getProgramBank().saveProgram ("From the other"), 0);
    processor.runMessageThreadWork();

    EXPECT_EQ (processor.getNumPrograms(), countBefore + 1);
    EXPECT_EQ (processor.getProgramName (countBefore), "From the other");
    EXPECT_TRUE (window.take().contains (EditorMessages::programChanged));
    EXPECT_EQ (host.programChanges, 1);

    // Nothing changed since: nothing to tell.
    processor.runMessageThreadWork();
    EXPECT_FALSE (window.take().contains (EditorMessages::programChanged));
    EXPECT_EQ (host.programChanges, 1);

    // Its own save is no news to itself.
    ASSERT_GE (processor.getProgramBank().saveProgram ("Its own"), 0);
    processor.runMessageThreadWork();
    EXPECT_EQ (host.programChanges, 1);

    processor.removeListener (&host);
}
