#include "ParameterPorts.h"
#include "ParameterTable.h"
#include "ProcessorRenderer.h"
#include "RenderScript.h"
#include "SafeXmlParser.h"
#include "common/RequiredTools.h"
#include "common/TemporaryFolder.h"
#include "processor/StateBlockValues.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Ardour 7, as Debian packages it, hosting the built VST3 bundle headless (ardour7-lua,
// its "None (Dummy)" backend; tests/ardour/velmora-session.lua says what the session does):
// a MIDI track with the plug-in plays notes and the instrument's own controllers (the
// amplifier on, to BASS, the delay at its shortest) while an audio track records it; the
// session is saved, given a factory preset from Ardour's preset list, saved again, then
// loaded, saved and recorded once more. What Ardour saves must agree with the plug-in:
// each automation control's value (<Controllable>), Ardour's copy of the plug-in's value
// (<Port>) and the value in the plug-in's own state (<chunk>); and what it records must
// sound as the instrument's own render of the same events does.
//
// Not to the bit: the instrument takes a block's MIDI at the block's top, and its wood
// noise runs on from the moment it was prepared. Ardour runs the plug-in in real time
// from the moment the track exists, so neither the samples it ran before the roll nor
// where its blocks fall against the events is the same from run to run. The recordings
// are therefore compared by their energy in windows of 4096 samples, after the onset,
// once aligned (Ardour records late by its output latency): within 0.5 dB (Ardour against
// the render: measured 0.16 dB at most; from run to run of Ardour: 0.16 dB), while the
// same notes without the controllers are 5 to 10 dB away.
namespace
{
constexpr int sampleRate = 48000;
constexpr int length = 96000;
constexpr int blockSize = 1024; // the session's: Ardour's default for its dummy backend
constexpr int window = 4096;
constexpr double toleranceDb = 0.5;
constexpr const char* scanner = "/usr/lib/ardour7/ardour-vst3-scanner";

struct MidiEvent
{
    int at;
    std::vector<int> bytes;
};

// The amplifier on (85), to its last type, BASS (84), the delay at its shortest (20), then
// a chord and its release.
const std::vector<MidiEvent> controllers = {
    {4800, {0xB0, 85, 127}},
    {4801, {0xB0, 84, 127}},
    {4802, {0xB0, 20, 0}},
};
const std::vector<MidiEvent> notes = {
    {9600, {0x90, 60, 100}}, {9700, {0x90, 64, 90}}, {14400, {0x90, 67, 110}},
    {48000, {0x80, 60, 0}},  {48100, {0x80, 64, 0}}, {48200, {0x80, 67, 0}},
};
constexpr int firstNote = 9600;

std::vector<MidiEvent> allEvents()
{
    auto events = controllers;
    events.insert (events.end(), notes.begin(), notes.end());
    return events;
}

// The DSP script that plays the events into the track at their session samples.
std::string generatorScript (const std::vector<MidiEvent>& events)
{
    std::ostringstream script;
    script << "ardour { [\"type\"] = \"dsp\", name = \"Velmora test events\", category = \"Utility\",\n"
              "  license = \"GPL\", author = \"Velmora tests\", description = [[Fixed MIDI events]] }\n"
              "function dsp_ioconfig () return { { midi_in = 1, midi_out = 1, audio_in = 0, audio_out = 0 } "
              "} end\n"
              "local events = {\n";
    for (const auto& event : events)
    {
        script << "  { " << event.at << ", {";
        for (size_t i = 0; i < event.bytes.size(); ++i)
            script << (i > 0 ? ", " : " ") << event.bytes[i];
        script << " } },\n";
    }
    // Its own count of the samples it ran while the transport rolled: Ardour runs a
    // track ahead of the playhead by the latency it compensates, in cycles that it may
    // split, so the playhead says neither where a cycle starts nor how long it is.
    script << "}\n"
              "local rolled = -1\n"
              "function dsp_run (_, _, n_samples)\n"
              "  if not Session:transport_rolling () then rolled = -1; return end\n"
              "  if rolled < 0 then rolled = 0 end\n"
              "  local m = 1\n"
              "  for _, e in ipairs (events) do\n"
              "    if e[1] >= rolled and e[1] < rolled + n_samples then\n"
              "      midiout[m] = { time = e[1] - rolled + 1, data = e[2] }\n"
              "      m = m + 1\n"
              "    end\n"
              "  end\n"
              "  rolled = rolled + n_samples\n"
              "end\n";
    return script.str();
}

// `settings`: further lines of the script, such as parameters set before the first block.
std::string renderScript (const std::vector<MidiEvent>& events, const std::string& settings)
{
    std::ostringstream script;
    script << "rate " << sampleRate << "\nlength " << length << "\n" << settings;
    for (const auto& event : events)
    {
        script << "at " << event.at << " midi";
        for (auto byte : event.bytes)
            script << ' ' << juce::String::toHexString (byte).paddedLeft ('0', 2);
        script << "\n";
    }
    return script.str();
}

struct Stereo
{
    std::vector<float> left, right;
};

Stereo render (const std::vector<MidiEvent>& events, const juce::File& settings,
               const std::string& scriptSettings = {})
{
    RenderScript script;
    std::string error;
    std::istringstream text (renderScript (events, scriptSettings));
    EXPECT_TRUE (script.parse (text, error)) << error;
    ProcessorRenderer::Options options;
    options.blockSize = blockSize;
    options.settingsFolder = settings.getFullPathName().toStdString();
    Stereo out;
    EXPECT_TRUE (ProcessorRenderer::render (script, options, out.left, out.right, error)) << error;
    return out;
}

std::uint32_t littleEndian (const char* bytes, int size)
{
    std::uint32_t value = 0;
    for (int i = size; --i >= 0;)
        value = (value << 8) | (std::uint8_t) bytes[i];
    return value;
}

// A mono 32-bit float WAV at the session's rate, as Ardour records each channel (broadcast
// WAV: more chunks before the data); its first `length` samples.
std::vector<float> readWav (const juce::File& file)
{
    juce::MemoryBlock block;
    std::vector<float> samples;
    if (!file.loadFileAsData (block) || block.getSize() < 12)
    {
        ADD_FAILURE() << "no recording " << file.getFullPathName();
        return samples;
    }

    const auto* bytes = static_cast<const char*> (block.getData());
    const auto size = block.getSize();
    bool floatMono = false;

    for (size_t at = 12; at + 8 <= size;)
    {
        const auto chunkSize = littleEndian (bytes + at + 4, 4);
        if (chunkSize > size - at - 8)
            break;

        if (std::memcmp (bytes + at, "fmt ", 4) == 0 && chunkSize >= 16)
            floatMono = littleEndian (bytes + at + 8, 2) == 3 && littleEndian (bytes + at + 10, 2) == 1 &&
                        littleEndian (bytes + at + 12, 4) == (std::uint32_t) sampleRate &&
                        littleEndian (bytes + at + 22, 2) == 32;

        if (std::memcmp (bytes + at, "data", 4) == 0 && floatMono)
        {
            for (size_t i = 0; i + 4 <= chunkSize && samples.size() < (size_t) length; i += 4)
            {
                float sample;
                std::memcpy (&sample, bytes + at + 8 + i, sizeof (sample));
                samples.push_back (sample);
            }
            return samples;
        }

        at += 8 + chunkSize + (chunkSize & 1);
    }

    ADD_FAILURE() << file.getFullPathName() << " is not mono 32-bit float WAV at " << sampleRate << " Hz";
    return samples;
}

// The take Ardour recorded since `before` was listed: its left and right files.
Stereo newTake (const juce::File& audioFiles, const juce::StringArray& before)
{
    Stereo take;
    for (const auto& file : audioFiles.findChildFiles (juce::File::findFiles, false, "*.wav"))
    {
        if (before.contains (file.getFileName()))
            continue;
        if (file.getFileName().endsWith ("%L.wav"))
            take.left = readWav (file);
        else if (file.getFileName().endsWith ("%R.wav"))
            take.right = readWav (file);
    }
    return take;
}

juce::StringArray fileNames (const juce::File& folder)
{
    juce::StringArray names;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles, false, "*"))
        names.add (file.getFileName());
    return names;
}

