#include "HostedPlugin.h"
#include "ParameterPorts.h"

#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/patch/patch.h>
#include <lv2/presets/presets.h>
#include <lv2/state/state.h>
#include <lv2/units/units.h>

#include <algorithm>
#include <map>

// The parameters as every LV2 host reads and writes them: one input control port each,
// in the unit the parameter reads in, read and written here through lilv's port API.
namespace
{
using Lv2TestHost::MidiEvent;
using Lv2TestHost::ParameterChange;

struct Node
{
    explicit Node (LilvNode* made) : node (made) {}
    ~Node() { lilv_node_free (node); }
    Node (const Node&) = delete;
    Node& operator= (const Node&) = delete;
    LilvNode* node;
};

struct Range
{
    float minimum = 0.0f, maximum = 0.0f, defaultValue = 0.0f;
};

const LilvPort* portOf (const HostedPlugin& host, const juce::String& symbol)
{
    const Node node (lilv_new_string (host.world.get(), symbol.toRawUTF8()));
    return lilv_plugin_get_port_by_symbol (host.plugin, node.node);
}

Range rangeOf (const HostedPlugin& host, const LilvPort* port)
{
    LilvNode *defaultValue = nullptr, *minimum = nullptr, *maximum = nullptr;
    lilv_port_get_range (host.plugin, port, &defaultValue, &minimum, &maximum);
    const Range range{minimum != nullptr ? lilv_node_as_float (minimum) : -1.0f,
                      maximum != nullptr ? lilv_node_as_float (maximum) : -1.0f,
                      defaultValue != nullptr ? lilv_node_as_float (defaultValue) : -1.0f};
    lilv_node_free (defaultValue);
    lilv_node_free (minimum);
    lilv_node_free (maximum);
    return range;
}

juce::String unitOf (const HostedPlugin& host, const LilvPort* port)
{
    const Node unit (lilv_new_uri (host.world.get(), LV2_UNITS__unit));
    auto* values = lilv_port_get_value (host.plugin, port, unit.node);
    const juce::String text = values != nullptr && lilv_nodes_size (values) == 1
                                  ? juce::String (lilv_node_as_uri (lilv_nodes_get_first (values)))
                                  : juce::String();
    lilv_nodes_free (values);
    return text;
}

bool hasProperty (const HostedPlugin& host, const LilvPort* port, const char* property)
{
    const Node node (lilv_new_uri (host.world.get(), property));
    return lilv_port_has_property (host.plugin, port, node.node);
}

std::map<float, juce::String> scalePointsOf (const HostedPlugin& host, const LilvPort* port)
{
    std::map<float, juce::String> points;
    auto* found = lilv_port_get_scale_points (host.plugin, port);

    LILV_FOREACH (scale_points, iterator, found)
    {
        const auto* point = lilv_scale_points_get (found, iterator);
        points[lilv_node_as_float (lilv_scale_point_get_value (point))] =
            lilv_node_as_string (lilv_scale_point_get_label (point));
    }

    lilv_scale_points_free (found);
    return points;
}

// Every parameter's value as the plug-in holds it after one more block (which reads the
// ports), in the parameter's own range. The block announces nothing on the output.
std::map<int, float> askForValues (Lv2TestHost::Instance& instance)
{
    instance.run (HostedPlugin::blockSize, {});
    EXPECT_TRUE (instance.reportedValues().empty());
    return heldValues (instance);
}

// A value in the parameter's own range as its port holds it.
float asPortValue (int index, float ownValue)
{
    return ParameterPorts::portValue (index, normaliseParameterValue (parameterTable[index].id, ownValue));
}

struct Render
{
    std::vector<float> left, right;
};

void renderBlocks (Lv2TestHost::Instance& instance, Render& render, int blocks,
                   const std::vector<MidiEvent>& firstEvents = {},
                   const std::vector<ParameterChange>& firstChanges = {})
{
    for (int block = 0; block < blocks; ++block)
    {
        instance.run (HostedPlugin::blockSize, block == 0 ? firstEvents : std::vector<MidiEvent>{},
                      block == 0 ? firstChanges : std::vector<ParameterChange>{});
        render.left.insert (render.left.end(), instance.left().begin(), instance.left().end());
        render.right.insert (render.right.end(), instance.right().begin(), instance.right().end());
    }
}

const juce::String unitsPrefix = "http://lv2plug.in/ns/extensions/units#";
} // namespace

