#include "HostedPlugin.h"
#include "ParameterPorts.h"

#include <lv2/presets/presets.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>
#include <set>

// The plug-in's state through LV2's state interface and its presets: what a host keeps in
// a session and what a preset gives. Its output tells the host nothing about parameters:
// they are the host's control ports, and no patch property is declared.
namespace
{
using Lv2TestHost::ParameterChange;

// A parameter's value in its own range, as a host sets and hears it.
float hostValue (juce::AudioProcessorParameter& parameter)
{
    return dynamic_cast<juce::RangedAudioParameter&> (parameter).convertFrom0to1 (parameter.getValue());
}

struct StateDeleter
{
    void operator() (LilvState* state) const { lilv_state_free (state); }
};
using State = std::unique_ptr<LilvState, StateDeleter>;
} // namespace

// A fresh instance holds the first program's values, not the defaults its description
// gives, and announces none of them on its output, in its first block or later.
TEST (Lv2State, AFreshInstanceHoldsTheFirstProgramAndAnnouncesNothing)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());

    host.instance->run (HostedPlugin::blockSize, {});
    EXPECT_TRUE (host.instance->reportedValues().empty());
    host.instance->run (HostedPlugin::blockSize, {});
    EXPECT_TRUE (host.instance->reportedValues().empty());
    const auto held = heldValues (*host.instance);

    velmora::test::TemporaryFolder folder ("velmora-lv2-reference-");
    const juce::File settings (folder.path.string());
    velmora::test::provideTuningCache (settings);
    VelmoraAudioProcessor reference (settings);

    ASSERT_EQ (held.size(), (size_t) parameterCount);
    for (int index = 0; index < parameterCount; ++index)
        EXPECT_EQ (held.at (index), hostValue (*reference.getParameters()[index]))
            << parameterTable[index].id;
}

// A host that asks for the parameters as patch properties (patch:Get) gets no answer: the
// plug-in declares none. What the host set through its input is held all the same.
TEST (Lv2State, ARequestForPatchPropertiesIsLeftUnanswered)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {}, {{parameterUri (ParameterIndex::reverbSize), 0.75f}});
    EXPECT_TRUE (host.instance->reportedValues().empty());

    host.instance->run (HostedPlugin::blockSize, {}, {}, true);
    EXPECT_TRUE (host.instance->reportedValues().empty());

    const auto held = heldValues (*host.instance);
    ASSERT_EQ (held.size(), (size_t) parameterCount);
    EXPECT_NEAR (held.at (ParameterIndex::reverbSize), 0.75f, 0.0005f);
    EXPECT_EQ (held.at (ParameterIndex::volume), 1.0f);
}

// What a host saves from one instance and restores into another gives the same values,
// the host's own edits and a controller's included, and saves as the same state again.
TEST (Lv2State, SavedStateRestoresTheSameValuesInAnotherInstance)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());

    const std::vector<ParameterChange> edits = {
        {parameterUri (ParameterIndex::damper), 0.37f},
        {parameterUri (ParameterIndex::wahType), 2.0f},
        {parameterUri (ParameterIndex::ampType), 3.0f},
        {parameterUri (ParameterIndex::delayTime), 0.25f},
    };
    host.instance->run (HostedPlugin::blockSize, {{0, {0xB0, 93, 50}}}, edits); // delay level
    host.instance->run (HostedPlugin::blockSize, {});
    const State saved (host.instance->saveState());
    ASSERT_NE (saved, nullptr);

    Lv2TestHost::Instance other (host.world, *host.plugin, HostedPlugin::sampleRate, HostedPlugin::blockSize);
    ASSERT_TRUE (other.isReady());
    other.run (HostedPlugin::blockSize, {}); // its own first values
    other.restoreState (*saved);
    other.run (HostedPlugin::blockSize, {});
    EXPECT_TRUE (other.reportedValues().empty());
    const auto restored = heldValues (other);

    EXPECT_NEAR (restored.at (ParameterIndex::damper), 0.37f, 0.0005f);
    EXPECT_EQ (restored.at (ParameterIndex::wahType), 2.0f);
    EXPECT_EQ (restored.at (ParameterIndex::ampType), 3.0f);
    EXPECT_NEAR (restored.at (ParameterIndex::delayTime), 0.25f, 0.0005f);
    EXPECT_NEAR (restored.at (ParameterIndex::delayLevel), 50.0f / 127.0f, 0.0005f);

    const State again (other.saveState());
    ASSERT_NE (again, nullptr);
    EXPECT_TRUE (lilv_state_equals (saved.get(), again.get()));
}

