#include "ParameterTable.h"
#include "ProcessorTestHelpers.h"
#include "StateBlockValues.h"
#include "VelmoraAudioProcessor.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <vector>

// MIDI controllers through the built bundle, as a VST3 host delivers them: the host asks
// the plug-in's controller which parameter a controller on a channel drives
// (IMidiMapping) and sends the controller's moves as changes of that parameter, which it
// then shows, stores and automates as its own. Everything else (pitch bend, channel
// pressure, the wah pedal, controllers that drive nothing) still reaches the instrument
// as MIDI through the framework's stand-in parameters.
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int blockSize = 64;

// The instrument's ".globals" in the run's home (where the bundle reads it when a host
// creates it) holds the given setting while the object lives.
class GlobalSettingsFile
{
public:
    GlobalSettingsFile (const juce::String& key, const juce::String& value)
    {
        (void) folder.createDirectory();
        hadFile = file.loadFileAsData (previous);
        juce::PropertiesFile properties (file, {});
        properties.setValue (key, value);
        EXPECT_TRUE (properties.save());
    }

    ~GlobalSettingsFile()
    {
        if (hadFile)
            (void) file.replaceWithData (previous.getData(), previous.getSize());
        else
            (void) file.deleteFile();
    }

private:
    const juce::File folder = VelmoraAudioProcessor::getDefaultSettingsFolder();
    const juce::File file = folder.getChildFile ("Velmora.globals");
    juce::MemoryBlock previous;
    bool hadFile = false;
};

// The bundle loaded, prepared and playing, as a host runs it.
struct PlayingInstrument
{
    PlayingInstrument() : instrument (*module.factory)
    {
        EXPECT_TRUE (instrument.ready);
        EXPECT_EQ (instrument.controller->queryInterface (IMidiMapping_iid, mapping.out()), kResultOk);

        for (int index = 0; index < parameterCount; ++index)
            ids.push_back (instrument.parameterId (index));

        EXPECT_TRUE (instrument.startProcessing (48000.0, blockSize));
    }

    ~PlayingInstrument() { instrument.stopProcessing(); }

    // What the mapping answers; kResultFalse leaves `id` at ~0.
    tresult assignment (int channel, int controller, ParamID& id)
    {
        id = ~ParamID{0};
        return mapping->getMidiControllerAssignment (0, (int16) channel, (CtrlNumber) controller, id);
    }

    ParamID assignment (int channel, int controller)
    {
        ParamID id{};
        EXPECT_EQ (assignment (channel, controller, id), kResultTrue) << channel << " " << controller;
        return id;
    }

    // A change of the host's own: its view first, then the change for the next block.
    void hostSets (ParamID id, double value)
    {
        (void) instrument.controller->setParamNormalized (id, value);
        int32 index = 0;
        if (auto* queue = pending.addParameterData (id, index))
            (void) queue->addPoint (0, value, index);
        shown[id] = value;
    }

    // A controller moved at the host's MIDI input, sent as the mapping says.
    void hostMovesController (int channel, int controller, int value)
    {
        hostSets (assignment (channel, controller), value / 127.0);
    }

    // One block with what the host has pending and the given events; what the plug-in
    // reports back is taken as a host takes it. Returns the left channel.
    std::vector<float> block (Vst3TestHost::EventList* events = nullptr)
    {
        Vst3TestHost::StereoOutput output (blockSize);
        Vst3TestHost::EventList none;
        Vst3TestHost::ParameterChanges out;
        auto data = Vst3TestHost::realtimeBlock (output.bus, blockSize, events != nullptr ? events : &none);
        data.inputParameterChanges = &pending;
        data.outputParameterChanges = &out;
        EXPECT_EQ (instrument.processor->process (data), kResultOk);
        pending.clear();

        for (auto& queue : out.queues)
            if (!queue.points.empty())
                shown[queue.id] = queue.points.back().second;

        return output.left;
    }

    std::vector<float> blocks (int count)
    {
        std::vector<float> all;
        for (int i = 0; i < count; ++i)
        {
            const auto one = block();
            all.insert (all.end(), one.begin(), one.end());
        }
        return all;
    }

    std::map<int, double> savedValues()
    {
        Vst3TestHost::MemoryStream state;
        EXPECT_EQ (instrument.component->getState (&state), kResultOk);
        return valuesInState (state.bytes);
    }

    // The host's view and the instrument's saved value of every parameter agree; a host
    // that sends a value between two steps of a parameter with steps shows it, while the
    // parameter keeps the nearest step.
    void expectAgreement (const std::string& when)
    {
        const auto saved = savedValues();
        ASSERT_EQ ((int) saved.size(), parameterCount) << when;

        for (int index = 0; index < parameterCount; ++index)
        {
            Steinberg::Vst::ParameterInfo info{};
            (void) instrument.controller->getParameterInfo (index, info);
            const auto halfStep = 0.5 / (info.stepCount > 0 ? info.stepCount : 1000) + 1.0e-6;
            const auto id = ids[(size_t) index];
            const auto view = instrument.controller->getParamNormalized (id);

            if (shown.count (id) != 0)
            {
                EXPECT_NEAR (shown[id], view, 1.0e-9) << parameterTable[index].id << ", " << when;
            }

            EXPECT_NEAR (view, saved.at (index), halfStep) << parameterTable[index].id << ", " << when;
        }
    }

