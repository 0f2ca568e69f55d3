#pragma once

#include "BankWriterValues.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <map>
#include <set>
#include <vector>

// Starting the bank writer (BankWriter.cpp) from a test, and what the tests of processes
// side by side on one bank check afterwards. Needs VELMORA_BANK_WRITER, the writer's path.
namespace BankWriterProcess
{
struct Finished
{
    juce::String output;
    int exitCode = -1;
};

class Helper
{
public:
    explicit Helper (const juce::StringArray& arguments)
    {
        auto command = arguments;
        command.insert (0, VELMORA_BANK_WRITER);
        started = process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr);
    }

    // The whole output once it has ended; a helper that does not end in a minute is killed.
    Finished finish()
    {
        Finished finished;
        if (!started)
            return finished;

        finished.output = process.readAllProcessOutput();
        if (!process.waitForProcessToFinish (60000))
            (void) process.kill();
        else
            finished.exitCode = (int) process.getExitCode();
        return finished;
    }

    bool started = false;
    juce::ChildProcess process;
};

inline juce::StringArray saveArguments (const juce::File& folder, const juce::String& prefix, int count)
{
    return {"save", folder.getFullPathName(), prefix, juce::String (count)};
}

// Every program of the bank file by name, with its volume as the file holds it.
struct BankContents
{
    std::map<juce::String, std::vector<double>> volumesByName;
    std::set<int> ids;
    int programs = 0;
};

inline BankContents contentsOf (const juce::File& bank)
{
    BankContents contents;
    const auto root = juce::parseXML (bank);
    if (root == nullptr)
        return contents;

    const auto& volumeId = parameterTable[ParameterIndex::volume].id;

    for (auto* program : root->getChildWithTagNameIterator ("Program"))
    {
        ++contents.programs;
        contents.ids.insert (program->getIntAttribute ("ID"));
        auto& volumes = contents.volumesByName[program->getStringAttribute ("Name")];

        for (auto* parameter : program->getChildWithTagNameIterator ("Parameter"))
            if (parameter->getStringAttribute ("ID") == volumeId)
                volumes.push_back (parameter->getDoubleAttribute ("Value"));
    }

    return contents;
}

// Every program "<prefix> <i>" is there once, with the volume its writer gave it.
inline void expectAllSaved (const BankContents& contents, const juce::String& prefix, int count)
{
    for (int index = 0; index < count; ++index)
    {
        const auto name = prefix + " " + juce::String (index);
        const auto found = contents.volumesByName.find (name);
        ASSERT_NE (found, contents.volumesByName.end()) << name;
        ASSERT_EQ (found->second.size(), 1u) << name;
        EXPECT_NEAR (found->second[0], bankWriterVolumeFor (index), 1.0e-6) << name;
    }
}

// Instances started one after another (startOne) for as long as the writer runs, as a
// host loading a session does; at most 1,000. Returns how many were started.
template<typename StartOne>
int startInstancesWhileWriting (Helper& writer, StartOne&& startOne)
{
    int instances = 0;
    while (writer.process.isRunning() && instances < 1000)
    {
        startOne();
        ++instances;
    }
    return instances;
}

// The writer ended well without a notice to the user, and the bank holds the programs it
// held before and every one of the writer's `saves` programs "<prefix> <i>".
inline void expectWriterLandedEverySave (Helper& writer, const juce::File& bank, int programsBefore,
                                         const juce::String& prefix, int saves)
{
    const auto finished = writer.finish();
    EXPECT_EQ (finished.exitCode, 0) << finished.output;
    EXPECT_FALSE (finished.output.contains ("notice:")) << finished.output;

    const auto contents = contentsOf (bank);
    EXPECT_EQ (contents.programs, programsBefore + saves);
    expectAllSaved (contents, prefix, saves);
}

// What a folder holds besides the bank, its backup and its lock: leftovers and kept copies.
inline juce::StringArray extrasIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
        names.add (entry.getFile().getFileName());

    names.removeString ("Velmora.programs");
    names.removeString ("Velmora.programs.bak");
    names.removeString ("Velmora.programs.lock");
    return names;
}

// Kept copies of damaged files and leftovers of writes, whoever made them.
inline juce::StringArray damageIn (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& name : extrasIn (folder))
        if (name.contains (".unreadable") || name.contains (".kept") || name.contains ("_temp"))
            names.add (name);
    return names;
}

} // namespace BankWriterProcess