// Each row of the parameter table is an input control port, in table order right after
// the fixed ports, under the row's id and name: a percentage from 0 to 100, a number in its
// unit, a switch toggled, a choice a whole number among its items' names.
TEST (Lv2Ports, EveryParameterIsAControlPortWithItsRangeUnitAndNames)
{
    HostedPlugin host;
    ASSERT_NE (host.plugin, nullptr);
    const auto* enabled = portOf (host, "enabled");
    ASSERT_NE (enabled, nullptr);
    const auto firstIndex = lilv_port_get_index (host.plugin, enabled) + 1;
    ASSERT_EQ (lilv_plugin_get_num_ports (host.plugin), firstIndex + (uint32_t) parameterCount);

    const Node controlClass (lilv_new_uri (host.world.get(), LV2_CORE__ControlPort));
    const Node inputClass (lilv_new_uri (host.world.get(), LV2_CORE__InputPort));

    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& row = parameterTable[index];
        SCOPED_TRACE (row.id);
        const auto* port = portOf (host, row.id);
        ASSERT_NE (port, nullptr);
        EXPECT_EQ (lilv_port_get_index (host.plugin, port), firstIndex + (uint32_t) index);
        EXPECT_TRUE (lilv_port_is_a (host.plugin, port, controlClass.node));
        EXPECT_TRUE (lilv_port_is_a (host.plugin, port, inputClass.node));
        const Node name (lilv_port_get_name (host.plugin, port));
        EXPECT_EQ (juce::String (lilv_node_as_string (name.node)), row.name);

        const auto range = rangeOf (host, port);
        const auto& meaning = parameterMeaning (index);

        switch (meaning.kind)
        {
            case ParameterKind::continuous:
                EXPECT_FALSE (hasProperty (host, port, LV2_CORE__toggled));
                EXPECT_FALSE (hasProperty (host, port, LV2_CORE__enumeration));
                if (meaning.text == ParameterMeaning::Text::percent)
                {
                    EXPECT_EQ (range.minimum, 0.0f);
                    EXPECT_EQ (range.maximum, 100.0f);
                    EXPECT_FLOAT_EQ (range.defaultValue, 100.0f * row.value);
                    EXPECT_EQ (unitOf (host, port), unitsPrefix + "pc");
                }
                else
                {
                    EXPECT_FLOAT_EQ (range.minimum, meaning.shown.at (0.0f));
                    EXPECT_FLOAT_EQ (range.maximum, meaning.shown.at (1.0f));
                    EXPECT_FLOAT_EQ (range.defaultValue, meaning.shown.at (row.value));
                }
                break;
            case ParameterKind::toggle:
                EXPECT_TRUE (hasProperty (host, port, LV2_CORE__toggled));
                EXPECT_EQ (range.minimum, 0.0f);
                EXPECT_EQ (range.maximum, 1.0f);
                EXPECT_EQ (range.defaultValue, row.value);
                EXPECT_EQ (unitOf (host, port), juce::String());
                break;
            case ParameterKind::choice:
            {
                EXPECT_TRUE (hasProperty (host, port, LV2_CORE__integer));
                EXPECT_TRUE (hasProperty (host, port, LV2_CORE__enumeration));
                EXPECT_EQ (range.minimum, 0.0f);
                EXPECT_EQ (range.maximum, row.maxValue);
                EXPECT_EQ (range.defaultValue, row.value);
                const auto points = scalePointsOf (host, port);
                ASSERT_EQ ((int) points.size(), (int) row.maxValue + 1);
                for (int item = 0; item <= (int) row.maxValue; ++item)
                    EXPECT_EQ (points.at ((float) item),
                               meaning.names[(size_t) std::min (item, meaning.numNames - 1)]);
                break;
            }
        }
    }

    // The numbers read as the window reads them.
    const std::map<juce::String, std::pair<Range, juce::String>> numbers = {
        {"sld_DelayTime", {{1.0f, 500.0f, 300.4f}, "ms"}},
        {"sld_WahRateSens", {{0.0f, 10.0f, 2.5f}, "hz"}},
        {"sld_PhaserRate", {{0.0f, 20.0f, 0.8f}, "hz"}},
        {"sld_Volume", {{0.0f, 100.0f, 100.0f}, "pc"}},
    };

    for (const auto& [symbol, expected] : numbers)
    {
        const auto* port = portOf (host, symbol);
        ASSERT_NE (port, nullptr) << symbol;
        const auto range = rangeOf (host, port);
        EXPECT_FLOAT_EQ (range.minimum, expected.first.minimum) << symbol;
        EXPECT_FLOAT_EQ (range.maximum, expected.first.maximum) << symbol;
        EXPECT_FLOAT_EQ (range.defaultValue, expected.first.defaultValue) << symbol;
        EXPECT_EQ (unitOf (host, port), unitsPrefix + expected.second) << symbol;
    }

    const std::map<float, juce::String> ampTypes = {
        {0.0f, "TWIN"}, {1.0f, "JCM"}, {2.0f, "AC"}, {3.0f, "RJC"}, {4.0f, "BASS"}};
    EXPECT_EQ (scalePointsOf (host, portOf (host, "cmb_AmpType")), ampTypes);
    const std::map<float, juce::String> wahTypes = {
        {0.0f, "LFO"}, {1.0f, "Dynamic"}, {2.0f, "Manual"}, {3.0f, "Manual"}};
    EXPECT_EQ (scalePointsOf (host, portOf (host, "cmb_WahType")), wahTypes);

    // A few of the description's lines as hosts read them: the numbers as the window
    // shows them, a choice's items by name.
    auto* bundlePath =
        lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_bundle_uri (host.plugin)), nullptr);
    const auto dsp =
        juce::File (bundlePath).getChildFile ("dsp.ttl").loadFileAsString().replace ("\r\n", "\n");
    lilv_free (bundlePath);
    EXPECT_TRUE (dsp.contains ("\t\tlv2:symbol \"sld_DelayTime\" ;\n"
                               "\t\tlv2:name \"Delay Time\" ;\n"
                               "\t\tlv2:default 300.4 ;\n"
                               "\t\tlv2:minimum 1.0 ;\n"
                               "\t\tlv2:maximum 500.0 ;\n"
                               "\t\tunits:unit units:ms ;\n"));
    EXPECT_TRUE (dsp.contains ("\t\tlv2:symbol \"sld_ReverbLevel\" ;\n"
                               "\t\tlv2:name \"Reverb Level\" ;\n"
                               "\t\tlv2:default 30.0 ;\n"
                               "\t\tlv2:minimum 0.0 ;\n"
                               "\t\tlv2:maximum 100.0 ;\n"
                               "\t\tunits:unit units:pc ;\n"));
    EXPECT_TRUE (dsp.contains ("\t\tlv2:symbol \"btn_AmpSwitch\" ;\n"
                               "\t\tlv2:name \"Amp On/Off\" ;\n"
                               "\t\tlv2:default 0.0 ;\n"
                               "\t\tlv2:minimum 0.0 ;\n"
                               "\t\tlv2:maximum 1.0 ;\n"
                               "\t\tlv2:portProperty lv2:toggled ;\n"));
    EXPECT_TRUE (dsp.contains ("\t\tlv2:symbol \"cmb_AmpType\" ;\n"
                               "\t\tlv2:name \"Amp Type\" ;\n"
                               "\t\tlv2:default 0.0 ;\n"
                               "\t\tlv2:minimum 0.0 ;\n"
                               "\t\tlv2:maximum 4.0 ;\n"
                               "\t\tlv2:portProperty lv2:integer , lv2:enumeration ;\n"
                               "\t\tlv2:scalePoint [\n"
                               "\t\t\trdfs:label \"TWIN\" ;\n"
                               "\t\t\trdf:value 0.0 ;\n"
                               "\t\t] , [\n"
                               "\t\t\trdfs:label \"JCM\" ;\n"));

    // A parameter is offered once: as a port, no longer as a patch property besides.
    auto* lilv = host.world.get();
    lilv_world_load_resource (lilv, lilv_plugin_get_uri (host.plugin));
    const Node writable (lilv_new_uri (lilv, LV2_PATCH__writable));
    auto* properties =
        lilv_world_find_nodes (lilv, lilv_plugin_get_uri (host.plugin), writable.node, nullptr);
    EXPECT_EQ (lilv_nodes_size (properties), 0u);
    lilv_nodes_free (properties);
}

