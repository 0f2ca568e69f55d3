#include "HostedPlugin.h"

#include <lv2/presets/presets.h>

#include <map>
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