// The presets are the factory programs, by name and by every value, whatever bank the
// user has: choosing one gives the sound it is named after.
TEST (Lv2State, PresetsAreTheFactoryProgramsWithTheirValues)
{
    // The user has deleted the first program: every program has moved up one place.
    bool deleted = false;
    HostedPlugin host ([&deleted] (const juce::File& settings)
                       { deleted = VelmoraAudioProcessor (settings).getProgramBank().deleteProgram (0); });
    ASSERT_TRUE (deleted);
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {});

    velmora::test::TemporaryFolder folder ("velmora-lv2-reference-");
    const juce::File settings (folder.path.string());
    velmora::test::provideTuningCache (settings);
    VelmoraAudioProcessor reference (settings);

    auto* world = host.world.get();
    auto* presetClass = lilv_new_uri (world, LV2_PRESETS__Preset);
    auto* presets = lilv_plugin_get_related (host.plugin, presetClass);
    auto* labelProperty = lilv_new_uri (world, LILV_NS_RDFS "label");

    std::set<juce::String> found;
    LILV_FOREACH (nodes, iterator, presets)
    {
        const auto* preset = lilv_nodes_get (presets, iterator);
        lilv_world_load_resource (world, preset);
        auto* labels = lilv_world_find_nodes (world, preset, labelProperty, nullptr);
        ASSERT_NE (labels, nullptr);
        const juce::String name (lilv_node_as_string (lilv_nodes_get_first (labels)));
        lilv_nodes_free (labels);
        found.insert (name);

        int program = -1;
        for (int index = 0; index < reference.getProgramBank().getNumPrograms(); ++index)
            if (reference.getProgramName (index) == name)
                program = index;
        ASSERT_GE (program, 0) << name << " is no factory program";
        // What a program does not name keeps its default.
        reference.getProgramBank().initialiseProgram();
        reference.setCurrentProgram (program);

        const State state (lilv_state_new_from_world (world, host.world.urids.getMap(), preset));
        ASSERT_NE (state, nullptr) << name;
        host.instance->restoreState (*state);
        host.instance->run (HostedPlugin::blockSize, {});
        EXPECT_TRUE (host.instance->reportedValues().empty()) << name;
        const auto values = heldValues (*host.instance);

        ASSERT_EQ (values.size(), (size_t) parameterCount) << name;
        for (int index = 0; index < parameterCount; ++index)
            EXPECT_EQ (values.at (index), hostValue (*reference.getParameters()[index]))
                << name << ": " << parameterTable[index].id;
    }

    EXPECT_EQ ((int) found.size(), reference.getProgramBank().getNumPrograms());

    lilv_node_free (labelProperty);
    lilv_nodes_free (presets);
    lilv_node_free (presetClass);
}

namespace
{
struct Take
{
    std::vector<float> left, right;
};

// A chord held and released, from silence.
Take playChord (Lv2TestHost::Instance& instance)
{
    Take take;
    for (int block = 0; block < 160; ++block)
    {
        std::vector<Lv2TestHost::MidiEvent> midi;
        if (block == 0)
            midi = {{0, {0x90, 48, 110}}, {0, {0x90, 55, 100}}, {0, {0x90, 64, 96}}};
        if (block == 60)
            midi = {{0, {0x80, 48, 0}}, {0, {0x80, 55, 0}}, {0, {0x80, 64, 0}}};
        instance.run (HostedPlugin::blockSize, midi);
        take.left.insert (take.left.end(), instance.left().begin(), instance.left().end());
        take.right.insert (take.right.end(), instance.right().begin(), instance.right().end());
    }
    return take;
}

// The energy of the difference against the energy of the reference over [from, to), in dB.
double differenceDb (const std::vector<float>& reference, const std::vector<float>& other, size_t from,
                     size_t to)
{
    double signal = 0.0, difference = 0.0;
    for (size_t n = from; n < to && n < reference.size() && n < other.size(); ++n)
    {
        signal += (double) reference[n] * reference[n];
        difference += ((double) reference[n] - other[n]) * ((double) reference[n] - other[n]);
    }
    return 10.0 * std::log10 (std::max (difference, 1.0e-30) / std::max (signal, 1.0e-30));
}

// The difference in level between the two, in dB.
double levelDifferenceDb (const std::vector<float>& reference, const std::vector<float>& other)
{
    double a = 0.0, b = 0.0;
    for (size_t n = 0; n < reference.size() && n < other.size(); ++n)
        a += (double) reference[n] * reference[n], b += (double) other[n] * other[n];
    return 10.0 * std::log10 (std::max (a, 1.0e-30) / std::max (b, 1.0e-30));
}
} // namespace