// A host's value goes to and comes from the port as the plug-in holds the parameter: what
// the host was told, written back, sets the parameter to the value it had.
TEST (Lv2Ports, EveryValueOfAParameterSurvivesTheWayThroughItsPort)
{
    for (int index = 0; index < parameterCount; ++index)
    {
        const auto range = parameterRange (index);
        for (auto value = range.start; value <= range.end; value += range.interval)
        {
            const auto normalised = range.convertTo0to1 (value);
            const auto back =
                ParameterPorts::normalisedValue (index, ParameterPorts::portValue (index, normalised));
            ASSERT_EQ (range.snapToLegalValue (range.convertFrom0to1 (back)),
                       range.snapToLegalValue (range.convertFrom0to1 (normalised)))
                << parameterTable[index].id << " at " << value;
        }

        // Beyond the ends: the ends.
        EXPECT_EQ (ParameterPorts::normalisedValue (index, ParameterPorts::portValue (index, 0.0f) - 1000.0f),
                   0.0f);
        EXPECT_EQ (ParameterPorts::normalisedValue (index, ParameterPorts::portValue (index, 1.0f) + 1000.0f),
                   1.0f);
    }
}

// A host that writes a port sets the parameter, and the sound is what the same values set
// as patch properties give, to the bit.
TEST (Lv2Ports, WritingAPortReachesTheParameterAndTheSound)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    Lv2TestHost::Instance byProperties (host.world, *host.plugin, HostedPlugin::sampleRate,
                                        HostedPlugin::blockSize);
    Lv2TestHost::Instance untouched (host.world, *host.plugin, HostedPlugin::sampleRate,
                                     HostedPlugin::blockSize);
    ASSERT_TRUE (byProperties.isReady() && untouched.isReady());

    auto& byPorts = *host.instance;
    byPorts.setControl ("sld_DelayTime", 120.0f);
    byPorts.setControl ("sld_DelayLevel", 80.0f);
    byPorts.setControl ("btn_AmpSwitch", 1.0f);
    byPorts.setControl ("cmb_AmpType", 4.0f);
    byPorts.setControl ("sld_Overdrive", 80.0f);
    const std::vector<ParameterChange> sameValues = {
        {parameterUri (ParameterIndex::delayTime), 119.0f / 499.0f},
        {parameterUri (ParameterIndex::delayLevel), 0.8f},
        {parameterUri (ParameterIndex::ampSwitch), 1.0f},
        {parameterUri (ParameterIndex::ampType), 4.0f},
        {parameterUri (ParameterIndex::overdrive), 0.8f},
    };

    const std::vector<MidiEvent> notes = {{0, {0x90, 60, 110}}, {40, {0x90, 67, 100}}};
    Render fromPorts, fromProperties, unchanged;
    renderBlocks (byPorts, fromPorts, 60, notes);
    renderBlocks (byProperties, fromProperties, 60, notes, sameValues);
    renderBlocks (untouched, unchanged, 60, notes);

    EXPECT_TRUE (fromPorts.left == fromProperties.left && fromPorts.right == fromProperties.right);
    EXPECT_FALSE (fromPorts.left == unchanged.left);

    const auto values = askForValues (byPorts);
    EXPECT_FLOAT_EQ (values.at (ParameterIndex::delayTime), 0.238f); // 120 ms, to the parameter's step
    EXPECT_EQ (values.at (ParameterIndex::ampSwitch), 1.0f);
    EXPECT_EQ (values.at (ParameterIndex::ampType), 4.0f);
    EXPECT_FLOAT_EQ (values.at (ParameterIndex::overdrive), 0.8f);

    // Writing the port back to its value changes nothing; a new value is taken.
    byPorts.setControl ("cmb_AmpType", 2.0f);
    EXPECT_EQ (askForValues (byPorts).at (ParameterIndex::ampType), 2.0f);
}

