/*
 * A small LV2 host for tests, built on lilv. UridMap numbers URIs for the plug-in and the host,
 * and World loads the installed bundles. Instance instantiates a plug-in with block-length and
 * sample-rate options, connects its audio, atom and control ports to its own buffers, and
 * activates it. Each run forges MIDI, patch:Get and patch:Set into the atom input, then reads the
 * events written to the atom output. State goes through lilv, using the portValue and setPortValue
 * callbacks for port values, or straight through the plug-in's state interface via PropertyStore.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/midi/midi.h>
#include <lv2/parameters/parameters.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

namespace Lv2TestHost
{
// The lambdas capture nothing, so they convert to the plain function pointers the C structs need.
// The handle carries this back to the object, so a UridMap must stay at one address while any
// plug-in holds these structs.
UridMap::UridMap()
{
    mapData.handle = this;
    mapData.map = [] (LV2_URID_Map_Handle self, const char* uri)
    { return static_cast<UridMap*> (self)->map (uri); };
    unmapData.handle = this;
    unmapData.unmap = [] (LV2_URID_Unmap_Handle self, LV2_URID urid)
    { return static_cast<UridMap*> (self)->unmap (urid); };
}

LV2_URID UridMap::map (const char* uri)
{
    const std::lock_guard<std::mutex> locked (lock);
    // URIDs start at 1 because 0 means no URID. The first new URI gets 1 and the second gets 2,
    // since uris.size() grows only on insertion. A URI seen before returns its existing number.
    const auto [entry, added] = numbers.emplace (uri, (LV2_URID) (uris.size() + 1));

    // Pushing only when added keeps uris[n - 1] as the URI numbered n, which unmap relies on.
    if (added)
        uris.push_back (std::make_unique<std::string> (uri));

    return entry->second;
}

const char* UridMap::unmap (LV2_URID urid)
{
    const std::lock_guard<std::mutex> locked (lock);
    // Zero or any number never handed out gives nullptr. The returned pointer stays valid after
    // later map calls: vector growth moves the unique_ptrs, not the strings they own.
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}

//==============================================================================
World::World() : world (lilv_world_new())
{
    // Loads every bundle on lilv's search path once, so findPlugin only looks up what is already
    // loaded.
    lilv_world_load_all (world);
}

World::~World()
{
    lilv_world_free (world);
}

// The plug-in belongs to the world and lives as long as it. The temporary URI node is freed before
// returning.
const LilvPlugin* World::findPlugin (const std::string& uri) const
{
    auto* node = lilv_new_uri (world, uri.c_str());
    const auto* plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), node);
    lilv_node_free (node);
    return plugin;
}

//==============================================================================
namespace
{
/** Keeps the plug-in's library in the process until it ends, however often lilv loads
    and unloads it. The library has thread-local storage of its own; once lilv's last
    instance is freed, lilv unloads it, and LeakSanitizer's final scan then walks the
    threads' dynamic-TLS records, one of which still names the unloaded library's slot:
    on some processors that slot's bounds read as garbage and the scan itself crashes
    (a fault of the sanitizer's bookkeeping, not a leak). A host that keeps what it
    loaded has nothing stale to scan. */
void keepLoaded (const LilvPlugin& plugin)
{
    // A plug-in with no library URI is left alone.
    const auto* library = lilv_node_as_uri (lilv_plugin_get_library_uri (&plugin));
    if (library == nullptr)
        return;

    if (auto* path = lilv_file_uri_parse (library, nullptr))
    {
        // Opening the library before lilv does, with RTLD_NODELETE, pins it in the process. The
        // dlclose only drops this reference.
        if (auto* handle = ::dlopen (path, RTLD_NOW | RTLD_NODELETE))
            ::dlclose (handle); // stays: RTLD_NODELETE
        lilv_free (path);
    }
}

