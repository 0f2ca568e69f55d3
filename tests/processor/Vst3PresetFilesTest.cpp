#include "BankTestSupport.h"
#include "ParameterTable.h"
#include "StateBlockValues.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

// The factory programs as VST3 preset files (packaging/vst3-presets/, installed where VST3
// hosts list a plug-in's presets): the generator's output, committed; the SDK's preset
// layout read byte by byte; and each file, loaded through the bundle as a host loads a
// preset, leaves the plug-in holding its program's values and name.
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// The folder the tests read: the committed files, or the installed ones the package test
// names (VELMORA_TEST_VST3_PRESETS).
juce::File presetFolder()
{
    const char* chosen = std::getenv ("VELMORA_TEST_VST3_PRESETS");
    return chosen != nullptr && *chosen != '\0'
               ? juce::File (chosen)
               : juce::File (VELMORA_SOURCE_DIR).getChildFile ("packaging/vst3-presets");
}

juce::Array<juce::File> presetFiles (const juce::File& folder)
{
    auto files = folder.findChildFiles (juce::File::findFiles, false, "*");
    files.sort();
    return files;
}

std::int64_t littleEndian (const std::string& bytes, size_t offset, size_t size)
{
    std::uint64_t value = 0;
    for (size_t i = size; i-- > 0;)
        value = (value << 8) | (std::uint8_t) bytes.at (offset + i);
    return (std::int64_t) value;
}

struct Chunk
{
    std::string id;
    std::vector<char> bytes;
};

// The chunks of a preset file, read as the SDK's layout says; the test fails on anything
// else.
std::vector<Chunk> readPreset (const std::string& file, const std::string& classId)
{
    constexpr size_t headerSize = 4 + 4 + 32 + 8;
    std::vector<Chunk> chunks;

    EXPECT_GE (file.size(), headerSize);
    if (file.size() < headerSize)
        return chunks;

    EXPECT_EQ (file.substr (0, 4), "VST3");
    EXPECT_EQ (littleEndian (file, 4, 4), 1);
    EXPECT_EQ (file.substr (8, 32), classId);

    const auto listOffset = (size_t) littleEndian (file, 40, 8);
    EXPECT_LE (listOffset + 8, file.size());
    if (listOffset + 8 > file.size())
        return chunks;

    EXPECT_EQ (file.substr (listOffset, 4), "List");
    const auto count = (size_t) littleEndian (file, listOffset + 4, 4);
    EXPECT_EQ (listOffset + 8 + count * 20, file.size()) << "the list ends the file";

    auto expectedOffset = (std::int64_t) headerSize;
    for (size_t i = 0; i < count && listOffset + 8 + (i + 1) * 20 <= file.size(); ++i)
    {
        const auto entry = listOffset + 8 + i * 20;
        const auto offset = littleEndian (file, entry + 4, 8);
        const auto size = littleEndian (file, entry + 12, 8);
        EXPECT_EQ (offset, expectedOffset) << "chunks follow the header and each other";
        if (offset < 0 || size < 0 || (size_t) (offset + size) > listOffset)
        {
            ADD_FAILURE() << "a chunk outside the file's data";
            return {};
        }
        chunks.push_back ({file.substr (entry, 4), {file.begin() + offset, file.begin() + offset + size}});
        expectedOffset = offset + size;
    }

    EXPECT_EQ ((size_t) expectedOffset, listOffset);
    return chunks;
}

std::string classIdOfBundle (Vst3TestHost::OpenedModule& module)
{
    PClassInfo info{};
    EXPECT_EQ (module.factory->getClassInfo (0, &info), kResultOk);
    return Vst3TestHost::idText (info.cid);
}

// A program's values as a new instrument's bank gives them: a program that leaves a
// parameter out keeps the value the parameter starts with.
struct ProgramValues
{
    juce::String name;
    std::vector<float> values;
};

std::vector<ProgramValues> factoryPrograms()
{
    std::vector<ProgramValues> programs;

    for (int program = 0;; ++program)
    {
        const TemporaryFolder temp;
        TestParameters parameters;
        ProgramBank bank (temp.root.getChildFile ("settings"), "Velmora", parameters.target());

        if (program >= bank.getNumPrograms() || !bank.selectProgram (program))
            return programs;

        programs.push_back ({bank.getProgramName (program), {}});
        for (int index = 0; index < parameterCount; ++index)
            programs.back().values.push_back (parameters.value (index));
    }
}
} // namespace

