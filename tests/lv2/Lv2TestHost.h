#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/state/state.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// A small LV2 host on lilv, the library Linux hosts build on: it finds plug-ins where
// LV2_PATH says, instantiates them with the features a host gives, feeds their atom input
// with MIDI and parameter changes, reads what they report back, and saves and restores
// their state through LV2's state interface.
namespace Lv2TestHost
{
// URIs to numbers and back, for the plug-in and for lilv; any thread.
class UridMap
{
public:
    UridMap();

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid);

    LV2_URID_Map* getMap() noexcept { return &mapData; }
    LV2_URID_Unmap* getUnmap() noexcept { return &unmapData; }

private:
    std::mutex lock;
    std::map<std::string, LV2_URID> numbers;
    std::vector<std::unique_ptr<std::string>> uris; // stable addresses for unmap
    LV2_URID_Map mapData{};
    LV2_URID_Unmap unmapData{};
};

// Every bundle on LV2_PATH, read as a host reads them at start.
class World
{
public:
    World();
    ~World();
    World (const World&) = delete;
    World& operator= (const World&) = delete;

    // Null when no plug-in of that URI was found.
    const LilvPlugin* findPlugin (const std::string& uri) const;

    LilvWorld* get() const noexcept { return world; }
    UridMap urids;

private:
    LilvWorld* world;
};

struct MidiEvent
{
    uint32_t frame = 0;
    std::vector<uint8_t> bytes;
};

// A value a host sets through the atom input (patch:Set), in the parameter's own range.
struct ParameterChange
{
    std::string property; // the parameter's URI
    float value = 0.0f;
};

// One property of a plug-in's state as a host keeps it: key and type by URI, the bytes.
struct StateProperty
{
    std::string key;
    std::string type;
    std::string value;
    uint32_t flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
};

// One instance, instantiated, connected and activated; stereo output, as the instrument
// has it. The plug-in's library stays in the process until it ends (see keepLoaded in
// Lv2TestHost.cpp) unless `keepLibrary` is false: then lilv unloads it with the last
// instance, as a host that closes a session does.
class Instance
{
public:
    // The host announces `maximumBlockSize`; its output buffers have room for that or for
    // `outputFrames`, whichever is more (a careless host runs longer blocks than it said).
    Instance (World& world, const LilvPlugin& plugin, double sampleRate, int maximumBlockSize,
              int outputFrames = 0, bool keepLibrary = true);
    ~Instance();
    Instance (const Instance&) = delete;
    Instance& operator= (const Instance&) = delete;

    bool isReady() const noexcept { return instance != nullptr; }

    // One block: the events go in through the atom input, at their frames; with
    // `askForValues`, a request for every parameter's value (patch:Get) goes first.
    void run (int frames, const std::vector<MidiEvent>& midi,
              const std::vector<ParameterChange>& changes = {}, bool askForValues = false);

    const std::vector<float>& left() const noexcept { return outputs[0]; }
    const std::vector<float>& right() const noexcept { return outputs[1]; }

    // The values the plug-in reported (patch:Set on its atom output) in the last block, in
    // the order reported, by parameter URI.
    const std::vector<ParameterChange>& reportedValues() const noexcept { return reported; }

    // What every event the plug-in wrote on its atom output in the last block was, by URI:
    // its type, or for an object the object's type (patch:Set, state:StateChanged).
    const std::vector<std::string>& writtenEvents() const noexcept { return written; }

    // The host's "enabled" switch (lv2:enabled), on until set otherwise.
    void setEnabled (bool on) noexcept { enabled = on ? 1.0f : 0.0f; }

    // The host's value on an input control port found by its symbol, as a host keeps it:
    // the port's default until the host (or a restored state or preset) sets another.
    // Throws std::out_of_range for a symbol that names no such port.
    float getControl (const std::string& symbol) const;
    void setControl (const std::string& symbol, float value);

    // Through the plug-in's state interface; the caller frees the state (lilv_state_free).
    // The state keeps the input control ports' values as well, as lilv's hosts save them.
    LilvState* saveState();
    void restoreState (const LilvState& state);

    // The same, with the port values set in a chosen order around the state: after it, or
    // before it as Ardour 7 reopens a session (its ports, then lilv_state_restore without
    // port values).
    enum class PortValues
    {
        afterTheState,
        beforeTheState
    };
    void restoreState (const LilvState& state, PortValues order);

    // Straight through the plug-in's state interface, as a host that keeps the properties
    // itself: what the plug-in stores, and its answer to exactly these properties (a
    // property asked for and not given is missing). No interface: LV2_STATE_ERR_UNKNOWN.
    std::vector<StateProperty> storeProperties();
    LV2_State_Status restoreProperties (const std::vector<StateProperty>& properties);

    LilvInstance* get() const noexcept { return instance; }

private:
    void writeInput (const std::vector<MidiEvent>& midi, const std::vector<ParameterChange>& changes,
                     bool askForValues);
    void readOutput();
    static const void* portValue (const char* symbol, void* self, uint32_t* size, uint32_t* type);
    static void setPortValue (const char* symbol, void* self, const void* value, uint32_t size,
                              uint32_t type);

    World& world;
    const LilvPlugin& plugin;
    LilvInstance* instance = nullptr;
    int maximumBlockSize;

    struct Urids
    {
        LV2_URID atomFloat, atomInt, atomObject, atomSequence, atomUrid, midiEvent;
        LV2_URID patchSet, patchGet, patchProperty, patchValue;
        LV2_URID maxBlockLength, minBlockLength, sequenceSize, sampleRate;
    } urid;

    // What the host keeps for the plug-in's features, alive as long as the instance.
    std::array<int32_t, 3> blockLengths{};
    float sampleRateOption;
    std::array<LV2_Options_Option, 5> options{};
    std::array<LV2_Feature, 5> featureList{};
    std::array<const LV2_Feature*, 6> features{};

    std::array<std::vector<float>, 2> outputs;
    std::vector<uint64_t> atomInput, atomOutput; // 8-byte aligned, as atoms must be
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::vector<ParameterChange> reported;
    std::vector<std::string> written;

    // The other input control ports' values by symbol, at stable addresses.
    std::map<std::string, std::unique_ptr<float>> controls;
};
} // namespace Lv2TestHost
