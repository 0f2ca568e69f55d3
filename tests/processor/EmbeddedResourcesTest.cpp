#include "EmbeddedResources.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>

namespace
{
juce::File resourceFolder()
{
    return juce::File (VELMORA_SOURCE_DIR).getChildFile ("resources");
}

// The hash the generated lookup keys on: h = 31 h + b over the name's bytes, b signed.
juce::uint32 resourceHash (const char* name)
{
    juce::uint32 h = 0;
    for (; *name != 0; ++name)
        h = 31 * h + (juce::uint32) (signed char) *name;
    return h;
}
} // namespace

// Every file in the folder is found under its derived name with its exact bytes, and
// nothing else is embedded. Images and pages that arrive later are covered the same way.
TEST (EmbeddedResources, EveryFileOfTheFolderIsFoundUnderItsNameWithItsBytes)
{
    int filesSeen = 0;

    for (const auto& entry :
         juce::RangedDirectoryIterator (resourceFolder(), false, "*", juce::File::findFiles))
    {
        const auto file = entry.getFile();
        if (file.getFileName() == "CMakeLists.txt" || file.getFileName() == "README.md" ||
            file.getFileName().startsWithChar ('.'))
            continue;

        ++filesSeen;
        const auto name = EmbeddedResources::resourceNameForFile (file.getFileName().toStdString());
        SCOPED_TRACE (name);

        juce::MemoryBlock expected;
        ASSERT_TRUE (file.loadFileAsData (expected));

        int size = -1;
        const char* data = EmbeddedResources::getNamedResource (name.c_str(), size);
        ASSERT_NE (data, nullptr);
        ASSERT_EQ ((size_t) size, expected.getSize());
        EXPECT_EQ (std::memcmp (data, expected.getData(), expected.getSize()), 0);
        EXPECT_STREQ (EmbeddedResources::getNamedResourceOriginalFilename (name.c_str()),
                      file.getFileName().toRawUTF8());
    }

    EXPECT_EQ (EmbeddedResources::getNumResources(), filesSeen);
}

TEST (EmbeddedResources, TheFactoryBankIsEmbedded)
{
    int size = 0;
    const char* data = EmbeddedResources::getNamedResource ("Velmora_FactoryBank_xml", size);
    ASSERT_NE (data, nullptr);
    EXPECT_GT (size, 0);
    EXPECT_EQ (juce::String::fromUTF8 (data, size).upToFirstOccurrenceOf ("\r\n", false, false),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
}

TEST (EmbeddedResources, NamesThatAreNoResourceGiveNullAndZero)
{
    const char* const names[] = {
        "",
        "Velmora_FactoryBank.xml", // the file name itself
        "velmora_factorybank_xml", // names are case-sensitive
        "Velmora_FactoryBank_xml ",
        "Velmora_FactoryBank",
    };

    for (const auto* name : names)
    {
        SCOPED_TRACE (name);
        int size = 123;
        EXPECT_EQ (EmbeddedResources::getNamedResource (name, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    int size = 123;
    EXPECT_EQ (EmbeddedResources::getNamedResource (nullptr, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (EmbeddedResources::getNamedResourceOriginalFilename (nullptr), nullptr);
}

// A different name with the same hash as a resource must not get that resource's bytes.
TEST (EmbeddedResources, ANameSharingAResourcesHashIsNotThatResource)
{
    // Raising one byte by 1 and lowering the next by 31 leaves h = 31 h + b unchanged.
    const char* const resource = "Velmora_FactoryBank_xml";
    const char* const impostor = "Velmora_FactoryBank_xnM";
    ASSERT_EQ (resourceHash (resource), resourceHash (impostor));

    int size = 123;
    EXPECT_NE (EmbeddedResources::getNamedResource (resource, size), nullptr);
    EXPECT_EQ (EmbeddedResources::getNamedResource (impostor, size), nullptr);
    EXPECT_EQ (size, 0);
    EXPECT_EQ (EmbeddedResources::getNamedResourceOriginalFilename (impostor), nullptr);
}

TEST (EmbeddedResources, FileNamesBecomeResourceNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"a01_brilliant.png", "a01_brilliant_png"},
        {"Velmora_FactoryBank.xml", "Velmora_FactoryBank_xml"},
        {"help-eula.htm", "helpeula_htm"},
        {"arrow-left.w128.png", "arrowleft_w128_png"},
        {"", ""},
    };

    for (const auto& [file, name] : cases)
        EXPECT_EQ (EmbeddedResources::resourceNameForFile (file), name) << file;
}

// Pictures, pages and the splash screen come with the window; until their files are in
// the folder, asking for them yields no data rather than something else.
TEST (EmbeddedResources, ResourcesNotYetInTheFolderYieldNoData)
{
    const char* const laterFiles[] = {"background.png",     "Velmora.xml",       "help.htm", "help_eula.htm",
                                      "Velmora_Splash.png", "clavi_pickups.jpg", "menu.png"};

    for (const auto* fileName : laterFiles)
    {
        if (resourceFolder().getChildFile (fileName).existsAsFile())
            continue;

        const auto name = EmbeddedResources::resourceNameForFile (fileName);
        int size = 123;
        EXPECT_EQ (EmbeddedResources::getNamedResource (name.c_str(), size), nullptr) << name;
        EXPECT_EQ (size, 0);
    }
}