// The generator, run now against the built bundle, writes exactly the committed files.
TEST (Vst3PresetFiles, CommittedFilesAreTheGeneratorsOutput)
{
    const TemporaryFolder temp;
    const auto output = temp.root.getChildFile ("presets");

    juce::ChildProcess generator;
    ASSERT_TRUE (
        generator.start (juce::StringArray (VELMORA_VST3_PRESETS_GENERATOR, output.getFullPathName()),
                         juce::ChildProcess::wantStdErr));
    const auto errors = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << errors;

    const auto generated = presetFiles (output);
    const auto committed =
        presetFiles (juce::File (VELMORA_SOURCE_DIR).getChildFile ("packaging/vst3-presets"));
    ASSERT_EQ (generated.size(), 11);
    ASSERT_EQ (committed.size(), generated.size());

    for (int i = 0; i < generated.size(); ++i)
    {
        EXPECT_EQ (committed[i].getFileName(), generated[i].getFileName());
        EXPECT_TRUE (fileBytes (committed[i]) == fileBytes (generated[i])) << committed[i].getFileName();
    }
}

// Each file, loaded as a host loads a preset (the component's state, then the same state
// for the controller, then the controller's own), leaves the plug-in holding the
// program's name, its position in the bank and every value the bank gives it, in the
// controller (what the host shows) and in the state it saves next. The file is named
// after the program, which is the name a host's preset list shows.
TEST (Vst3PresetPrograms, EachFileLoadsItsProgram)
{
    const auto programs = factoryPrograms();
    ASSERT_EQ (programs.size(), 11u);

    std::map<juce::String, int> programByFileName;
    for (int p = 0; p < (int) programs.size(); ++p)
        programByFileName[programs[(size_t) p].name + ".vstpreset"] = p;

    const auto files = presetFiles (presetFolder());
    ASSERT_EQ (files.size(), 11);

    Vst3TestHost::OpenedModule module;
    ASSERT_NE (module.factory, nullptr);
    const auto classId = classIdOfBundle (module);
    std::set<int> loaded;

    for (const auto& file : files)
    {
        SCOPED_TRACE (file.getFileName().toStdString());
        ASSERT_EQ (programByFileName.count (file.getFileName()), 1u) << "no program of that name";
        const auto program = programByFileName[file.getFileName()];
        const auto& expected = programs[(size_t) program];
        loaded.insert (program);

        const auto chunks = readPreset (fileBytes (file), classId);
        ASSERT_EQ (chunks.size(), 2u);
        EXPECT_EQ (chunks[0].id, "Comp");
        EXPECT_EQ (chunks[1].id, "Cont");

        // A new instance holds the first program: a file must bring everything itself.
        Vst3TestHost::HostedInstrument instrument (*module.factory);
        ASSERT_TRUE (instrument.ready);

        Vst3TestHost::MemoryStream component, controller;
        component.bytes = chunks[0].bytes;
        controller.bytes = chunks[1].bytes;
        ASSERT_EQ (instrument.component->setState (&component), kResultOk);
        component.rewind();
        // The framework's controller takes its values from the processor and says it has
        // nothing more to read (kNotImplemented), which hosts accept.
        const auto componentResult = instrument.controller->setComponentState (&component);
        EXPECT_TRUE (componentResult == kResultOk || componentResult == kNotImplemented) << componentResult;
        const auto controllerResult = instrument.controller->setState (&controller);
        EXPECT_TRUE (controllerResult == kResultOk || controllerResult == kNotImplemented)
            << controllerResult;

        Vst3TestHost::MemoryStream saved;
        ASSERT_EQ (instrument.component->getState (&saved), kResultOk);
        const auto values = valuesInState (saved.bytes);
        ASSERT_EQ ((int) values.size(), parameterCount);
        EXPECT_EQ (programIndexInState (saved.bytes), program);
        const auto document = stateDocument (saved.bytes);
        ASSERT_NE (document, nullptr);
        EXPECT_EQ (document->getChildByName ("Program")->getStringAttribute ("Name"), expected.name);

        for (int index = 0; index < parameterCount; ++index)
        {
            const auto shown = instrument.controller->getParamNormalized (instrument.parameterId (index));
            EXPECT_NEAR (shown, expected.values[(size_t) index], 1.0e-6) << parameterTable[index].id;
            EXPECT_NEAR (values.at (index), expected.values[(size_t) index], 1.0e-6)
                << parameterTable[index].id;
        }
    }

    EXPECT_EQ (loaded.size(), 11u);
}