// How many samples `late` trails `early` by (0 to 4096): the best match of the two.
int delayBetween (const Stereo& early, const Stereo& late)
{
    int best = 0;
    double bestScore = -1.0;
    for (int delay = 0; delay <= 4096; ++delay)
    {
        double score = 0.0;
        for (int i = firstNote; i < firstNote + 2 * window && i + delay < (int) late.left.size(); ++i)
            score += (double) early.left[(size_t) i] * late.left[(size_t) (i + delay)];
        if (score > bestScore)
        {
            bestScore = score;
            best = delay;
        }
    }
    return best;
}

// The largest difference in energy (dB) between the two over the windows that follow the
// one holding the first note, `late` read `delay` samples on.
double largestEnergyDifference (const Stereo& early, const Stereo& late, int delay)
{
    double largest = 0.0;
    for (int start = (firstNote / window + 1) * window; start + window + delay <= length; start += window)
    {
        double a = 0.0, b = 0.0;
        for (int i = start; i < start + window; ++i)
        {
            const auto j = (size_t) (i + delay);
            a += (double) early.left[(size_t) i] * early.left[(size_t) i] +
                 (double) early.right[(size_t) i] * early.right[(size_t) i];
            b += (double) late.left[j] * late.left[j] + (double) late.right[j] * late.right[j];
        }
        if (a > 1.0e-6 || b > 1.0e-6)
            largest = std::max (largest, std::abs (10.0 * std::log10 ((b + 1.0e-12) / (a + 1.0e-12))));
    }
    return largest;
}