    Vst3TestHost::OpenedModule module;
    Vst3TestHost::HostedInstrument instrument;
    Vst3TestHost::Held<IMidiMapping> mapping;
    std::vector<ParamID> ids;
    Vst3TestHost::ParameterChanges pending;
    std::map<ParamID, double> shown; // what the host shows, where it changed or heard a value
};

int rowOfController (int controller)
{
    for (int index = 0; index < parameterCount; ++index)
        if (parameterTable[index].midiCC == controller)
            return index;
    return -1;
}

Vst3TestHost::EventList noteOn (int channel, int pitch)
{
    Vst3TestHost::EventList events;
    events.addNoteOn (pitch, 0.8f);
    events.events.back().noteOn.channel = (int16) channel;
    return events;
}

double energy (const std::vector<float>& samples)
{
    double sum = 0.0;
    for (auto sample : samples)
        sum += (double) sample * sample;
    return sum;
}
} // namespace

// With every channel let through (the default), each table controller on each channel
// maps to its parameter; the wah pedal's controller, pitch bend, channel pressure and
// every other controller map to stand-ins of their own, which are none of the
// instrument's parameters; a channel or controller outside MIDI's gets no answer.
TEST (ControllerMapping, TableControllersMapToTheirParametersOnEveryChannel)
{
    PlayingInstrument host;
    const std::set<ParamID> own (host.ids.begin(), host.ids.end());
    std::set<ParamID> standIns;
    int mapped = 0;

    for (int channel = 0; channel < 16; ++channel)
    {
        for (int controller = 0; controller < kCountCtrlNumber; ++controller)
        {
            const auto id = host.assignment (channel, controller);
            const auto row = controller == 11 ? -1 : rowOfController (controller);

            if (row >= 0)
            {
                EXPECT_EQ (id, host.ids[(size_t) row]) << channel << " " << controller;
                ++mapped;
            }
            else
            {
                EXPECT_EQ (own.count (id), 0u) << channel << " " << controller;
                EXPECT_TRUE (standIns.insert (id).second) << channel << " " << controller;
            }
        }
    }

    EXPECT_EQ (mapped, 16 * 25);

    ParamID id{};
    EXPECT_EQ (host.assignment (16, 7, id), kResultFalse);
    EXPECT_EQ (host.assignment (0, kCountCtrlNumber, id), kResultFalse);
    EXPECT_EQ (host.assignment (-1, 7, id), kResultFalse);
}

// With MIDI channel 5 chosen, the table controllers map to their parameters on channel 5
// alone; on the other channels they are stand-ins whose MIDI the channel filter drops, as
// it drops notes there.
TEST (ControllerMapping, FollowsTheMidiChannelSetting)
{
    const GlobalSettingsFile settings ("MidiChannel", "5");
    PlayingInstrument host;
    const std::set<ParamID> own (host.ids.begin(), host.ids.end());

    for (int channel = 0; channel < 16; ++channel)
        for (const auto& row : parameterTable)
        {
            if (row.midiCC >= 0)
            {
                EXPECT_EQ (own.count (host.assignment (channel, row.midiCC)) != 0, channel == 4)
                    << channel << " " << row.id;
            }
        }

    // The stand-in of controller 7 on channel 1 moves nothing.
    const auto volume = host.savedValues().at (ParameterIndex::volume);
    host.hostMovesController (0, 7, 20);
    host.block();
    EXPECT_EQ (host.savedValues().at (ParameterIndex::volume), volume);
    host.expectAgreement ("after controller 7 on channel 1");

    // A note on channel 1 stays silent; on channel 5 it sounds.
    auto elsewhere = noteOn (0, 60);
    host.block (&elsewhere);
    EXPECT_EQ (energy (host.blocks (40)), 0.0);
    auto here = noteOn (4, 60);
    host.block (&here);
    EXPECT_GT (energy (host.blocks (40)), 0.0);
}

// Every table controller moved on the selected channel, and on every channel with all
// channels let through: the host's view of every parameter stays the instrument's.
TEST (ControllerMapping, HostAndPlugInAgreeAfterEveryTableController)
{
    struct Mode
    {
        const char* midiChannel;
        std::vector<int> channels;
    };

    for (const auto& mode : {Mode{"17", {0, 6, 15}}, Mode{"5", {4}}})
    {
        const GlobalSettingsFile settings ("MidiChannel", mode.midiChannel);
        PlayingInstrument host;
        std::mt19937 random (7);

        for (const auto channel : mode.channels)
        {
            for (const auto& row : parameterTable)
            {
                if (row.midiCC < 0)
                    continue;

                host.hostMovesController (channel, row.midiCC, (int) (random() % 128));
                host.block();
                host.expectAgreement (std::string ("MIDI channel setting ") + mode.midiChannel +
                                      ", channel " + std::to_string (channel + 1) + ", controller of " +
                                      row.id.toStdString());
            }
        }
    }
}