// Each atom buffer holds 64 KiB, and the same number is announced to the plug-in as the sequence
// size.
constexpr size_t atomBufferBytes = 65536;
// All bits set, a value no real port index takes, marks a symbol the plug-in lacks.
constexpr uint32_t noPort = ~0u;

uint32_t portIndex (LilvWorld* world, const LilvPlugin& plugin, const char* symbol)
{
    auto* node = lilv_new_string (world, symbol);
    const auto* port = lilv_plugin_get_port_by_symbol (&plugin, node);
    lilv_node_free (node);
    return port != nullptr ? lilv_port_get_index (&plugin, port) : noPort;
}
} // namespace

// The options and features point at members of this object, which is why copying is deleted. The
// URIDs are mapped first because the options name them.
Instance::Instance (World& hostWorld, const LilvPlugin& hostedPlugin, double sampleRate, int maximumBlock,
                    int outputFrames, bool keepLibrary)
    : world (hostWorld), plugin (hostedPlugin), maximumBlockSize (maximumBlock),
      sampleRateOption ((float) sampleRate)
{
    auto& urids = world.urids;
    urid = {urids.map (LV2_ATOM__Float),
            urids.map (LV2_ATOM__Int),
            urids.map (LV2_ATOM__Object),
            urids.map (LV2_ATOM__Sequence),
            urids.map (LV2_ATOM__URID),
            urids.map (LV2_MIDI__MidiEvent),
            urids.map (LV2_PATCH__Set),
            urids.map (LV2_PATCH__Get),
            urids.map (LV2_PATCH__property),
            urids.map (LV2_PATCH__value),
            urids.map (LV2_BUF_SIZE__maxBlockLength),
            urids.map (LV2_BUF_SIZE__minBlockLength),
            urids.map (LV2_BUF_SIZE__sequenceSize),
            urids.map (LV2_PARAMETERS__sampleRate)};

    // Minimum, maximum and sequence size as the plug-in reads them. For example, a maximumBlock of
    // 512 announces blocks of 1 to 512 frames and 65536-byte sequences.
    blockLengths = {maximumBlockSize, 1, (int32_t) atomBufferBytes};
    // The all-zero last entry ends the option list.
    options = {{
        {LV2_OPTIONS_INSTANCE, 0, urid.maxBlockLength, sizeof (int32_t), urid.atomInt, &blockLengths[0]},
        {LV2_OPTIONS_INSTANCE, 0, urid.minBlockLength, sizeof (int32_t), urid.atomInt, &blockLengths[1]},
        {LV2_OPTIONS_INSTANCE, 0, urid.sequenceSize, sizeof (int32_t), urid.atomInt, &blockLengths[2]},
        {LV2_OPTIONS_INSTANCE, 0, urid.sampleRate, sizeof (float), urid.atomFloat, &sampleRateOption},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    }};
    // Both block-length features carry no data: their presence is the whole message.
    featureList = {{
        {LV2_URID__map, urids.getMap()},
        {LV2_URID__unmap, urids.getUnmap()},
        {LV2_OPTIONS__options, options.data()},
        {LV2_BUF_SIZE__boundedBlockLength, nullptr},
        {LV2_BUF_SIZE__fixedBlockLength, nullptr},
    }};
    // features has one slot more than featureList, and that last slot is set to nullptr to end the
    // list.
    for (size_t index = 0; index < featureList.size(); ++index)
        features[index] = &featureList[index];
    features.back() = nullptr;

    for (auto& output : outputs)
        output.assign ((size_t) std::max (maximumBlockSize, outputFrames), 0.0f);
    // 65536 / 8 gives 8192 words, keeping the atom buffers 8-byte aligned.
    atomInput.assign (atomBufferBytes / sizeof (uint64_t), 0);
    atomOutput.assign (atomBufferBytes / sizeof (uint64_t), 0);

    // The library is pinned before lilv loads it, so lilv's later unload leaves it mapped.
    if (keepLibrary)
        keepLoaded (plugin);
    // On failure instance stays null, and isReady reports false.
    instance = lilv_plugin_instantiate (&plugin, sampleRate, features.data());
    if (instance == nullptr)
        return;

    auto* lilv = world.get();
    const std::pair<const char*, void*> ports[] = {
        {"audio_out_1", outputs[0].data()},
        {"audio_out_2", outputs[1].data()},
        {"in", atomInput.data()},
        {"out", atomOutput.data()},
        {"latency", &latency},
        {"freeWheeling", &freeWheeling},
        {"enabled", &enabled},
    };

    // The seven listed ports are required. Each gets a buffer or member of this object that stays
    // in place while the instance lives.
    for (const auto& [symbol, data] : ports)
    {
        const auto index = portIndex (lilv, plugin, symbol);

        // A port the instrument should have and has not: no instance to test.
        if (index == noPort)
        {
            // Freeing the instance here leaves isReady false, and the destructor then skips the
            // deactivation.
            lilv_instance_free (instance);
            instance = nullptr;
            return;
        }

        lilv_instance_connect_port (instance, index, data);
    }

    // Every other input control port holds its default, as a host starts it.
    auto* controlClass = lilv_new_uri (lilv, LILV_URI_CONTROL_PORT);
    auto* inputClass = lilv_new_uri (lilv, LILV_URI_INPUT_PORT);

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (&plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (&plugin, index);
        const std::string symbol = lilv_node_as_string (lilv_port_get_symbol (&plugin, port));

        // Skips output and non-control ports, latency among them, and the two switches already
        // connected above.
        if (!lilv_port_is_a (&plugin, port, controlClass) || !lilv_port_is_a (&plugin, port, inputClass) ||
            symbol == "freeWheeling" || symbol == "enabled")
            continue;

        LilvNode* defaultValue = nullptr;
        lilv_port_get_range (&plugin, port, &defaultValue, nullptr, nullptr);
        // Each value sits behind its own unique_ptr, so the address given to the plug-in survives
        // later insertions.
        auto& value = controls[symbol];
        // A port without a default starts at 0.
        value = std::make_unique<float> (defaultValue != nullptr ? lilv_node_as_float (defaultValue) : 0.0f);
        lilv_node_free (defaultValue);
        lilv_instance_connect_port (instance, index, value.get());
    }

    lilv_node_free (controlClass);
    lilv_node_free (inputClass);

    // Activation comes only after every port is connected.
    lilv_instance_activate (instance);
}