// Each take sounds as the instrument renders the same events (`reference`), and far from
// the rendering without what the test set (`without`). Each take is aligned by itself:
// Ardour splits its cycles differently from run to run and the instrument acts on a
// block's events at the block's start, so a take's onset moves by part of a cycle.
void expectTakesSoundAsRendered (const Stereo& reference, const Stereo& without,
                                 const std::vector<std::pair<const char*, const Stereo*>>& takes)
{
    for (const auto& [name, take] : takes)
    {
        ASSERT_EQ (take->left.size(), reference.left.size()) << name;
        ASSERT_EQ (take->right.size(), reference.right.size()) << name;
        const auto delay = delayBetween (reference, *take);
        EXPECT_LE (largestEnergyDifference (reference, *take, delay), toleranceDb)
            << name << ", delay " << delay;
        EXPECT_GT (largestEnergyDifference (without, *take, delay), 3.0) << name << ", delay " << delay;
    }
}

// What a saved session holds of the plug-in, by parameter row.
struct SavedPlugIn
{
    std::map<int, double> controls; // the automation controls
    std::map<int, double> ports;    // Ardour's copy of the plug-in's values
    std::map<int, double> state;    // the plug-in's own state
    int program = -1;
    juce::String programName;
};

// The chunks of a VST3 preset file's layout (as Ardour stores a plug-in's state), by ID.
std::map<std::string, std::vector<char>> presetChunks (const juce::MemoryBlock& file)
{
    std::map<std::string, std::vector<char>> chunks;
    const auto* bytes = static_cast<const char*> (file.getData());
    const auto size = file.getSize();
    if (size < 48 || std::memcmp (bytes, "VST3", 4) != 0)
        return chunks;

    std::uint64_t list = littleEndian (bytes + 40, 4) | ((std::uint64_t) littleEndian (bytes + 44, 4) << 32);
    if (list + 8 > size || std::memcmp (bytes + list, "List", 4) != 0)
        return chunks;

    const auto count = littleEndian (bytes + list + 4, 4);
    for (std::uint32_t i = 0; i < count && list + 8 + (i + 1) * 20 <= size; ++i)
    {
        const auto* entry = bytes + list + 8 + i * 20;
        const auto offset = littleEndian (entry + 4, 4);
        const auto length = littleEndian (entry + 12, 4);
        if ((std::uint64_t) offset + length <= size)
            chunks[std::string (entry, 4)] = std::vector<char> (bytes + offset, bytes + offset + length);
    }
    return chunks;
}

void readState (const std::vector<char>& component, SavedPlugIn& saved)
{
    saved.state = valuesInState (component);
    saved.program = programIndexInState (component);
    if (const auto document = stateDocument (component))
        if (const auto* program = document->getChildByName ("Program"))
            saved.programName = program->getStringAttribute ("Name");
}

// A saved session and the plug-in processor of that type ("vst3", "lv2") in it; a failure,
// and no processor, when the file cannot be read or holds none.
struct SessionPlugIn
{
    std::unique_ptr<juce::XmlElement> document;
    const juce::XmlElement* plugIn = nullptr;
};

SessionPlugIn readSessionPlugIn (const juce::File& file, const juce::String& type)
{
    SessionPlugIn session{parseXmlSafely (file.loadFileAsString(), 64)};
    if (session.document == nullptr)
    {
        ADD_FAILURE() << "cannot read " << file.getFullPathName();
        return session;
    }

    std::vector<const juce::XmlElement*> pending{session.document.get()};
    while (!pending.empty() && session.plugIn == nullptr)
    {
        const auto* element = pending.back();
        pending.pop_back();
        if (element->hasTagName ("Processor") && element->getStringAttribute ("type") == type)
            session.plugIn = element;
        for (const auto* child : element->getChildIterator())
            pending.push_back (child);
    }

    if (session.plugIn == nullptr)
        ADD_FAILURE() << "no " << type << " plug-in in " << file.getFullPathName();
    return session;
}

SavedPlugIn readSession (const juce::File& file)
{
    SavedPlugIn saved;
    const auto session = readSessionPlugIn (file, "vst3");
    const auto* plugIn = session.plugIn;
    if (plugIn == nullptr)
        return saved;

    for (const auto* control : plugIn->getChildWithTagNameIterator ("Controllable"))
        if (const auto row = SafeNumberReader::readIntAttribute (*control, "parameter", -1);
            juce::isPositiveAndBelow (row, parameterCount))
            saved.controls[row] = SafeNumberReader::readDoubleAttribute (*control, "value", -1.0);

    if (const auto* vst3 = plugIn->getChildByName ("vst3"))
    {
        int row = 0;
        for (const auto* port : vst3->getChildWithTagNameIterator ("Port"))
            if (row < parameterCount)
                saved.ports[row++] = SafeNumberReader::readDoubleAttribute (*port, "value", -1.0);

        juce::MemoryOutputStream decoded;
        if (const auto* chunk = vst3->getChildByName ("chunk");
            chunk != nullptr && juce::Base64::convertFromBase64 (decoded, chunk->getAllSubText().trim()))
        {
            const auto chunks = presetChunks (decoded.getMemoryBlock());
            if (chunks.count ("Comp") != 0)
                readState (chunks.at ("Comp"), saved);
        }
    }

    return saved;
}

