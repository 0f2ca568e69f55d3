#pragma once

// What the fuzz harnesses share: how they fail, how they read back a file, a parameter
// target that checks every value handed to it, and a folder of the run's own.
#include "ProgramBank.h"
#include "common/TemporaryFolder.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velmora::fuzz
{
// A failed expectation is a find: abort, so that the fuzzer keeps the input.
inline void require (bool condition)
{
    if (!condition)
        std::abort();
}

inline std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    (void) file.loadFileAsData (block);
    return block.getSize() == 0 ? std::string()
                                : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// Parameter values as a bank sees them; a listener must never be handed anything outside 0..1.
struct PlainParameters final : ProgramBank::ParameterTarget
{
    float values[parameterCount] = {};
    float getParameterValue (int index) const override { return values[index]; }
    juce::String getParameterName (int index) const override { return parameterTable[index].name; }
    void setParameterValueNotifyingHost (int index, float value) override
    {
        require (value >= 0.0f && value <= 1.0f);
        values[index] = value;
    }
};

// One folder for the whole run, made atomically and removed at exit. Harnesses whose every
// input ends in an fsync ask for a memory-backed one, where the system has such a folder,
// to keep the fuzzer's pace up.
struct WorkFolder
{
    enum class Backing
    {
        disk,
        memoryWherePossible
    };

    explicit WorkFolder (const std::string& prefix, Backing backing = Backing::disk)
        : unique (prefix, baseFolder (backing))
    {
    }

    static std::filesystem::path baseFolder (Backing backing)
    {
        const juce::File memoryBacked ("/dev/shm");
        return backing == Backing::memoryWherePossible && memoryBacked.isDirectory() &&
                       memoryBacked.hasWriteAccess()
                   ? std::filesystem::path ("/dev/shm")
                   : std::filesystem::temp_directory_path();
    }

    velmora::test::TemporaryFolder unique;
    juce::File folder{juce::String (unique.path.string())};
};
} // namespace velmora::fuzz
