// Writes the factory programs as VST3 preset files, one "<program name>.vstpreset" each,
// into the given folder (committed as packaging/vst3-presets/). The package and the user
// install put them where VST3 hosts list a plug-in's presets (<presets>/<maker>/<product>/).
//
// The output is committed; the build never runs this tool. To regenerate on purpose after
// changing the factory bank or anything a state block holds:
//
//     cmake --build build/release --target velmora_vst3_presets
//     build/release/tools/vst3-presets/velmora_vst3_presets packaging/vst3-presets
//
// then run processor_tests and commit the new files with the change that made them.
//
// Every byte of a preset's state is the built plug-in's own: the tool hosts the bundle as
// a host does, in a home of its own (so that only the factory bank is there), chooses each
// program in a fresh instance by a MIDI program change in a block, as a musician's
// keyboard does, and stores what the component's and the controller's getState hand over.
// A fresh instance for each, because a program that leaves a parameter out (the oldest
// ones have no phaser rate or depth) keeps the value it finds: the preset then holds the
// value a new instrument has. A program change past the last program changes nothing,
// which is how the tool knows it has them all.
//
// The file layout is the VST3 SDK's (its vstpresetfile.h), all numbers little end first:
//   "VST3", the format version (int32, 1), the class ID as 32 hexadecimal characters, the
//   offset of the chunk list (int64); the component's state; the controller's state;
//   "List", the number of chunks (int32), and for each its ID ("Comp", "Cont"), offset
//   and size (int64 each).

#include "Vst3HostedInstrument.h"

#include <SafeNumberReader.h>
#include <SafeXmlParser.h>

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace Steinberg;

constexpr int blockSize = 64;
constexpr double sampleRate = 48000.0;

void appendBytes (std::vector<char>& file, const void* data, size_t size)
{
    const auto* bytes = static_cast<const char*> (data);
    file.insert (file.end(), bytes, bytes + size);
}

template<typename Number>
void appendLittleEndian (std::vector<char>& file, Number value)
{
    auto bits = static_cast<std::uint64_t> (value);
    for (size_t i = 0; i < sizeof (Number); ++i, bits >>= 8)
        file.push_back (static_cast<char> (bits & 0xff));
}

struct Chunk
{
    const char* id;
    std::vector<char> bytes;
};

std::vector<char> presetFile (const std::string& classId, const std::vector<Chunk>& chunks)
{
    std::vector<char> file;
    appendBytes (file, "VST3", 4);
    appendLittleEndian<std::int32_t> (file, 1);
    appendBytes (file, classId.data(), classId.size());
    const auto listOffsetPosition = file.size();
    appendLittleEndian<std::int64_t> (file, 0);

    std::vector<std::pair<std::int64_t, std::int64_t>> places;
    for (const auto& chunk : chunks)
    {
        places.emplace_back ((std::int64_t) file.size(), (std::int64_t) chunk.bytes.size());
        appendBytes (file, chunk.bytes.data(), chunk.bytes.size());
    }

    std::vector<char> listOffset;
    appendLittleEndian<std::int64_t> (listOffset, (std::int64_t) file.size());
    std::copy (listOffset.begin(), listOffset.end(), file.begin() + (std::ptrdiff_t) listOffsetPosition);

    appendBytes (file, "List", 4);
    appendLittleEndian<std::int32_t> (file, (std::int32_t) chunks.size());
    for (size_t i = 0; i < chunks.size(); ++i)
    {
        appendBytes (file, chunks[i].id, 4);
        appendLittleEndian<std::int64_t> (file, places[i].first);
        appendLittleEndian<std::int64_t> (file, places[i].second);
    }

    return file;
}

// The program a component state names (its index and name), read as any state block is:
// the framework's binary-wrapped XML text, through the safe parser.
struct NamedProgram
{
    int index = -1;
    juce::String name;
};

NamedProgram programInState (const std::vector<char>& bytes)
{
    if (bytes.size() < 8 || std::memcmp (bytes.data(), "VC2!", 4) != 0)
        return {};

    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | (std::uint8_t) bytes[(size_t) (4 + i)];

    if (length > bytes.size() - 8)
        return {};

    const auto text = juce::String::fromUTF8 (bytes.data() + 8, (int) strnlen (bytes.data() + 8, length));
    const auto root = parseXmlSafely (text);
    const auto* program = root != nullptr ? root->getChildByName ("Program") : nullptr;

    if (program == nullptr)
        return {};

    return {SafeNumberReader::readIntAttribute (*program, "ProgramIndex", -1),
            program->getStringAttribute ("Name")};
}

// What a host's file chooser and preset list accept as a file name.
juce::String fileNameFor (const juce::String& programName)
{
    return juce::File::createLegalFileName (programName).trim() + ".vstpreset";
}

bool write (const juce::File& file, const std::vector<char>& bytes)
{
    return file.replaceWithData (bytes.data(), bytes.size());
}

int fail (const char* what)
{
    std::fprintf (stderr, "velmora_vst3_presets: %s\n", what);
    return 1;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
        return fail ("usage: velmora_vst3_presets <output folder>");

    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    if (!output.createDirectory())
        return fail ("cannot make the output folder");

    const auto home = juce::File::createTempFile ("velmora-presets-home");
    if (!home.createDirectory())
        return fail ("cannot make a home of its own");
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    int written = 0;
    {
        Vst3TestHost::OpenedModule module;
        if (module.factory == nullptr)
            return fail ("cannot open the built bundle");

        PClassInfo info{};
        if (module.factory->getClassInfo (0, &info) != kResultOk)
            return fail ("the bundle names no class");

        const auto classId = Vst3TestHost::idText (info.cid);

        for (int program = 0; program < 128; ++program)
        {
            Vst3TestHost::HostedInstrument instrument (*module.factory);
            if (!instrument.ready || !instrument.startProcessing (sampleRate, blockSize))
                return fail ("the plug-in did not start");

            Vst3TestHost::EventList events;
            events.addProgramChange (program);
            Vst3TestHost::StereoOutput outputBus (blockSize);
            auto data = Vst3TestHost::realtimeBlock (outputBus.bus, blockSize, &events);
            if (instrument.processor->process (data) != kResultOk)
                return fail ("a block failed");
            instrument.stopProcessing();

            Vst3TestHost::MemoryStream component, controller;
            if (instrument.component->getState (&component) != kResultOk)
                return fail ("the component gave no state");
            const auto controllerResult = instrument.controller->getState (&controller);
            if (controllerResult != kResultOk && controllerResult != kNotImplemented)
                return fail ("the controller gave no state");

            const auto chosen = programInState (component.bytes);
            if (chosen.index != program)
                break;

            if (chosen.name.isEmpty())
                return fail ("a program has no name");

            const auto file = output.getChildFile (fileNameFor (chosen.name));
            if (!write (file, presetFile (classId, {{"Comp", component.bytes}, {"Cont", controller.bytes}})))
                return fail ("cannot write a preset file");
            ++written;
        }
    }

    (void) home.deleteRecursively();

    if (written == 0)
        return fail ("no program was chosen");

    std::printf ("%d presets written to %s\n", written, output.getFullPathName().toRawUTF8());
    return 0;
}