// A song that chose a program by MIDI, after one from the host's list, and then moved one
// of the host's controls reopens as it sounded when it was saved, whichever order the
// host restores its ports and the state in. The host's ports still hold the program from
// its list (LV2 gives a plug-in no way to move them while its window is closed); the
// state wins for every parameter.
TEST (Lv2State, ASessionSavedAfterAMidiProgramChangeReopensAsItSounded)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    auto& session = *host.instance;
    auto* world = host.world.get();

    // "Sirius" from the host's list of presets, "Jiminet" by MIDI, then the host's
    // overdrive control.
    auto* sirius = lilv_new_uri (world, (std::string (VELMORA_LV2_URI) + ":preset2").c_str());
    lilv_world_load_resource (world, sirius);
    const State preset (lilv_state_new_from_world (world, host.world.urids.getMap(), sirius));
    lilv_node_free (sirius);
    ASSERT_NE (preset, nullptr);

    // Long enough for every smoothing to come to rest.
    constexpr int settleBlocks = 400;
    session.run (HostedPlugin::blockSize, {});
    session.restoreState (*preset);
    session.run (HostedPlugin::blockSize, {});
    session.run (HostedPlugin::blockSize, {{0, {0xC0, 3}}});
    const auto overdrive = ParameterPorts::portValue (ParameterIndex::overdrive, 0.3f);
    session.setControl ("sld_Overdrive", overdrive);
    for (int block = 0; block < settleBlocks; ++block)
        session.run (HostedPlugin::blockSize, {});

    const State saved (session.saveState());
    ASSERT_NE (saved, nullptr);
    const auto values = heldValues (session);
    const auto take = playChord (session);

    // What was saved is Jiminet with the host's overdrive, while the host's delay
    // controls still show Sirius.
    velmora::test::TemporaryFolder folder ("velmora-lv2-reference-");
    const juce::File settings (folder.path.string());
    velmora::test::provideTuningCache (settings);
    VelmoraAudioProcessor reference (settings);
    reference.setCurrentProgram (3);
    ASSERT_EQ (values.size(), (size_t) parameterCount);
    EXPECT_EQ (values.at (ParameterIndex::delayLevel),
               hostValue (*reference.getParameters()[ParameterIndex::delayLevel]));
    EXPECT_NE (session.getControl ("sld_DelayLevel"),
               ParameterPorts::portValue (ParameterIndex::delayLevel,
                                          reference.getParameters()[ParameterIndex::delayLevel]->getValue()));
    auto& overdriveParameter = *reference.getParameters()[ParameterIndex::overdrive];
    overdriveParameter.setValueNotifyingHost (0.3f);
    EXPECT_FLOAT_EQ (values.at (ParameterIndex::overdrive), hostValue (overdriveParameter));

    std::vector<Take> reopened;
    for (const auto order : {Lv2TestHost::Instance::PortValues::beforeTheState,
                             Lv2TestHost::Instance::PortValues::afterTheState})
    {
        const auto name = order == Lv2TestHost::Instance::PortValues::beforeTheState ? "ports, then state"
                                                                                     : "state, then ports";
        Lv2TestHost::Instance other (host.world, *host.plugin, HostedPlugin::sampleRate,
                                     HostedPlugin::blockSize);
        ASSERT_TRUE (other.isReady());

        // The same blocks as the session, so that everything that runs on sounds alike.
        other.run (HostedPlugin::blockSize, {});
        other.restoreState (*saved, order);
        for (int block = 0; block < settleBlocks + 2; ++block)
            other.run (HostedPlugin::blockSize, {});

        EXPECT_EQ (heldValues (other), values) << name;
        EXPECT_EQ (other.getControl ("sld_Overdrive"), overdrive) << name;
        reopened.push_back (playChord (other));
        // Sample for sample until the first echo. The echoes may come up to a sample
        // apart: the session's program change set the delay time at once, while the
        // reopened instance glides to it from where it started, and the glide comes to
        // rest within a sample of it. The takes' levels agree all the same (the mixed
        // instrument was 4 dB louder).
        const size_t firstEcho = 10800;
        for (const auto& [before, after] :
             {std::pair (&take.left, &reopened.back().left), std::pair (&take.right, &reopened.back().right)})
        {
            EXPECT_LT (differenceDb (*before, *after, 0, firstEcho), -80.0) << name;
            EXPECT_NEAR (levelDifferenceDb (*before, *after), 0.0, 0.1) << name;
        }
    }

    // Either order gives the same instrument, to the bit.
    EXPECT_EQ (reopened[0].left, reopened[1].left);
    EXPECT_EQ (reopened[0].right, reopened[1].right);
}
