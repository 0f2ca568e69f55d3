#pragma once

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ibstream.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// The few host-side objects a VST3 host hands a plug-in, written against the SDK's
// interfaces alone, so that the test hosts the bundle without the framework's own VST3
// hosting (which would otherwise have to be compiled into the shipped binaries too).
// Each object lives on the test's stack and outlives the plug-in's use of it, so reference
// counting is a formality.
// The SDK's interfaces have no virtual destructors by design (objects end through
// release()); the warning about that is for classes deleted through a base pointer,
// which these never are.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

namespace Vst3TestHost
{
inline bool sameId (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// The text form hosts show of a class ID: the sixteen bytes in hexadecimal, in the
// order INLINE_UID lays them out on this platform.
inline std::string idText (const Steinberg::TUID id)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string text;

    for (int i = 0; i < 16; ++i)
    {
        const auto byte = static_cast<unsigned char> (id[i]);
        text += digits[byte >> 4];
        text += digits[byte & 15];
    }

    return text;
}

// A UTF-16 name from the SDK as plain ASCII text (the instrument's names are ASCII).
inline std::string asciiText (const Steinberg::Vst::TChar* text)
{
    std::string result;

    for (int i = 0; i < 128 && text[i] != 0; ++i)
        result += static_cast<char> (text[i]);

    return result;
}

template<class Interface>
class StackObject : public Interface
{
public:
    Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
    Steinberg::uint32 PLUGIN_API release() override { return 1; }

protected:
    Steinberg::tresult answer (const Steinberg::TUID asked, const Steinberg::TUID own, void** object)
    {
        if (sameId (asked, own) || sameId (asked, Steinberg::FUnknown_iid))
        {
            *object = static_cast<Interface*> (this);
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }
};

class HostApplication : public StackObject<Steinberg::Vst::IHostApplication>
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return answer (iid, Steinberg::Vst::IHostApplication_iid, object);
    }

    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override
    {
        std::fill (name, name + 128, 0);
        std::copy (applicationName.begin(),
                   applicationName.begin() + (std::ptrdiff_t) std::min<size_t> (applicationName.size(), 127),
                   name);
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID, Steinberg::TUID, void** object) override
    {
        *object = nullptr;
        return Steinberg::kResultFalse;
    }

    // The name the plug-in reads (some plug-ins, this one too, suit a host they know).
    std::string applicationName = "Load test";
};

class EventList : public StackObject<Steinberg::Vst::IEventList>
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return answer (iid, Steinberg::Vst::IEventList_iid, object);
    }

    Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }

    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event) override
    {
        if (index < 0 || index >= getEventCount())
            return Steinberg::kInvalidArgument;

        event = events[(size_t) index];
        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& event) override
    {
        events.push_back (event);
        return Steinberg::kResultOk;
    }

    void addNoteOn (int pitch, float velocity)
    {
        Steinberg::Vst::Event event{};
        event.type = Steinberg::Vst::Event::kNoteOnEvent;
        event.noteOn.pitch = (Steinberg::int16) pitch;
        event.noteOn.velocity = velocity;
        event.noteOn.noteId = -1;
        events.push_back (event);
    }

    // VST3 has no event of its own for a MIDI program change: a host passes it on in the
    // form the SDK names for MIDI the plug-in sends out.
    void addProgramChange (int program, int channel = 0)
    {
        Steinberg::Vst::Event event{};
        event.type = Steinberg::Vst::Event::kLegacyMIDICCOutEvent;
        event.midiCCOut.controlNumber = Steinberg::Vst::kCtrlProgramChange;
        event.midiCCOut.channel = (Steinberg::int8) channel;
        event.midiCCOut.value = (Steinberg::int8) program;
        events.push_back (event);
    }

    std::vector<Steinberg::Vst::Event> events;
};

