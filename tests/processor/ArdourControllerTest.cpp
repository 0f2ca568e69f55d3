#include "ParameterTable.h"
#include "StateBlockValues.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

// MIDI controllers in Ardour 7, whose VST3 host (libs/ardour/vst3_plugin.cc) is modelled
// here as it treats a plug-in's parameters:
// - VST3PI keeps a copy of every value (its "shadow data"); the automation controls that
//   Ardour shows, automates and saves in the session (PluginInsert::PluginControl) are a
//   second copy, which follows the plug-in only through Plugin::parameter_changed_externally.
// - A MIDI controller it plays goes through the plug-in's controller mapping
//   (VST3PI::midi_controller); VST3PI::set_parameter_by_id sends the answer's parameter
//   to the processor and updates the shadow copy only.
// - After process() it reads the output parameter changes into the shadow copy only.
// - VST3PI::performEdit updates the shadow copy, queues the value for the processor's
//   next cycle (VST3Plugin::parameter_change_handler writes its parameter queue, which
//   connect_and_run empties before the MIDI of the cycle) and, through
//   parameter_changed_externally, the automation control
//   (PluginControl::catch_up_with_external_value).
// - restartComponent with kParamValuesChanged (VST3PI::update_shadow_data) does the same
//   for each value of the controller that differs from the shadow copy.
// Everything else of Ardour (its window, the stand-in parameters it hides) plays no part.
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

constexpr int blockSize = 64;

// The SDK's interfaces have no virtual destructors by design; this object lives on the
// test's stack and is never deleted through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

class ArdourHost : public Vst3TestHost::StackObject<IComponentHandler>
{
public:
    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answer (iid, IComponentHandler_iid, object);
    }

    tresult PLUGIN_API beginEdit (ParamID) override
    {
        return called ([] {});
    }
    tresult PLUGIN_API endEdit (ParamID) override
    {
        return called ([] {});
    }

    tresult PLUGIN_API performEdit (ParamID id, ParamValue value) override
    {
        return called (
            [&]
            {
                if (own.count (id) == 0)
                    return;
                shadow[id] = value;
                queued.emplace_back (id, value);
                controls[id] = value;
                ++edits[id];
            });
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        return called (
            [&]
            {
                if ((flags & kParamValuesChanged) == 0 || controller == nullptr)
                    return;
                for (auto id : own)
                {
                    const auto value = controller->getParamNormalized (id);
                    if (value != shadow[id])
                    {
                        shadow[id] = value;
                        queued.emplace_back (id, value);
                        controls[id] = value;
                    }
                }
            });
    }

    // The plug-in's parameters as Ardour lists them, with their values at the start.
    void adopt (IEditController& plugInController, const std::vector<ParamID>& ids)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        controller = &plugInController;
        for (auto id : ids)
        {
            own.insert (id);
            shadow[id] = controls[id] = plugInController.getParamNormalized (id);
        }
    }

    // One cycle of its process thread: the queued values, then each controller of the
    // cycle as the mapping says, the block, and the output changes read back.
    void cycle (Vst3TestHost::HostedInstrument& instrument, IMidiMapping& mapping,
                const std::vector<std::pair<int, int>>& controllers, bool emptyQueue = true)
    {
        Vst3TestHost::ParameterChanges in, out;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            processThread = std::this_thread::get_id();

            if (emptyQueue)
            {
                for (const auto& [id, value] : queued)
                    addPoint (in, id, 0, value);
                queued.clear();
            }
        }

        int offset = 1;
        for (const auto& [number, value] : controllers)
        {
            ParamID id{};
            if (mapping.getMidiControllerAssignment (0, 0, (CtrlNumber) number, id) != kResultTrue)
                continue;
            const auto normalised = value / 127.0;
            addPoint (in, id, offset++, normalised);
            const std::lock_guard<std::mutex> lock (mutex);
            if (own.count (id) != 0)
                shadow[id] = normalised;
        }

        Vst3TestHost::StereoOutput output (blockSize);
        Vst3TestHost::EventList none;
        auto data = Vst3TestHost::realtimeBlock (output.bus, blockSize, &none);
        data.inputParameterChanges = &in;
        data.outputParameterChanges = &out;
        EXPECT_EQ (instrument.processor->process (data), kResultOk);

        const std::lock_guard<std::mutex> lock (mutex);
        for (auto& queue : out.queues)
            if (own.count (queue.id) != 0 && !queue.points.empty())
                shadow[queue.id] = queue.points.back().second;
    }

    // Waits (for the plug-in's message thread) until the parameter's control holds the
    // value; false when it never comes.
    bool controlReaches (ParamID id, double value)
    {
        std::unique_lock<std::mutex> lock (mutex);
        return changed.wait_for (lock, std::chrono::seconds (20),
                                 [&] { return std::abs (controls[id] - value) < 1.0e-6; });
    }

    double control (ParamID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return controls[id];
    }

    double shadowValue (ParamID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return shadow[id];
    }

    bool anyQueued()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return !queued.empty();
    }

    int editsOf (ParamID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return edits[id];
    }

    std::atomic<int> callsFromProcessThread{0};
    std::atomic<int> overlappingCalls{0};

