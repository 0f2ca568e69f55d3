#include "ResourceTestSupport.h"
#include "common/UniqueTemporaryFolder.h"

#include <gtest/gtest.h>

// The manual's pages of every platform and the Windows installer's licence notices are
// exactly what tools/manual writes today. When this fails after a change there,
// regenerate on purpose (build velmora_manual, run it with the repository's root) and
// commit the files with the change; after a change to a committed file alone, make the
// change in tools/manual instead, where every platform's pages come from.
using namespace velmora::test;

TEST (ManualRegeneration, TheGeneratorWritesEveryCommittedPageByteForByte)
{
    const UniqueTemporaryFolder output;
    ASSERT_TRUE (output.get().isDirectory());

    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray{VELMORA_MANUAL_GENERATOR, output.get().getFullPathName()},
                                  juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto log = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << log;

    const juce::File repository (VELMORA_SOURCE_DIR);
    juce::StringArray writtenNames;
    for (const auto& file : output.get().findChildFiles (juce::File::findFiles, true))
    {
        const auto name = file.getRelativePathFrom (output.get());
        writtenNames.add (name);
        SCOPED_TRACE (name);

        juce::MemoryBlock written, committed;
        ASSERT_TRUE (file.loadFileAsData (written));
        ASSERT_TRUE (repository.getChildFile (name).loadFileAsData (committed)) << "not committed";
        EXPECT_TRUE (written == committed) << name << " is not what tools/manual writes";
    }

    // Both platforms' pages, and nothing in the Windows build's replacements that the
    // generator does not write.
    for (const auto* name : {"resources/help.htm", "resources/help_eula.htm", "resources/windows/help.htm",
                             "resources/windows/help_eula.htm", "packaging/windows/Licences.txt"})
        EXPECT_TRUE (writtenNames.contains (name)) << name;
    for (const auto& file :
         resourceFolder().getChildFile ("windows").findChildFiles (juce::File::findFiles, false))
        EXPECT_TRUE (writtenNames.contains (file.getRelativePathFrom (repository))) << file.getFileName();
}