// The validator's sequence: with no audio running, the host sets a value on every
// parameter it lists (the framework's 2,080 controller stand-ins among them), then one
// block carries them all. The instrument keeps exactly what the host set on each of its
// own parameters, and the host's view agrees; before the mapping, the stand-ins of
// controller 7 moved the volume behind the host's back.
TEST (ControllerMapping, HostSettingEveryParameterItListsChangesOnlyWhatItSet)
{
    PlayingInstrument host;
    std::mt19937 random (1);
    std::map<ParamID, double> set;
    const auto count = host.instrument.controller->getParameterCount();
    ASSERT_GT (count, 2000);

    for (int32 i = 0; i < count; ++i)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ (host.instrument.controller->getParameterInfo (i, info), kResultOk);

        if ((info.flags & Steinberg::Vst::ParameterInfo::kIsBypass) != 0)
            continue; // a bypassed instrument still keeps its values; left alone for clarity

        const auto steps = info.stepCount > 0 ? info.stepCount : 1000;
        const auto value = (double) (random() % (unsigned) (steps + 1)) / steps;
        host.hostSets (info.id, value);
        set[info.id] = value;
    }

    host.block();
    host.block();

    const auto saved = host.savedValues();
    for (int index = 0; index < parameterCount; ++index)
    {
        const auto id = host.ids[(size_t) index];
        EXPECT_NEAR (saved.at (index), set[id], 1.0e-6) << parameterTable[index].id;
    }
    host.expectAgreement ("after the host set every parameter");
}

// What a VST3 host still delivers as MIDI keeps working: pitch bend and channel pressure
// move the pitch, the wah pedal's controller (the one the settings choose) moves the
// pedal, and a controller that drives nothing changes nothing. Each is compared with
// the same note played without it.
TEST (ControllerMapping, OtherMidiStillReachesTheInstrument)
{
    struct Case
    {
        const char* what;
        const char* wahControl; // index into the wah controllers 1, 4, 11
        int controller;
        int value;
        bool changesTheSound;
    };

    const Case cases[] = {
        {"pitch bend up", "2", kPitchBend, 127, true},
        {"channel pressure", "2", kAfterTouch, 127, true},
        {"wah pedal on controller 11", "2", 11, 0, true},
        {"wah pedal on controller 1", "0", 1, 0, true},
        {"controller 11 while the pedal is on controller 1", "0", 11, 0, false},
        {"controller 30", "2", 30, 100, false},
    };

    for (const auto& c : cases)
    {
        const GlobalSettingsFile settings ("WahControl", c.wahControl);
        PlayingInstrument plain, moved;

        for (auto* host : {&plain, &moved})
        {
            // The wah on, so that its pedal is heard; the switch fades in over a few blocks.
            host->hostSets (host->ids[ParameterIndex::wahSwitch], 1.0);
            host->hostSets (host->ids[ParameterIndex::wahType], 1.0); // the pedal, not the automatic modes
            host->blocks (200);
        }

        moved.hostMovesController (0, c.controller, c.value);
        moved.block();
        plain.block();

        for (auto* host : {&plain, &moved})
        {
            auto note = noteOn (0, 60);
            host->block (&note);
        }

        const auto a = plain.blocks (60);
        const auto b = moved.blocks (60);
        EXPECT_GT (energy (a), 0.0) << c.what;
        EXPECT_EQ (a != b, c.changesTheSound) << c.what;
    }
}

// The instrument tells its VST3 client when the answers change, on the message thread:
// when the MIDI channel or the wah pedal's controller changes, and only then.
TEST (ControllerMapping, TellsTheHostWhenItsAnswersChange)
{
    const ProcessorTest::SettingsFolder folder;
    VelmoraAudioProcessor processor (folder.get());
    int told = 0;
    processor.midiControllerAssignmentsChanged = [&told] { ++told; };

    EXPECT_EQ (processor.getParameterIndexForMidiController (0, 7), ParameterIndex::volume);

    processor.setGlobalSetting ("MidiChannel", "5");
    EXPECT_EQ (told, 1);
    EXPECT_EQ (processor.getParameterIndexForMidiController (0, 7), -1);
    EXPECT_EQ (processor.getParameterIndexForMidiController (4, 7), ParameterIndex::volume);

    processor.setGlobalSetting ("MidiChannel", "5");
    processor.setGlobalSetting ("OctaveShift", "1");
    processor.setGlobalSetting ("UsePitchBend", "0");
    EXPECT_EQ (told, 1);

    processor.setGlobalSetting ("WahControl", "0");
    EXPECT_EQ (told, 2);
    processor.setGlobalSetting ("MidiChannel", "17");
    EXPECT_EQ (told, 3);
    EXPECT_EQ (processor.getParameterIndexForMidiController (9, 91), ParameterIndex::reverbLevel);
    EXPECT_EQ (processor.getParameterIndexForMidiController (9, 11), -1);
    EXPECT_EQ (processor.getParameterIndexForMidiController (9, kPitchBend), -1);
}
