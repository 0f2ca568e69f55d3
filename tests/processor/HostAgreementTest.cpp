#include "ParameterTable.h"
#include "SafeNumberReader.h"
#include "SafeXmlParser.h"
#include "StateBlockValues.h"
#include "VelmoraAudioProcessor.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <pluginterfaces/gui/iplugview.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <thread>

// The host and the instrument must never disagree about a parameter. A host opens and
// closes the editor, automates parameters from a thread of its own while blocks run with
// MIDI controllers and program changes, and prepares the plug-in again meanwhile; whatever
// the interleaving, every value the host then shows is the value the instrument saves in
// its state, and everything the instrument tells the host arrives from a thread the host
// called it on. It is a race, so the sequence runs many times; most useful in the
// ThreadSanitizer build.
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;

// The SDK's interfaces have no virtual destructors by design; this object lives on the
// test's stack and is never deleted through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// The host's side: what it believes each parameter holds, what it sends to the processor
// with the next block, and which threads the plug-in called it from.
class Host : public Vst3TestHost::StackObject<IComponentHandler>
{
public:
    explicit Host (std::thread::id hostThread) : uiThread (hostThread) {}

    tresult PLUGIN_API queryInterface (const TUID iid, void** object) override
    {
        return answer (iid, IComponentHandler_iid, object);
    }

    tresult PLUGIN_API beginEdit (ParamID) override { return called(); }
    tresult PLUGIN_API endEdit (ParamID) override { return called(); }
    tresult PLUGIN_API restartComponent (int32) override { return called(); }

    // The controller reports a change the plug-in made: the host takes it and passes it
    // on to the processor.
    tresult PLUGIN_API performEdit (ParamID id, ParamValue value) override
    {
        set (id, value);
        return called();
    }

    // A change of the host's own (automation, its window): believed at once, sent with
    // the next block.
    void set (ParamID id, double value)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        believed[id] = value;
        pending[id] = value;
    }

    // A change of the host's own that goes with the block being put together.
    void setInBlock (ParamID id, double value, Vst3TestHost::ParameterChanges& changes)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        believed[id] = value;
        pending.erase (id);

        int32 index = 0;
        if (auto* queue = changes.addParameterData (id, index))
            (void) queue->addPoint (0, value, index);
    }

    // A change the plug-in reported with a block. A change of the host's own that has not
    // reached the plug-in yet is newer: the next block overrides the reported value with
    // it, so the host keeps showing it.
    void heard (ParamID id, double value)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        if (pending.count (id) == 0)
            believed[id] = value;
    }

    void takePending (Vst3TestHost::ParameterChanges& changes)
    {
        const std::lock_guard<std::mutex> lock (mutex);

        for (const auto& [id, value] : pending)
        {
            int32 index = 0;

            if (auto* queue = changes.addParameterData (id, index))
                (void) queue->addPoint (0, value, index);
        }

        pending.clear();
    }

    double believedValue (ParamID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return believed[id];
    }

    int callsFromOtherThreads() const { return foreignCalls.load(); }

private:
    tresult called()
    {
        if (std::this_thread::get_id() != uiThread)
            ++foreignCalls;

        return kResultOk;
    }

    const std::thread::id uiThread;
    std::mutex mutex;
    std::map<ParamID, double> believed, pending;
    std::atomic<int> foreignCalls{0};
};
#pragma GCC diagnostic pop

// The values the bank file gives the program with that ID, by parameter row. The factory
// bank numbers its programs 0 to 10 in order, so there the ID is also the position a
// program change names.
std::map<int, double> programInBank (int id)
{
    std::map<int, double> values;
    const auto bank = VelmoraAudioProcessor::getDefaultSettingsFolder().getChildFile (
        juce::String (ProductInfo::name) + ".programs");
    const auto root = parseXmlSafely (bank.loadFileAsString());

    if (root == nullptr)
        return values;

    for (auto* program : root->getChildWithTagNameIterator ("Program"))
        if (SafeNumberReader::readIntAttribute (*program, "ID", -1) == id)
            for (auto* parameter : program->getChildWithTagNameIterator ("Parameter"))
                if (const auto index = findParameterIndex (parameter->getStringAttribute ("ID")); index >= 0)
                    values[index] = SafeNumberReader::readDoubleAttribute (*parameter, "Value", -1.0);

    return values;
}

