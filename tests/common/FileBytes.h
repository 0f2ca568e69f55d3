#pragma once

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <string>

namespace velmora::test
{
/** A file's bytes as std::string: comparable, also when empty or missing (then empty),
    and readable in a failure message. */
inline std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    (void) file.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

/** Replaces the file with exactly these bytes; the test stops when it cannot. */
inline void writeBytes (const juce::File& file, const std::string& bytes)
{
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}
} // namespace velmora::test