private:
    static void addPoint (Vst3TestHost::ParameterChanges& changes, ParamID id, int32 offset, double value)
    {
        int32 index = 0;
        if (auto* queue = changes.addParameterData (id, index))
            (void) queue->addPoint (offset, value, index);
    }

    template<class Action>
    tresult called (Action&& action)
    {
        if (inCall.exchange (true))
            ++overlappingCalls;
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (std::this_thread::get_id() == processThread)
                ++callsFromProcessThread;
            action();
        }
        inCall.store (false);
        changed.notify_all();
        return kResultOk;
    }

    std::mutex mutex;
    std::condition_variable changed;
    std::atomic<bool> inCall{false};
    std::thread::id processThread;
    IEditController* controller = nullptr;
    std::set<ParamID> own;
    std::map<ParamID, double> shadow, controls;
    std::map<ParamID, int> edits;
    std::vector<std::pair<ParamID, double>> queued;
};
#pragma GCC diagnostic pop

// The bundle in Ardour: hosted under Ardour's name, its parameters listed, playing.
struct InArdour
{
    InArdour() : instrument (*module.factory, &host, "Ardour")
    {
        EXPECT_TRUE (instrument.ready);
        EXPECT_EQ (instrument.controller->queryInterface (IMidiMapping_iid, mapping.out()), kResultOk);

        for (int index = 0; index < parameterCount; ++index)
            ids.push_back (instrument.parameterId (index));

        host.adopt (*instrument.controller.get(), ids);
        EXPECT_TRUE (instrument.startProcessing (48000.0, blockSize));
    }

    ~InArdour() { instrument.stopProcessing(); }

    std::map<int, double> saved()
    {
        Vst3TestHost::MemoryStream state;
        EXPECT_EQ (instrument.component->getState (&state), kResultOk);
        return valuesInState (state.bytes);
    }

    ParamID idOf (int controllerNumber)
    {
        for (int index = 0; index < parameterCount; ++index)
            if (parameterTable[index].midiCC == controllerNumber)
                return ids[(size_t) index];
        return ~ParamID{0};
    }

    int rowOf (int controllerNumber)
    {
        for (int index = 0; index < parameterCount; ++index)
            if (parameterTable[index].midiCC == controllerNumber)
                return index;
        return -1;
    }

    Vst3TestHost::OpenedModule module;
    ArdourHost host;
    Vst3TestHost::HostedInstrument instrument;
    Vst3TestHost::Held<IMidiMapping> mapping;
    std::vector<ParamID> ids;
};
} // namespace