// Every control, Ardour's copy and the plug-in's own state hold the same value.
void expectAgreement (const SavedPlugIn& saved, const std::string& when)
{
    ASSERT_EQ ((int) saved.controls.size(), parameterCount) << when;
    ASSERT_EQ ((int) saved.ports.size(), parameterCount) << when;
    ASSERT_EQ ((int) saved.state.size(), parameterCount) << when;

    for (int row = 0; row < parameterCount; ++row)
    {
        EXPECT_NEAR (saved.controls.at (row), saved.ports.at (row), 1.0e-6)
            << parameterTable[row].id << ", " << when;
        EXPECT_NEAR (saved.ports.at (row), saved.state.at (row), 1.0e-6)
            << parameterTable[row].id << ", " << when;
    }
}

struct Run
{
    int exitCode = -1;
    juce::String output;
};

Run run (const juce::StringArray& command)
{
    // Through a shell that outlives the command: the framework's child process reads a
    // command killed by a signal (a crash in the session tool's exit) as status 0, where
    // the shell answers 128 + the signal's number.
    juce::StringArray throughShell ("sh", "-c", "\"$@\"; exit $?", "sh");
    throughShell.addArray (command);
    juce::ChildProcess process;
    Run result;
    if (!process.start (throughShell))
        return result;
    result.output = process.readAllProcessOutput();
    if (!process.waitForProcessToFinish (180000))
    {
        (void) process.kill();
        result.output << "\n(stopped after three minutes)";
        return result;
    }
    result.exitCode = (int) process.getExitCode();
    return result;
}

bool ardourIsInstalled()
{
    return velmora::test::isOnPath ("ardour7-lua") && ::access (scanner, X_OK) == 0;
}
} // namespace

TEST (ArdourSession, Vst3HostAgreesWithTheInstrumentAfterControllersPresetAndReload)
{
    VELMORA_REQUIRE_TOOL (ardourIsInstalled(), "Ardour 7 (ardour7-lua and its VST3 scanner; package ardour)");

    const velmora::test::TemporaryFolder folder ("velmora-ardour-");
    const juce::File root (juce::String (folder.path.string()));
    const auto home = root.getChildFile ("home");
    const auto session = root.getChildFile ("session");
    const auto audioFiles = session.getChildFile ("interchange/session/audiofiles"); // the folder's name
    const auto bundle = home.getChildFile (".vst3/Velmora.vst3");
    const auto presets = home.getChildFile (".vst3/presets/Orvane/Velmora");
    const auto ardourConfig = home.getChildFile (".config/ardour7");

    // A home of the session's own: Ardour finds the bundle and its presets where it
    // looks in a user's home, and nothing else; the instrument keeps its files there.
    ASSERT_TRUE (presets.createDirectory());
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts").createDirectory());
    ASSERT_TRUE (juce::File (VELMORA_VST3_BUNDLE).createSymbolicLink (bundle, true));
    for (const auto& preset : juce::File (VELMORA_SOURCE_DIR)
                                  .getChildFile ("packaging/vst3-presets")
                                  .findChildFiles (juce::File::findFiles, false, "*.vstpreset"))
        ASSERT_TRUE (preset.copyFileTo (presets.getChildFile (preset.getFileName())));
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts/velmora_test_events.lua")
                     .replaceWithText (generatorScript (allEvents())));

    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    unsetenv ("VST3_PATH");

    // Ardour lists only plug-ins its scanner has indexed.
    const auto scan =
        run ({"env", "LD_LIBRARY_PATH=/usr/lib/ardour7", scanner, "-q", "-f", bundle.getFullPathName()});
    ASSERT_EQ (scan.exitCode, 0) << scan.output;

    const auto sessionArguments = [&] (const char* phase)
    {
        return juce::StringArray ("ardour7-lua", VELMORA_ARDOUR_SCRIPT, phase, session.getFullPathName(),
                                  juce::String (length));
    };
    auto creation = sessionArguments ("create");
    creation.addArray (juce::StringArray ("vst3", "Trampled"));
    const auto created = run (creation);
    const auto firstTakeNames = fileNames (audioFiles);
    const auto firstTake = newTake (audioFiles, {});
    const auto reloaded = run (sessionArguments ("reload"));
    const auto secondTake = newTake (audioFiles, firstTakeNames);
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    ASSERT_EQ (created.exitCode, 0) << created.output;
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;

    // After the controllers: Ardour's controls hold the instrument's values, which are
    // the controllers' (amplifier on, BASS, the shortest delay).
    const auto afterControllers = readSession (session.getChildFile ("velmora.ardour"));
    expectAgreement (afterControllers, "after the controllers");
    EXPECT_EQ (afterControllers.controls.at (ParameterIndex::ampSwitch), 1.0);
    EXPECT_EQ (afterControllers.controls.at (ParameterIndex::ampType), 1.0);
    EXPECT_EQ (afterControllers.controls.at (ParameterIndex::delayTime), 0.0);

    // After the preset from Ardour's list: the program's values everywhere.
    const auto afterPreset = readSession (session.getChildFile ("preset.ardour"));
    expectAgreement (afterPreset, "after the preset");
    juce::MemoryBlock presetFile;
    ASSERT_TRUE (presets.getChildFile ("Trampled.vstpreset").loadFileAsData (presetFile));
    SavedPlugIn trampled;
    readState (presetChunks (presetFile)["Comp"], trampled);
    EXPECT_EQ (afterPreset.programName, "Trampled");
    EXPECT_EQ (afterPreset.program, trampled.program);
    for (int row = 0; row < parameterCount && !trampled.state.empty(); ++row)
        EXPECT_NEAR (afterPreset.controls.at (row), trampled.state.at (row), 1.0e-6)
            << parameterTable[row].id;

    // Saved and loaded again: the same values.
    const auto afterReload = readSession (session.getChildFile ("reloaded.ardour"));
    expectAgreement (afterReload, "after loading the session again");
    for (int row = 0; row < parameterCount && afterReload.controls.size() == afterControllers.controls.size();
         ++row)
        EXPECT_NEAR (afterReload.controls.at (row), afterControllers.controls.at (row), 1.0e-6)
            << parameterTable[row].id;

    // The sound: Ardour's recording as the instrument renders the same events, and the
    // same after the session was loaded again; the controllers are in it.
    const auto settings = root.getChildFile ("render-settings");
    ASSERT_TRUE (home.getChildFile (".config/Orvane/Velmora").copyDirectoryTo (settings));
    const auto reference = render (allEvents(), settings);
    const auto withoutControllers = render (notes, settings);
    ASSERT_EQ ((int) reference.left.size(), length);
    expectTakesSoundAsRendered (reference, withoutControllers,
                                {{"first take", &firstTake}, {"second take", &secondTake}});
}