Instance::~Instance()
{
    if (instance != nullptr)
    {
        // Deactivation is paired with the activation at the end of a successful constructor.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

void Instance::run (int frames, const std::vector<MidiEvent>& midi,
                    const std::vector<ParameterChange>& changes, bool askForValues)
{
    writeInput (midi, changes, askForValues);

    // The output's size tells the plug-in how much room it has.
    auto* output = reinterpret_cast<LV2_Atom_Sequence*> (atomOutput.data());
    // Type 0 marks the buffer as unwritten. If the plug-in writes nothing, readOutput finds no
    // sequence and reports nothing. The size given is 65536 - 8 = 65528 bytes of room.
    output->atom.type = 0;
    output->atom.size = (uint32_t) (atomBufferBytes - sizeof (LV2_Atom));

    lilv_instance_run (instance, (uint32_t) frames);
    readOutput();
}

void Instance::writeInput (const std::vector<MidiEvent>& midi, const std::vector<ParameterChange>& changes,
                           bool askForValues)
{
    LV2_Atom_Forge forge;
    lv2_atom_forge_init (&forge, world.urids.getMap());
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (atomInput.data()), atomBufferBytes);

    LV2_Atom_Forge_Frame sequence;
    // Unit 0 gives event times in frames.
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    // The request goes first, at frame 0. It is an object with no properties, so it names no
    // single parameter.
    if (askForValues)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urid.patchGet);
        lv2_atom_forge_pop (&forge, &object);
    }

    for (const auto& change : changes)
    {
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_frame_time (&forge, 0);
        lv2_atom_forge_object (&forge, &object, 0, urid.patchSet);
        lv2_atom_forge_key (&forge, urid.patchProperty);
        // A parameter URI the map has not seen is numbered here.
        lv2_atom_forge_urid (&forge, world.urids.map (change.property.c_str()));
        lv2_atom_forge_key (&forge, urid.patchValue);
        lv2_atom_forge_float (&forge, change.value);
        lv2_atom_forge_pop (&forge, &object);
    }

    // Events are written in the given order, so callers give MIDI with frames that never decrease,
    // as an atom sequence needs.
    for (const auto& event : midi)
    {
        lv2_atom_forge_frame_time (&forge, event.frame);
        lv2_atom_forge_atom (&forge, (uint32_t) event.bytes.size(), urid.midiEvent);
        lv2_atom_forge_write (&forge, event.bytes.data(), (uint32_t) event.bytes.size());
    }

    // Popping the outer frame fixes the sequence's final size.
    lv2_atom_forge_pop (&forge, &sequence);
}

