#include "HostedPlugin.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>

#include <cstdlib>
#include <filesystem>

// What an LV2 host reads about the plug-in before it loads its library: one instrument,
// "Velmora" by "Orvane", MIDI in through its atom input, one stereo output and no audio
// input. Its parameters' ports: Lv2PortTest.cpp.
namespace
{
struct Node
{
    explicit Node (LilvNode* made) : node (made) {}
    ~Node() { lilv_node_free (node); }
    LilvNode* node;
};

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