#ifdef VELMORA_LV2_BUNDLE
// The LV2 plug-in in the same session: what LV2 lets a host and a plug-in agree on. LV2
// gives a plug-in no way to change its own input ports, so with no window open (none in a
// headless session) the host's controls do not follow the instrument's own controllers;
// this session plays notes only. A control written by Ardour must reach the sound and be
// saved; a factory preset from Ardour's list must set every control to the program's
// value; the session loaded again must hold the same values and sound the same. The sound
// is compared as the VST3 plug-in's is, within the same 0.5 dB (measured: Ardour against
// the render 0.14 dB at most; from take to take mostly under 0.1 dB, in about one run of
// ten 0.36 dB, the reloaded take louder evenly over its whole length), while the same
// notes without Ardour's writes are 9 dB away.
namespace
{
// Ardour numbers a plug-in's parameters by their LV2 port: the parameters follow the
// plug-in's fixed ports (the MIDI and atom ports, the audio ports, latency and freewheel).
constexpr int firstParameterPort = 7;

// What a saved session holds of the LV2 plug-in, by parameter row: the automation controls
// and Ardour's copy of the port values, both named by the port's symbol.
struct SavedLv2PlugIn
{
    std::map<int, double> controls;
    std::map<int, double> ports;
};

SavedLv2PlugIn readLv2Session (const juce::File& file)
{
    SavedLv2PlugIn saved;
    const auto session = readSessionPlugIn (file, "lv2");
    const auto* plugIn = session.plugIn;
    if (plugIn == nullptr)
        return saved;

    for (const auto* control : plugIn->getChildWithTagNameIterator ("Controllable"))
        if (const auto row = findParameterIndex (control->getStringAttribute ("symbol")); row >= 0)
        {
            EXPECT_EQ (SafeNumberReader::readIntAttribute (*control, "parameter", -1),
                       firstParameterPort + row)
                << parameterTable[row].id;
            saved.controls[row] = SafeNumberReader::readDoubleAttribute (*control, "value", -1.0);
        }

    if (const auto* lv2 = plugIn->getChildByName ("lv2"))
        for (const auto* port : lv2->getChildWithTagNameIterator ("Port"))
            if (const auto row = findParameterIndex (port->getStringAttribute ("symbol")); row >= 0)
                saved.ports[row] = SafeNumberReader::readDoubleAttribute (*port, "value", -1.0);

    return saved;
}

// Every parameter's control and port hold `expected` (port values, by row).
void expectLv2Values (const SavedLv2PlugIn& saved, const std::map<int, double>& expected,
                      const std::string& when)
{
    ASSERT_EQ ((int) saved.controls.size(), parameterCount) << when;
    ASSERT_EQ ((int) saved.ports.size(), parameterCount) << when;
    ASSERT_EQ ((int) expected.size(), parameterCount) << when;
    for (int row = 0; row < parameterCount; ++row)
    {
        const auto tolerance = 1.0e-5 * std::max (1.0, std::abs (expected.at (row)));
        EXPECT_NEAR (saved.controls.at (row), expected.at (row), tolerance)
            << parameterTable[row].id << ", " << when;
        EXPECT_NEAR (saved.ports.at (row), expected.at (row), tolerance)
            << parameterTable[row].id << ", " << when;
    }
}

// The port values of the factory program named `name`, from the factory bank itself.
std::map<int, double> factoryProgramPortValues (const juce::String& name)
{
    std::map<int, double> values;
    const auto bank = parseXmlSafely (
        juce::File (VELMORA_SOURCE_DIR).getChildFile ("resources/Velmora_FactoryBank.xml").loadFileAsString(),
        64);
    if (bank == nullptr)
    {
        ADD_FAILURE() << "cannot read the factory bank";
        return values;
    }

    for (const auto* program : bank->getChildWithTagNameIterator ("Program"))
        if (program->getStringAttribute ("Name") == name)
            for (const auto* parameter : program->getChildWithTagNameIterator ("Parameter"))
                if (const auto row = findParameterIndex (parameter->getStringAttribute ("ID")); row >= 0)
                    values[row] = ParameterPorts::portValue (
                        row, (float) SafeNumberReader::readDoubleAttribute (*parameter, "Value", -1.0));
    return values;
}

// Ardour's lines about parameters an LV2 plug-in announced without declaring them
// ("warning: patch:Set for unknown property ..."): none may appear, each lights the
// warning indicator of Ardour's log window.
juce::StringArray unknownPropertyLines (const juce::String& output)
{
    juce::StringArray lines;
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.containsIgnoreCase ("unknown property") || line.contains ("patch:Set"))
            lines.add (line);
    return lines;
}
} // namespace

