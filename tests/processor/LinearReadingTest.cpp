#include "ExternalDocument.h"

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// Shapes of document whose reading once took time in the square of their size: a host's
// thread stalled for minutes on a state block, a start on a bank file. Each must read, and
// read right, within the test command's usual limit; bench/DocumentReadingBench.cpp
// measures how the time grows.
namespace
{
const char* const keyboardUtf8 = "\xf0\x9f\x8e\xb9"; // U+1F3B9, four bytes

// The framework's binary form of a state block around `text`, exactly as given.
juce::MemoryBlock stateBlock (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356); // "VC2!"
    out.writeInt ((int) text.size() + 1);
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

std::string repeated (const std::string& unit, size_t count)
{
    std::string text;
    text.reserve (unit.size() * count);
    for (size_t i = 0; i < count; ++i)
        text += unit;
    return text;
}
} // namespace

TEST (LinearReading, TwoMegabytesOfNonAsciiNameReadWholeRawAndAsReferences)
{
    constexpr size_t twoMegabytes = 2 * 1024 * 1024;
    const struct
    {
        const char* what;
        std::string unit;
    } cases[] = {
        {"raw UTF-8", keyboardUtf8},
        {"decimal references", "&#127929;"},
        {"hexadecimal references", "&#x1F3B9;"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto count = twoMegabytes / c.unit.size();
        const auto text =
            "<Velmora><Program ProgramIndex=\"0\" Name=\"" + repeated (c.unit, count) + "\"/></Velmora>";
        const auto expected =
            juce::String::repeatedString (juce::CharPointer_UTF8 (keyboardUtf8), (int) count);

        const auto block = stateBlock (text);
        const auto root = ExternalDocument::readStateBlock (block.getData(), (int) block.getSize());
        ASSERT_NE (root, nullptr);
        ASSERT_NE (root->getFirstChildElement(), nullptr);
        EXPECT_TRUE (root->getFirstChildElement()->getStringAttribute ("Name") == expected);

        // The framework writes every non-ASCII character as a reference: the processor
        // reads what it wrote again, so that form must read as fast.
        const auto again = ExternalDocument::parse (root->toString());
        ASSERT_NE (again, nullptr);
        EXPECT_TRUE (again->getFirstChildElement()->getStringAttribute ("Name") == expected);
    }
}

TEST (LinearReading, AnElementWithTwoHundredThousandAttributesReadsWhole)
{
    constexpr int count = 200000;
    std::string text = "<Velmora><Program ID=\"0\"";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"&#" + std::to_string (0x100 + i % 0x100) + ";\"";
    text += "/></Velmora>";

    for (int reading = 0; reading < 2; ++reading) // the second finds every name in the pool
    {
        const auto root = ExternalDocument::parse (juce::String::fromUTF8 (text.data(), (int) text.size()));
        ASSERT_NE (root, nullptr);
        const auto* program = root->getFirstChildElement();
        ASSERT_NE (program, nullptr);
        EXPECT_EQ (program->getNumAttributes(), count + 1);
        EXPECT_EQ (program->getAttributeName (0), "ID");
        EXPECT_EQ (program->getStringAttribute ("a0"), juce::String::charToString (0x100));
        EXPECT_EQ (program->getStringAttribute ("a199999"),
                   juce::String::charToString (0x100 + 199999 % 0x100));
    }
}

// The pool of names the framework keeps stays what it was: one string per name, the same
// one every time, kept while anything holds it.
TEST (LinearReading, PooledNamesAreShared)
{
    const auto name =
        juce::String ("velmora-pooled-") + juce::String (juce::Random::getSystemRandom().nextInt());
    auto& pool = juce::StringPool::getGlobalPool();

    const auto first = pool.getPooledString (name);
    const auto second = pool.getPooledString (name.toRawUTF8());
    EXPECT_EQ (first.getCharPointer().getAddress(), second.getCharPointer().getAddress());
    EXPECT_EQ (juce::Identifier (name).getCharPointer().getAddress(), first.getCharPointer().getAddress());

    const auto* address = first.getCharPointer().getAddress();
    pool.garbageCollect();
    EXPECT_EQ (pool.getPooledString (name).getCharPointer().getAddress(), address); // still held
}