void Instance::readOutput()
{
    // Both lists hold only the last block's events.
    reported.clear();
    written.clear();
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (atomOutput.data());

    if (sequence->atom.type != urid.atomSequence)
        return;

    LV2_ATOM_SEQUENCE_FOREACH (sequence, event)
    {
        // For an object the object's type is recorded, otherwise the atom type. A type the map
        // cannot name is recorded as an empty string.
        const auto type = event->body.type == urid.atomObject
                              ? reinterpret_cast<const LV2_Atom_Object*> (&event->body)->body.otype
                              : event->body.type;
        const auto* typeUri = world.urids.unmap (type);
        written.push_back (typeUri != nullptr ? typeUri : "");

        if (event->body.type != urid.atomObject)
            continue;

        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != urid.patchSet)
            continue;

        const LV2_Atom* property = nullptr;
        const LV2_Atom* value = nullptr;
        lv2_atom_object_get (object, urid.patchProperty, &property, urid.patchValue, &value, 0);

        // Only a patch:Set with a URID property and a float value is reported. A value of any
        // other type, such as an int, is skipped.
        if (property != nullptr && property->type == urid.atomUrid && value != nullptr &&
            value->type == urid.atomFloat)
            if (const auto* uri = world.urids.unmap (reinterpret_cast<const LV2_Atom_URID*> (property)->body))
                reported.push_back ({uri, reinterpret_cast<const LV2_Atom_Float*> (value)->body});
    }
}

LilvState* Instance::saveState()
{
    // The null directories mean no files are saved with the state. Port values come from
    // portValue, with this as its user data.
    return lilv_state_new_from_instance (&plugin, instance, world.urids.getMap(), nullptr, nullptr, nullptr,
                                         nullptr, portValue, this, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE,
                                         features.data());
}

void Instance::restoreState (const LilvState& state)
{
    // Port values are applied through setPortValue as part of the restore.
    lilv_state_restore (&state, instance, setPortValue, this, 0, features.data());
}

void Instance::restoreState (const LilvState& state, PortValues order)
{
    // The order decides which wins when the state itself also sets a control: whatever is applied
    // last.
    if (order == PortValues::beforeTheState)
        lilv_state_emit_port_values (&state, setPortValue, this);

    lilv_state_restore (&state, instance, nullptr, nullptr, 0, features.data());

    if (order == PortValues::afterTheState)
        lilv_state_emit_port_values (&state, setPortValue, this);
}