// Spins until `counter` has moved on by `steps` from `from` or `running` goes false.
void waitForBlocks (const std::atomic<int>& counter, int from, int steps, const std::atomic<bool>& running)
{
    while (running.load() && counter.load() < from + steps)
        std::this_thread::yield();
}
} // namespace

TEST (HostAgreement, HostAndStateAgreeAfterAutomationRacesWithPreparation)
{
    constexpr int repetitions = 60;
    constexpr int blockSize = 64;
    constexpr int controllerNumber = 91; // drives the reverb level
    constexpr int factoryPrograms = 11;

    Vst3TestHost::OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    Host host (std::this_thread::get_id());
    Vst3TestHost::HostedInstrument instrument (*module.factory, &host);
    ASSERT_TRUE (instrument.ready);

    // Each parameter's ID and its number of steps: the host automates on the values the
    // parameter can hold, so that what it shows is exactly what the parameter keeps.
    std::vector<ParamID> ids;
    std::vector<int> steps;

    for (int index = 0; index < parameterCount; ++index)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ (instrument.controller->getParameterInfo (index, info), kResultOk);
        ids.push_back (info.id);
        steps.push_back (info.stepCount > 0 ? info.stepCount : 1000);
    }

    // The host sends MIDI controllers as changes of the parameters the plug-in maps them to,
    // changes of its own.
    Vst3TestHost::Held<IMidiMapping> mapping;
    ASSERT_EQ (instrument.controller->queryInterface (IMidiMapping_iid, mapping.out()), kResultOk);
    ParamID controllerId = 0;
    ASSERT_EQ (mapping->getMidiControllerAssignment (0, 0, controllerNumber, controllerId), kResultTrue);
    ASSERT_EQ (parameterTable[ParameterIndex::reverbLevel].midiCC, controllerNumber);
    ASSERT_EQ (controllerId, ids[ParameterIndex::reverbLevel]);

    for (auto id : ids)
        host.heard (id, instrument.controller->getParamNormalized (id));

    ProcessSetup setup{kRealtime, kSample32, blockSize, 48000.0};
    ASSERT_EQ (instrument.processor->setupProcessing (setup), kResultOk);
    ASSERT_EQ (instrument.component->activateBus (kAudio, kOutput, 0, true), kResultOk);
    ASSERT_EQ (instrument.component->activateBus (kEvent, kInput, 0, true), kResultOk);
    ASSERT_EQ (instrument.component->setActive (true), kResultOk);
    (void) instrument.processor->setProcessing (true);

    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    std::atomic<int> programToSend{-1}; // sent with the next block
    std::mutex processing;

    // The host's audio thread: blocks one after another with what the host has pending.
    // With `randomMidi`, every third block also moves the reverb level by its controller
    // and every fifth selects a random program by a MIDI program change.
    const auto startAudio = [&] (std::uint32_t seed, bool randomMidi)
    {
        running.store (true);
        return std::thread (
            [&, seed, randomMidi]
            {
                std::vector<float> left (blockSize), right (blockSize);
                float* channels[] = {left.data(), right.data()};
                AudioBusBuffers outputs{};
                outputs.numChannels = 2;
                outputs.channelBuffers32 = channels;
                Vst3TestHost::ParameterChanges in, out;
                Vst3TestHost::EventList events;
                std::mt19937 midiValues (seed);

                while (running.load())
                {
                    in.clear();
                    out.clear();
                    events.events.clear();
                    host.takePending (in);

                    // The controller's move becomes the host's own change of the reverb
                    // level in this block: like automation, its view (the controller)
                    // first, then the change itself.
                    if (randomMidi && blocks.load() % 3 == 0)
                    {
                        const auto value = (double) (midiValues() % 128) / 127.0;
                        (void) instrument.controller->setParamNormalized (controllerId, value);
                        host.setInBlock (controllerId, value, in);
                    }

                    if (randomMidi && blocks.load() % 5 == 1)
                        events.addProgramChange ((int) (midiValues() % factoryPrograms));

                    if (const auto program = programToSend.exchange (-1); program >= 0)
                        events.addProgramChange (program);

                    auto data = Vst3TestHost::realtimeBlock (outputs, blockSize, &events);
                    data.inputParameterChanges = &in;
                    data.outputParameterChanges = &out;
                    {
                        const std::lock_guard<std::mutex> lock (processing);
                        (void) instrument.processor->process (data);
                    }

                    for (auto& queue : out.queues)
                        if (!queue.points.empty())
                            host.heard (queue.id, queue.points.back().second);

                    ++blocks;
                }
            });
    };

    const auto hostAgreesWithState = [&] (const std::string& when)
    {
        Vst3TestHost::MemoryStream state;
        ASSERT_EQ (instrument.component->getState (&state), kResultOk);
        const auto saved = valuesInState (state.bytes);
        ASSERT_EQ ((int) saved.size(), parameterCount) << when;

        // A controller's value between two steps of the parameter stays what the host
        // shows, while the parameter keeps the nearest step.
        for (int index = 0; index < parameterCount; ++index)
            ASSERT_NEAR (host.believedValue (ids[(size_t) index]), saved.at (index),
                         0.5 / steps[(size_t) index] + 1.0e-6)
                << parameterTable[index].id << ", " << when;
    };

    std::mt19937 random (2026);

    for (int repetition = 0; repetition < repetitions; ++repetition)
    {
        // The host opens the editor and closes it again.
        if (auto* view = instrument.controller->createView (ViewType::kEditor))
            view->release();

        blocks.store (0);
        const auto seed = random();
        auto audio = startAudio (seed, true);

        // Automation from a thread of the host's own, one change per block; the reverb
        // level belongs to the controller above.
        std::thread automation (
            [&, seed]
            {
                std::mt19937 choices (seed + 1);

                for (int change = 0; change < 40; ++change)
                {
                    auto index = (int) (choices() % parameterCount);

                    if (index == ParameterIndex::reverbLevel)
                        index = ParameterIndex::volume;

                    const auto step = steps[(size_t) index];
                    const auto value = (double) (choices() % (unsigned) (step + 1)) / step;
                    // As a host does: its view of the value (the controller) first, then the
                    // change queued for the processor. The framework's controller also writes
                    // the value straight into the plug-in's parameter while the transport is
                    // not playing, so in the other order a block could take the queued value,
                    // apply a program change's value over it, and then have the late
                    // controller call put the automated value back without the host hearing
                    // of it.
                    (void) instrument.controller->setParamNormalized (ids[(size_t) index], value);
                    host.set (ids[(size_t) index], value);
                    waitForBlocks (blocks, blocks.load(), 1, running);
                }
            });

        // Meanwhile the host prepares the plug-in again between two of the running blocks
        // (the framework's client expects no block inside a preparation).
        for (int preparation = 0; preparation < 3; ++preparation)
        {
            waitForBlocks (blocks, blocks.load(), 7, running);
            const std::lock_guard<std::mutex> lock (processing);
            (void) instrument.component->setActive (false);
            (void) instrument.component->setActive (true);
        }

        automation.join();
        waitForBlocks (blocks, blocks.load(), 4, running); // what is pending reaches the processor
        running.store (false);
        audio.join();

        hostAgreesWithState ("repetition " + std::to_string (repetition));
    }

    // A program change by itself: the host comes to show every value of the program it
    // selected, as the instrument saves them. Two programs in turn, so that the second
    // wait cannot be met by values left from before.
    const auto first = programInBank (1);
    const auto second = programInBank (4);
    ASSERT_FALSE (first.empty());
    ASSERT_FALSE (second.empty());

    const auto hostShows = [&] (const std::map<int, double>& program)
    {
        for (const auto& [index, value] : program)
            if (std::abs (host.believedValue (ids[(size_t) index]) - value) >
                0.5 / steps[(size_t) index] + 1.0e-6)
                return false;
        return true;
    };
    ASSERT_NE (first, second);

    blocks.store (0);
    auto audio = startAudio (0, false);

    for (const auto& [id, program] : {std::pair<int, const std::map<int, double>*> (1, &first), {4, &second}})
    {
        programToSend.store (id);

        // The bank is read on the plug-in's message thread, which runs by itself here: the
        // deadline only bounds the wait for it.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
        while (!hostShows (*program) && std::chrono::steady_clock::now() < deadline)
            waitForBlocks (blocks, blocks.load(), 1, running);

        EXPECT_TRUE (hostShows (*program)) << "program " << id;
    }

    running.store (false);
    audio.join();
    hostAgreesWithState ("after the program changes");

    EXPECT_EQ (host.callsFromOtherThreads(), 0);

    (void) instrument.processor->setProcessing (false);
    (void) instrument.component->setActive (false);
}
