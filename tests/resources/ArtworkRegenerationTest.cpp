#include "ResourceTestSupport.h"
#include "common/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

// The committed pictures are exactly what the generator paints today: run it into a
// folder of its own and compare every byte. When this fails after a change to
// tools/artwork, regenerate on purpose (see tools/artwork/README.md), look at the
// pictures and commit them with the change.
using namespace velmora::test;

TEST (ArtworkRegeneration, TheGeneratorRepaintsEveryCommittedPictureByteForByte)
{
    const UniqueTemporaryFolder output;
    ASSERT_TRUE (output.get().isDirectory());

    juce::ChildProcess generator;
    ASSERT_TRUE (
        generator.start (juce::StringArray{VELMORA_ARTWORK_GENERATOR, output.get().getFullPathName()},
                         juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto log = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << log;

    // The desktop icons lie in a sub-folder.
    const auto written = output.get().findChildFiles (juce::File::findFiles, true);
    ASSERT_FALSE (written.isEmpty()) << log;

    juce::StringArray writtenNames;
    for (const auto& file : written)
    {
        const auto name = file.getRelativePathFrom (output.get());
        writtenNames.add (name);
        SCOPED_TRACE (name);

        juce::MemoryBlock painted, committed;
        ASSERT_TRUE (file.loadFileAsData (painted));
        ASSERT_TRUE (resourceFolder().getChildFile (name).loadFileAsData (committed))
            << "the generator writes a picture that resources/ does not have";
        EXPECT_TRUE (painted == committed) << "resources/" << name << " is not what tools/artwork paints";
    }

    // Every picture in the resources folder comes from the generator.
    for (const auto& file :
         resourceFolder().findChildFiles (juce::File::findFiles, true, "*.png;*.jpg;*.ico"))
    {
        const auto name = file.getRelativePathFrom (resourceFolder());
        EXPECT_TRUE (writtenNames.contains (name)) << name << " is not generated";
    }
}