class MemoryStream : public StackObject<Steinberg::IBStream>
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return answer (iid, Steinberg::IBStream_iid, object);
    }

    Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 count, Steinberg::int32* done) override
    {
        const auto available = std::min<size_t> ((size_t) std::max (count, 0), bytes.size() - position);

        if (available > 0) // an empty stream has no data pointer at all
            std::memcpy (buffer, bytes.data() + position, available);
        position += available;

        if (done != nullptr)
            *done = (Steinberg::int32) available;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 count,
                                         Steinberg::int32* done) override
    {
        if (count < 0)
            return Steinberg::kInvalidArgument;

        const auto* source = static_cast<const char*> (buffer);
        bytes.resize (std::max (bytes.size(), position + (size_t) count));
        std::memcpy (bytes.data() + position, source, (size_t) count);
        position += (size_t) count;

        if (done != nullptr)
            *done = count;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API seek (Steinberg::int64 offset, Steinberg::int32 mode,
                                        Steinberg::int64* result) override
    {
        const auto base = mode == kIBSeekSet   ? 0
                          : mode == kIBSeekCur ? (Steinberg::int64) position
                                               : (Steinberg::int64) bytes.size();
        const auto target = base + offset;

        if (target < 0 || target > (Steinberg::int64) bytes.size())
            return Steinberg::kInvalidArgument;

        position = (size_t) target;

        if (result != nullptr)
            *result = target;

        return Steinberg::kResultOk;
    }

    Steinberg::tresult PLUGIN_API tell (Steinberg::int64* result) override
    {
        if (result != nullptr)
            *result = (Steinberg::int64) position;

        return Steinberg::kResultOk;
    }

    void rewind() { position = 0; }

    std::vector<char> bytes;
    size_t position = 0;
};

// One parameter's points within a block.
class ParameterQueue : public StackObject<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ParameterQueue (Steinberg::Vst::ParamID parameter = 0) : id (parameter) {}

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return answer (iid, Steinberg::Vst::IParamValueQueue_iid, object);
    }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }

    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset,
                                            Steinberg::Vst::ParamValue& value) override
    {
        if (index < 0 || index >= getPointCount())
            return Steinberg::kInvalidArgument;

        offset = points[(size_t) index].first;
        value = points[(size_t) index].second;
        return Steinberg::kResultTrue;
    }

    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, Steinberg::Vst::ParamValue value,
                                            Steinberg::int32& index) override
    {
        index = getPointCount();
        points.emplace_back (offset, value);
        return Steinberg::kResultTrue;
    }

    Steinberg::Vst::ParamID id;
    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
};

// The parameter changes of one block: what the host sends in, or what the plug-in hands
// back. Room for every queue is made before a block, so that the plug-in's additions
// never move a queue it holds.
class ParameterChanges : public StackObject<Steinberg::Vst::IParameterChanges>
{
public:
    ParameterChanges() { queues.reserve (capacity); }

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return answer (iid, Steinberg::Vst::IParameterChanges_iid, object);
    }

    Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[(size_t) index] : nullptr;
    }

    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id,
                                                                   Steinberg::int32& index) override
    {
        for (size_t i = 0; i < queues.size(); ++i)
        {
            if (queues[i].id == id)
            {
                index = (Steinberg::int32) i;
                return &queues[i];
            }
        }

        if (queues.size() == capacity)
            return nullptr;

        index = getParameterCount();
        queues.emplace_back (id);
        return &queues.back();
    }

    void clear() { queues.clear(); }

    static constexpr size_t capacity = 4096;
    std::vector<ParameterQueue> queues;
};

// The host's stereo output bus for blocks of up to `size` samples.
struct StereoOutput
{
    explicit StereoOutput (int size) : left ((size_t) size), right ((size_t) size)
    {
        bus.numChannels = 2;
        bus.channelBuffers32 = channels;
    }

    StereoOutput (const StereoOutput&) = delete;
    StereoOutput& operator= (const StereoOutput&) = delete;

    std::vector<float> left, right;
    float* channels[2] = {left.data(), right.data()};
    Steinberg::Vst::AudioBusBuffers bus{};
};

// One real-time block of 32-bit samples into one output bus, as a host hands it over.
inline Steinberg::Vst::ProcessData realtimeBlock (Steinberg::Vst::AudioBusBuffers& outputs, int numSamples,
                                                  Steinberg::Vst::IEventList* events)
{
    Steinberg::Vst::ProcessData data{};
    data.processMode = Steinberg::Vst::kRealtime;
    data.symbolicSampleSize = Steinberg::Vst::kSample32;
    data.numSamples = numSamples;
    data.numOutputs = 1;
    data.outputs = &outputs;
    data.inputEvents = events;
    return data;
}
} // namespace Vst3TestHost

#pragma GCC diagnostic pop