// The plug-in's own changes (its MIDI controllers, a MIDI program change) stay while the
// host's ports keep their values: a port that did not move is no change of the host's. The
// ports stay the host's: the plug-in never writes them.
TEST (Lv2Ports, ThePlugInsOwnChangesStayWhileTheHostsPortsDoNotMove)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    auto& instance = *host.instance;
    instance.run (HostedPlugin::blockSize, {});

    const auto ampTypeBefore = instance.getControl ("cmb_AmpType");
    const auto delayTimeBefore = instance.getControl ("sld_DelayTime");

    // The amplifier on, to BASS, the delay to its shortest.
    instance.run (HostedPlugin::blockSize, {{0, {0xB0, 84, 127}}, {0, {0xB0, 85, 127}}, {0, {0xB0, 20, 0}}});
    for (int block = 0; block < 4; ++block)
        instance.run (HostedPlugin::blockSize, {});

    auto values = askForValues (instance);
    EXPECT_EQ (values.at (ParameterIndex::ampSwitch), 1.0f);
    EXPECT_EQ (values.at (ParameterIndex::ampType), 4.0f);
    EXPECT_EQ (values.at (ParameterIndex::delayTime), 0.0f);
    EXPECT_EQ (instance.getControl ("cmb_AmpType"), ampTypeBefore);
    EXPECT_EQ (instance.getControl ("sld_DelayTime"), delayTimeBefore);

    // The host moves one port: that one value changes, the others stay the controllers'.
    instance.setControl ("sld_DelayTime", 250.5f);
    values = askForValues (instance);
    EXPECT_FLOAT_EQ (values.at (ParameterIndex::delayTime), 0.5f);
    EXPECT_EQ (values.at (ParameterIndex::ampType), 4.0f);

    // A program chosen by MIDI stays too.
    velmora::test::TemporaryFolder folder ("velmora-lv2-reference-");
    const juce::File settings (folder.path.string());
    velmora::test::provideTuningCache (settings);
    VelmoraAudioProcessor reference (settings);
    reference.setCurrentProgram (3);

    instance.run (HostedPlugin::blockSize, {{0, {0xC0, 3}}});
    for (int block = 0; block < 4; ++block)
        instance.run (HostedPlugin::blockSize, {});
    values = askForValues (instance);
    for (int index = 0; index < parameterCount; ++index)
        EXPECT_EQ (values.at (index),
                   dynamic_cast<juce::RangedAudioParameter&> (*reference.getParameters()[index])
                       .convertFrom0to1 (reference.getParameters()[index]->getValue()))
            << parameterTable[index].id;
}