TEST (ArdourSession, Lv2HostWritesReachTheSoundPresetSetsTheControlsAndReloadKeepsThem)
{
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("ardour7-lua"), "Ardour 7 (ardour7-lua; package ardour)");

    const velmora::test::TemporaryFolder folder ("velmora-ardour-lv2-");
    const juce::File root (juce::String (folder.path.string()));
    const auto home = root.getChildFile ("home");
    const auto session = root.getChildFile ("session");
    const auto audioFiles = session.getChildFile ("interchange/session/audiofiles");
    const auto lv2Folder = home.getChildFile (".lv2");
    const auto ardourConfig = home.getChildFile (".config/ardour7");

    // A home of the session's own, whose ~/.lv2 is the only place Ardour looks for LV2
    // bundles: it finds ours and no installed copy.
    ASSERT_TRUE (lv2Folder.createDirectory());
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts").createDirectory());
    ASSERT_TRUE (
        juce::File (VELMORA_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("Velmora.lv2"), true));
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts/velmora_test_events.lua")
                     .replaceWithText (generatorScript (notes)));

    // Written by Ardour before the roll, in the ports' units: the amplifier on, BASS, and a
    // delay of 120 ms (the default is 300.4 ms).
    const std::map<int, double> written = {
        {ParameterIndex::ampSwitch, 1.0},
        {ParameterIndex::ampType, 4.0},
        {ParameterIndex::delayTime, 120.0},
    };
    const juce::String preset = "Jiminet";

    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto previousLv2Path = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("LV2_PATH", lv2Folder.getFullPathName().toRawUTF8(), 1);

    const auto sessionArguments = [&] (const char* phase)
    {
        return juce::StringArray ("ardour7-lua", VELMORA_ARDOUR_SCRIPT, phase, session.getFullPathName(),
                                  juce::String (length));
    };
    auto creation = sessionArguments ("create");
    creation.addArray (juce::StringArray ("lv2", preset));
    for (const auto& [row, value] : written)
        creation.add (juce::String (firstParameterPort + row) + "=" + juce::String (value));
    const auto created = run (creation);
    const auto firstTakeNames = fileNames (audioFiles);
    const auto firstTake = newTake (audioFiles, {});
    const auto reloaded = run (sessionArguments ("reload"));
    const auto secondTake = newTake (audioFiles, firstTakeNames);
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    if (previousLv2Path.isEmpty())
        unsetenv ("LV2_PATH");
    else
        setenv ("LV2_PATH", previousLv2Path.toRawUTF8(), 1);
    ASSERT_EQ (created.exitCode, 0) << created.output;
    ASSERT_EQ (reloaded.exitCode, 0) << reloaded.output;
    EXPECT_TRUE (unknownPropertyLines (created.output).isEmpty()) << created.output;
    EXPECT_TRUE (unknownPropertyLines (reloaded.output).isEmpty()) << reloaded.output;

    // Saved after the roll: the written values, every other parameter at its default.
    std::map<int, double> expected;
    for (int row = 0; row < parameterCount; ++row)
        expected[row] =
            written.count (row) != 0
                ? written.at (row)
                : ParameterPorts::portValue (
                      row, normaliseParameterValue (parameterTable[row].id, parameterTable[row].value));
    const auto afterWrites = readLv2Session (session.getChildFile ("velmora.ardour"));
    expectLv2Values (afterWrites, expected, "after Ardour's writes");
    EXPECT_TRUE (session.getChildFile ("velmora.ardour")
                     .loadFileAsString()
                     .contains ("<Port symbol=\"sld_DelayTime\" value=\"120\"/>"));

    // The factory preset from Ardour's list: the program's values in every control.
    const auto program = factoryProgramPortValues (preset);
    expectLv2Values (readLv2Session (session.getChildFile ("preset.ardour")), program, "after the preset");
    EXPECT_NE (program.at (ParameterIndex::delayTime), written.at (ParameterIndex::delayTime));

    // Saved and loaded again: the same values.
    expectLv2Values (readLv2Session (session.getChildFile ("reloaded.ardour")), expected,
                     "after loading again");

    // The sound: as the instrument renders the notes with the written values set before
    // the first block, and the same after the session was loaded again; without the
    // written values it is far from both.
    std::ostringstream settingsLines;
    settingsLines.precision (9);
    for (const auto& [row, value] : written)
        settingsLines << "at 0 param " << parameterTable[row].id << ' '
                      << ParameterPorts::normalisedValue (row, (float) value) << "\n";
    const auto settings = root.getChildFile ("render-settings");
    ASSERT_TRUE (home.getChildFile (".config/Orvane/Velmora").copyDirectoryTo (settings));
    const auto reference = render (notes, settings, settingsLines.str());
    const auto untouched = render (notes, settings);
    ASSERT_EQ ((int) reference.left.size(), length);
    expectTakesSoundAsRendered (reference, untouched,
                                {{"first take", &firstTake}, {"second take", &secondTake}});
}
// Ardour's log stays free of parameters the plug-in never declared while a musician works:
// three factory presets loaded one after another from Ardour's list, and a phrase that
// sweeps the instrument's controllers (volume, wah, delay and reverb levels, the amplifier
// switched and its type turned), selects a program by MIDI and plays notes throughout.
// Before, every preset load alone printed a line for each parameter.
TEST (ArdourSession, Lv2LogStaysQuietThroughPresetsControllersAndProgramChanges)
{
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("ardour7-lua"), "Ardour 7 (ardour7-lua; package ardour)");

    const velmora::test::TemporaryFolder folder ("velmora-ardour-lv2-log-");
    const juce::File root (juce::String (folder.path.string()));
    const auto home = root.getChildFile ("home");
    const auto session = root.getChildFile ("session");
    const auto lv2Folder = home.getChildFile (".lv2");
    const auto ardourConfig = home.getChildFile (".config/ardour7");

    std::vector<MidiEvent> phrase = {
        {2400, {0x90, 60, 100}}, {2400, {0x90, 64, 90}},   {4800, {0xB0, 84, 127}}, {4801, {0xB0, 81, 127}},
        {60000, {0xC0, 2}},      {62000, {0x90, 67, 110}}, {90000, {0x80, 67, 0}},
    };
    // Sweeps of a controller each, one step every 480 samples (100 a second).
    for (const auto controller : {7, 82, 85, 91, 93})
        for (int step = 0; step <= 16; ++step)
            phrase.push_back ({6000 + controller * 97 + step * 480, {0xB0, controller, step * 127 / 16}});
    phrase.push_back ({48000, {0x80, 60, 0}});
    phrase.push_back ({48000, {0x80, 64, 0}});
    // In time order, as a MIDI buffer must be.
    std::stable_sort (phrase.begin(), phrase.end(),
                      [] (const MidiEvent& a, const MidiEvent& b) { return a.at < b.at; });

    ASSERT_TRUE (lv2Folder.createDirectory());
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts").createDirectory());
    ASSERT_TRUE (
        juce::File (VELMORA_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("Velmora.lv2"), true));
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts/velmora_test_events.lua")
                     .replaceWithText (generatorScript (phrase)));

    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto previousLv2Path = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("LV2_PATH", lv2Folder.getFullPathName().toRawUTF8(), 1);
    const auto created = run ({"ardour7-lua", VELMORA_ARDOUR_SCRIPT, "create", session.getFullPathName(),
                               juce::String (length), "lv2", "Sirius|Outta Space|Jiminet"});
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    if (previousLv2Path.isEmpty())
        unsetenv ("LV2_PATH");
    else
        setenv ("LV2_PATH", previousLv2Path.toRawUTF8(), 1);

    ASSERT_EQ (created.exitCode, 0) << created.output;
    EXPECT_TRUE (unknownPropertyLines (created.output).isEmpty())
        << unknownPropertyLines (created.output).size() << " lines:\n"
        << unknownPropertyLines (created.output).joinIntoString ("\n");

    // The presets were loaded: the snapshot holds the last one's values.
    const auto saved = readLv2Session (session.getChildFile ("preset.ardour"));
    const auto program = factoryProgramPortValues ("Jiminet");
    ASSERT_EQ (saved.ports.size(), program.size());
    for (const auto& [row, value] : program)
        EXPECT_NEAR (saved.ports.at (row), value, 1.0e-5 * std::max (1.0, std::abs (value)))
            << parameterTable[row].id;
}
#endif