namespace
{
// The handle given to the state callbacks. Keys and types are held as URIs rather than numbers.
struct PropertyStore
{
    UridMap& urids;
    std::vector<StateProperty> properties;
};

LV2_State_Status storeProperty (LV2_State_Handle handle, uint32_t key, const void* value, size_t size,
                                uint32_t type, uint32_t flags)
{
    // Both the key and the type must be numbers this map gave out; otherwise the property is
    // refused.
    auto& store = *static_cast<PropertyStore*> (handle);
    const auto* keyUri = store.urids.unmap (key);
    const auto* typeUri = store.urids.unmap (type);
    if (keyUri == nullptr || typeUri == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    store.properties.push_back (
        {keyUri, typeUri, std::string (static_cast<const char*> (value), size), flags});
    return LV2_STATE_SUCCESS;
}

const void* retrieveProperty (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type,
                              uint32_t* flags)
{
    auto& store = *static_cast<PropertyStore*> (handle);
    const auto* keyUri = store.urids.unmap (key);

    // Linear search, where the first property with a matching key wins. The returned pointer
    // points into the store, which lives for the whole restore call.
    for (const auto& property : store.properties)
    {
        if (keyUri != nullptr && property.key == keyUri)
        {
            *size = property.value.size();
            *type = store.urids.map (property.type.c_str());
            *flags = property.flags;
            return property.value.data();
        }
    }

    // A key not in the list comes back as null, so the plug-in finds the property missing.
    return nullptr;
}
} // namespace

std::vector<StateProperty> Instance::storeProperties()
{
    const auto* state = static_cast<const LV2_State_Interface*> (
        lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    PropertyStore store{world.urids, {}};

    // With no state interface, or when saving fails, the properties returned are only those stored
    // so far, or none.
    if (state != nullptr)
        (void) state->save (lilv_instance_get_handle (instance), storeProperty, &store,
                            LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, features.data());

    return store.properties;
}

LV2_State_Status Instance::restoreProperties (const std::vector<StateProperty>& properties)
{
    const auto* state = static_cast<const LV2_State_Interface*> (
        lilv_instance_get_extension_data (instance, LV2_STATE__interface));
    if (state == nullptr)
        return LV2_STATE_ERR_UNKNOWN;

    // The properties are copied into the store so retrieveProperty can serve them for this one
    // call.
    PropertyStore store{world.urids, properties};
    return state->restore (lilv_instance_get_handle (instance), retrieveProperty, &store, 0, features.data());
}

float Instance::getControl (const std::string& symbol) const
{
    return *controls.at (symbol);
}

// The plug-in reads this value through its connected pointer, so a change takes effect at the next
// run.
void Instance::setControl (const std::string& symbol, float value)
{
    *controls.at (symbol) = value;
}

// The host keeps the values of the plug-in's input control ports.
const void* Instance::portValue (const char* symbol, void* self, uint32_t* size, uint32_t* type)
{
    // Every value is a 4-byte float atom. The two switches come from their members, and the other
    // input controls come from controls.
    auto& host = *static_cast<Instance*> (self);
    *size = sizeof (float);
    *type = host.urid.atomFloat;

    if (std::strcmp (symbol, "freeWheeling") == 0)
        return &host.freeWheeling;
    if (std::strcmp (symbol, "enabled") == 0)
        return &host.enabled;
    if (const auto control = host.controls.find (symbol); control != host.controls.end())
        return control->second.get();

    *size = 0;
    *type = 0;
    // A symbol with neither a switch nor a stored value gives size 0, type 0 and no data.
    return nullptr;
}

void Instance::setPortValue (const char* symbol, void* self, const void* value, uint32_t size, uint32_t type)
{
    auto& host = *static_cast<Instance*> (self);

    // Anything other than a 4-byte float is ignored.
    if (size != sizeof (float) || type != host.urid.atomFloat)
        return;

    // memcpy copies the bytes without relying on how value is aligned. The switches are not in
    // controls, so at most one branch writes.
    if (std::strcmp (symbol, "freeWheeling") == 0)
        std::memcpy (&host.freeWheeling, value, sizeof (float));
    if (std::strcmp (symbol, "enabled") == 0)
        std::memcpy (&host.enabled, value, sizeof (float));
    if (const auto control = host.controls.find (symbol); control != host.controls.end())
        std::memcpy (control->second.get(), value, sizeof (float));
}
} // namespace Lv2TestHost