// A preset the host loads sets the host's ports to the program's values (what the host
// then shows, saves and automates from), and the plug-in holds the same values.
TEST (Lv2Ports, APresetSetsTheHostsPortsToWhatThePlugInPlays)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    auto& instance = *host.instance;
    instance.run (HostedPlugin::blockSize, {});

    auto* world = host.world.get();
    const Node presetClass (lilv_new_uri (world, LV2_PRESETS__Preset));
    auto* presets = lilv_plugin_get_related (host.plugin, presetClass.node);
    ASSERT_GT (lilv_nodes_size (presets), 1u);
    int checked = 0;

    LILV_FOREACH (nodes, iterator, presets)
    {
        const auto* preset = lilv_nodes_get (presets, iterator);
        lilv_world_load_resource (world, preset);
        auto* state = lilv_state_new_from_world (world, host.world.urids.getMap(), preset);
        ASSERT_NE (state, nullptr);
        EXPECT_EQ (lilv_state_get_num_properties (state), 1u);
        instance.restoreState (*state);
        lilv_state_free (state);

        const auto values = askForValues (instance);
        for (int index = 0; index < parameterCount; ++index)
            EXPECT_EQ (instance.getControl (parameterTable[index].id.toStdString()),
                       asPortValue (index, values.at (index)))
                << lilv_node_as_uri (preset) << ": " << parameterTable[index].id;
        ++checked;
    }

    lilv_nodes_free (presets);
    EXPECT_EQ (checked, 11);
}