#ifdef VELMORA_LV2_BUNDLE
// Both formats in one Ardour process: a session holding the VST3 and the LV2 instrument
// together, and one format's session closed and the other's opened. Each must end with
// status 0 and save what it held. (Ardour loads the VST3 module and, through lilv, the LV2
// library into one process; a binary that shares its objects or functions with the other
// crashes the tool's exit once the other is unloaded.)
TEST (ArdourSession, BothFormatsInOneProcessExitCleanly)
{
    VELMORA_REQUIRE_TOOL (ardourIsInstalled(), "Ardour 7 (ardour7-lua and its VST3 scanner; package ardour)");

    const velmora::test::TemporaryFolder folder ("velmora-ardour-both-");
    const juce::File root (juce::String (folder.path.string()));
    const auto home = root.getChildFile ("home");
    const auto bundle = home.getChildFile (".vst3/Velmora.vst3");
    const auto lv2Folder = home.getChildFile (".lv2");
    const auto ardourConfig = home.getChildFile (".config/ardour7");

    // A home of the sessions' own, where Ardour finds our two bundles and nothing else.
    ASSERT_TRUE (bundle.getParentDirectory().createDirectory());
    ASSERT_TRUE (lv2Folder.createDirectory());
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts").createDirectory());
    ASSERT_TRUE (juce::File (VELMORA_VST3_BUNDLE).createSymbolicLink (bundle, true));
    ASSERT_TRUE (
        juce::File (VELMORA_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("Velmora.lv2"), true));
    ASSERT_TRUE (ardourConfig.getChildFile ("scripts/velmora_test_events.lua")
                     .replaceWithText (generatorScript (notes)));

    const auto previousHome = juce::SystemStats::getEnvironmentVariable ("HOME", {});
    const auto previousLv2Path = juce::SystemStats::getEnvironmentVariable ("LV2_PATH", {});
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv ("LV2_PATH", lv2Folder.getFullPathName().toRawUTF8(), 1);
    unsetenv ("VST3_PATH");

    const auto scan =
        run ({"env", "LD_LIBRARY_PATH=/usr/lib/ardour7", scanner, "-q", "-f", bundle.getFullPathName()});
    const auto session = [&] (const char* phase, const juce::File& where)
    {
        return run (juce::StringArray ("ardour7-lua", VELMORA_ARDOUR_SCRIPT, phase, where.getFullPathName(),
                                       juce::String (sampleRate)));
    };
    const auto together = root.getChildFile ("together");
    const auto oneAfterTheOther = root.getChildFile ("one-after-the-other");
    const auto bothAtOnce = scan.exitCode == 0 ? session ("together", together) : decltype (scan){};
    const auto inTurn =
        scan.exitCode == 0 ? session ("one-after-the-other", oneAfterTheOther) : decltype (scan){};
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    if (previousLv2Path.isEmpty())
        unsetenv ("LV2_PATH");
    else
        setenv ("LV2_PATH", previousLv2Path.toRawUTF8(), 1);
    ASSERT_EQ (scan.exitCode, 0) << scan.output;

    EXPECT_EQ (bothAtOnce.exitCode, 0) << bothAtOnce.output;
    EXPECT_EQ (inTurn.exitCode, 0) << inTurn.output;

    // What each session saved holds its plug-ins.
    for (const auto& [file, type] :
         {std::pair (together.getChildFile ("velmora.ardour"), "vst3"),
          std::pair (together.getChildFile ("velmora.ardour"), "lv2"),
          std::pair (oneAfterTheOther.getChildFile ("vst3/velmora.ardour"), "vst3"),
          std::pair (oneAfterTheOther.getChildFile ("lv2/velmora.ardour"), "lv2")})
        EXPECT_NE (readSessionPlugIn (file, type).plugIn, nullptr) << file.getFullPathName();
}
#endif