// Ardour is answered no parameter of the instrument's for any controller: each reaches
// the instrument as MIDI through a stand-in that Ardour does not list.
TEST (ArdourControllers, NoControllerMapsToAParameter)
{
    InArdour ardour;
    const std::set<ParamID> own (ardour.ids.begin(), ardour.ids.end());

    for (int channel = 0; channel < 16; ++channel)
        for (int controller = 0; controller < kCountCtrlNumber; ++controller)
        {
            ParamID id{};
            ASSERT_EQ (
                ardour.mapping->getMidiControllerAssignment (0, (int16) channel, (CtrlNumber) controller, id),
                kResultTrue);
            EXPECT_EQ (own.count (id), 0u) << channel << " " << controller;
        }
}

// The controllers of a musician's part (the amplifier on, to its last type, the delay at
// its shortest), then every other controller of the table: each moves its parameter, and
// Ardour's automation control, its copy of the value, the controller's value and the
// state the plug-in saves all hold the same value, reported once as an edit of the
// instrument's and never from the process thread or while another call runs.
TEST (ArdourControllers, ControlsFollowEveryTableController)
{
    InArdour ardour;
    std::vector<std::pair<int, int>> moves = {{85, 127}, {84, 127}, {20, 0}};
    for (const auto& row : parameterTable)
        if (row.midiCC >= 0 && row.midiCC != 85 && row.midiCC != 84 && row.midiCC != 20)
            moves.emplace_back (row.midiCC, -1); // to whichever end is further

    for (auto [number, value] : moves)
    {
        SCOPED_TRACE (number);
        const auto id = ardour.idOf (number);
        const auto row = ardour.rowOf (number);
        ASSERT_GE (row, 0);
        const auto before = ardour.saved().at (row);
        if (value < 0)
            value = before < 0.5 ? 127 : 0;

        ardour.host.cycle (ardour.instrument, *ardour.mapping.get(), {{number, value}});
        const auto kept = ardour.saved().at (row);
        EXPECT_NE (kept, before) << "the controller moved nothing";

        ASSERT_TRUE (ardour.host.controlReaches (id, kept))
            << "Ardour's control stays at " << ardour.host.control (id);
        EXPECT_NEAR (ardour.host.shadowValue (id), kept, 1.0e-6);
        EXPECT_NEAR (ardour.instrument.controller->getParamNormalized (id), kept, 1.0e-6);
        EXPECT_EQ (ardour.host.editsOf (id), 1);

        // Ardour sends the reported value back with its next cycle; nothing changes.
        ardour.host.cycle (ardour.instrument, *ardour.mapping.get(), {});
        EXPECT_EQ (ardour.saved().at (row), kept);
    }

    EXPECT_EQ (ardour.host.callsFromProcessThread.load(), 0);
    EXPECT_EQ (ardour.host.overlappingCalls.load(), 0);
}

// The controller moves again while Ardour's copy of the older report still waits in its
// queue: the late value does not undo the newer one, and Ardour's control ends at the
// newer value.
TEST (ArdourControllers, LateEchoOfAnOlderReportDoesNotUndoANewerMove)
{
    InArdour ardour;
    constexpr int delayTime = 20;
    const auto id = ardour.idOf (delayTime);
    const auto row = ardour.rowOf (delayTime);

    ardour.host.cycle (ardour.instrument, *ardour.mapping.get(), {{delayTime, 10}});
    const auto older = ardour.saved().at (row);
    ASSERT_TRUE (ardour.host.controlReaches (id, older));

    // The report came while this cycle was under way: its value is sent with the next.
    ardour.host.cycle (ardour.instrument, *ardour.mapping.get(), {{delayTime, 100}}, false);
    const auto newer = ardour.saved().at (row);
    ASSERT_NE (newer, older);

    ardour.host.cycle (ardour.instrument, *ardour.mapping.get(), {});
    EXPECT_EQ (ardour.saved().at (row), newer);

    ASSERT_TRUE (ardour.host.controlReaches (id, newer))
        << "Ardour's control stays at " << ardour.host.control (id);
    ardour.host.cycle (ardour.instrument, *ardour.mapping.get(), {});
    EXPECT_EQ (ardour.saved().at (row), newer);
    EXPECT_NEAR (ardour.host.shadowValue (id), newer, 1.0e-6);
}