// A session saved before the parameters had ports holds the state block alone: restored
// into a host whose ports start at their defaults, it keeps every value it saved.
TEST (Lv2Ports, AStateWithoutPortValuesKeepsItsValues)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());
    host.instance->run (HostedPlugin::blockSize, {},
                        {{parameterUri (ParameterIndex::ampType), 3.0f},
                         {parameterUri (ParameterIndex::reverbLevel), 0.75f},
                         {parameterUri (ParameterIndex::delayTime), 0.25f}});
    const auto saved = askForValues (*host.instance);

    auto* state = lilv_state_new_from_instance (host.plugin, host.instance->get(), host.world.urids.getMap(),
                                                nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                                LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
    ASSERT_NE (state, nullptr);

    Lv2TestHost::Instance restored (host.world, *host.plugin, HostedPlugin::sampleRate,
                                    HostedPlugin::blockSize);
    ASSERT_TRUE (restored.isReady());
    restored.restoreState (*state);
    lilv_state_free (state);

    EXPECT_EQ (askForValues (restored), saved);
    EXPECT_EQ (saved.at (ParameterIndex::ampType), 3.0f);
    EXPECT_EQ (restored.getControl ("cmb_AmpType"), 0.0f);
}

// What the plug-in writes on its atom output is what its description lets a host expect:
// MIDI only where the output port supports it, and a patch:Set only for a property the
// plug-in declares (it declares none: its parameters are control ports). Hosts log every
// other message as a fault (Ardour: "patch:Set for unknown property"). Through notes,
// controllers that move parameters, a MIDI program change, a host's own write and its
// request for patch properties, with the host's "enabled" switch on and off.
TEST (Lv2Ports, TheOutputCarriesNothingTheDescriptionDoesNotDeclare)
{
    for (const auto enabled : {true, false})
    {
        SCOPED_TRACE (enabled ? "enabled" : "disabled by the host");
        HostedPlugin host;
        ASSERT_TRUE (host.isReady());
        auto& instance = *host.instance;
        instance.setEnabled (enabled);

        auto* world = host.world.get();
        const Node midiEvent (lilv_new_uri (world, LV2_MIDI__MidiEvent));
        const Node writable (lilv_new_uri (world, LV2_PATCH__writable));
        const Node readable (lilv_new_uri (world, LV2_PATCH__readable));
        const auto* pluginUri = lilv_plugin_get_uri (host.plugin);
        auto* writables = lilv_world_find_nodes (world, pluginUri, writable.node, nullptr);
        auto* readables = lilv_world_find_nodes (world, pluginUri, readable.node, nullptr);
        const auto declaresProperties = lilv_nodes_size (writables) + lilv_nodes_size (readables) > 0;
        lilv_nodes_free (writables);
        lilv_nodes_free (readables);
        const auto outputTakesMidi =
            lilv_port_supports_event (host.plugin, portOf (host, "out"), midiEvent.node);
        EXPECT_FALSE (declaresProperties);

        std::vector<std::string> written;
        const auto run = [&] (const std::vector<MidiEvent>& midi,
                              const std::vector<ParameterChange>& changes = {}, bool askForValues = false)
        {
            instance.run (HostedPlugin::blockSize, midi, changes, askForValues);
            written.insert (written.end(), instance.writtenEvents().begin(), instance.writtenEvents().end());
        };

        run ({{0, {0x90, 60, 100}}, {10, {0xB0, 7, 90}}, {20, {0xB0, 81, 127}}, {30, {0xB0, 85, 64}}});
        run ({{0, {0xC0, 2}}, {100, {0x80, 60, 0}}});
        run ({}, {{parameterUri (ParameterIndex::reverbSize), 0.75f}});
        run ({}, {}, true);
        for (int block = 0; block < 4; ++block)
            run ({});

        const auto count = [&] (const char* type)
        { return std::count (written.begin(), written.end(), type); };
        EXPECT_TRUE (outputTakesMidi || count (LV2_MIDI__MidiEvent) == 0)
            << "MIDI on an output that declares none";
        EXPECT_TRUE (declaresProperties || count (LV2_PATCH__Set) == 0)
            << count (LV2_PATCH__Set) << " patch:Set of properties declared nowhere";
    }
}
