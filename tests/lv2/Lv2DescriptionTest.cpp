#include "HostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>

#include <cstdlib>
#include <filesystem>
#include <map>

// What an LV2 host reads about the plug-in before it loads its library: one instrument,
// "Velmora" by "Orvane", MIDI in through its atom input, one stereo output and no audio
// input, and the 32 parameters by name, choices and switches with their values' names.
namespace
{
struct Nodes
{
    explicit Nodes (LilvNodes* found) : nodes (found) {}
    ~Nodes() { lilv_nodes_free (nodes); }
    LilvNodes* nodes;
};

struct Node
{
    explicit Node (LilvNode* made) : node (made) {}
    ~Node() { lilv_node_free (node); }
    LilvNode* node;
};

juce::String textOf (LilvWorld* world, const LilvNode* subject, const char* property)
{
    const Node predicate (lilv_new_uri (world, property));
    const Node value (lilv_world_get (world, subject, predicate.node, nullptr));
    return value.node != nullptr ? juce::String (lilv_node_as_string (value.node)) : juce::String();
}
} // namespace

TEST (Lv2Description, OneInstrumentWithMidiInAndAStereoOutput)
{
    Lv2TestHost::World world;
    const auto* plugin = world.findPlugin (VELMORA_LV2_URI);
    ASSERT_NE (plugin, nullptr) << VELMORA_LV2_URI << " is not on LV2_PATH";

    // Found where LV2_PATH looks first: the build's bundle, or the package's.
    const std::string path (std::getenv ("LV2_PATH"));
    const auto firstFolder = std::filesystem::weakly_canonical (path.substr (0, path.find (':')));
    auto* bundlePath = lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (plugin)), nullptr);
    auto bundle = std::filesystem::weakly_canonical (bundlePath);
    lilv_free (bundlePath);
    if (!bundle.has_filename())
        bundle = bundle.parent_path();
    EXPECT_EQ (bundle.parent_path(), firstFolder);

    const Node name (lilv_plugin_get_name (plugin));
    EXPECT_STREQ (lilv_node_as_string (name.node), "Velmora");
    const Node author (lilv_plugin_get_author_name (plugin));
    EXPECT_STREQ (lilv_node_as_string (author.node), "Orvane");
    EXPECT_STREQ (lilv_node_as_string (lilv_plugin_class_get_label (lilv_plugin_get_class (plugin))),
                  "Instrument Plugin");

    auto* lilv = world.get();
    const Node audio (lilv_new_uri (lilv, LV2_CORE__AudioPort));
    const Node atom (lilv_new_uri (lilv, LV2_ATOM__AtomPort));
    const Node input (lilv_new_uri (lilv, LV2_CORE__InputPort));
    const Node output (lilv_new_uri (lilv, LV2_CORE__OutputPort));
    const Node midi (lilv_new_uri (lilv, LV2_MIDI__MidiEvent));

    EXPECT_EQ (lilv_plugin_get_num_ports_of_class (plugin, audio.node, output.node, nullptr), 2u);
    EXPECT_EQ (lilv_plugin_get_num_ports_of_class (plugin, audio.node, input.node, nullptr), 0u);
    ASSERT_EQ (lilv_plugin_get_num_ports_of_class (plugin, atom.node, input.node, nullptr), 1u);

    bool midiInput = false;
    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);
        if (lilv_port_is_a (plugin, port, atom.node) && lilv_port_is_a (plugin, port, input.node))
            midiInput = lilv_port_supports_event (plugin, port, midi.node);
    }
    EXPECT_TRUE (midiInput);
}

TEST (Lv2Description, ParametersInTableOrderWithTheNamesOfTheirValues)
{
    Lv2TestHost::World world;
    const auto* plugin = world.findPlugin (VELMORA_LV2_URI);
    ASSERT_NE (plugin, nullptr);
    auto* lilv = world.get();
    lilv_world_load_resource (lilv, lilv_plugin_get_uri (plugin));

    const Node writable (lilv_new_uri (lilv, LV2_PATCH__writable));
    const Nodes parameters (
        lilv_world_find_nodes (lilv, lilv_plugin_get_uri (plugin), writable.node, nullptr));
    ASSERT_EQ (lilv_nodes_size (parameters.nodes), (unsigned) parameterCount);

    const Node scalePoint (lilv_new_uri (lilv, LV2_CORE__scalePoint));

    for (int index = 0; index < parameterCount; ++index)
    {
        const Node parameter (lilv_new_uri (lilv, parameterUri (index).c_str()));
        ASSERT_TRUE (lilv_nodes_contains (parameters.nodes, parameter.node)) << parameterUri (index);
        EXPECT_EQ (textOf (lilv, parameter.node, LILV_NS_RDFS "label"), parameterTable[index].name);
        EXPECT_EQ (textOf (lilv, parameter.node, LV2_CORE__maximum).getFloatValue(),
                   parameterTable[index].maxValue);
    }

    // Each value of a choice is named as its box names it in the window; a switch is off
    // or on. Their values are the parameter's own, as a host sets and hears it.
    const std::map<int, juce::StringArray> expectedNames = {
        {ParameterIndex::wahType, {"LFO", "Dynamic", "Manual", "Manual"}},
        {ParameterIndex::ampType, {"TWIN", "JCM", "AC", "RJC", "BASS"}},
        {ParameterIndex::brilliant, {"Off", "On"}},
        {ParameterIndex::phaserSwitch, {"Off", "On"}},
    };

    for (const auto& [index, names] : expectedNames)
    {
        const Node parameter (lilv_new_uri (lilv, parameterUri (index).c_str()));
        const Nodes points (lilv_world_find_nodes (lilv, parameter.node, scalePoint.node, nullptr));
        std::map<float, juce::String> found;

        LILV_FOREACH (nodes, iterator, points.nodes)
        {
            const auto* point = lilv_nodes_get (points.nodes, iterator);
            found[textOf (lilv, point, LILV_NS_RDF "value").getFloatValue()] =
                textOf (lilv, point, LILV_NS_RDFS "label");
        }

        ASSERT_EQ ((int) found.size(), names.size()) << parameterTable[index].id;
        for (int at = 0; at < names.size(); ++at)
            EXPECT_EQ (found[(float) at], names[at]) << parameterTable[index].id;
    }
}
