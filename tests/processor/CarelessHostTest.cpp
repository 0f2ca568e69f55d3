/*
 * Loads the VST3 build of the instrument through a small test host and feeds it calls outside the
 * interface contract: bad indices, non-finite values, broken texts, damaged process blocks,
 * refused bus arrangements and set-ups. A table pairs each call with the result code it must
 * return; one instance receives every call, a twin receives none, and after each call both play
 * the same note and must render identical samples and save identical state. A second test sends
 * blocks longer than the announced maximum and compares them with the same events split by the
 * host into blocks of that maximum.
 */
#include "ParameterTable.h"
#include "common/Vst3HostedInstrument.h"

#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

// A careless host: calls out of contract, as an off-by-one in a host's loop, an offline
// render with larger blocks than it announced or a control surface sending NaN make
// them. The instrument answers each as the interface says and stays exactly as it was.
namespace
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using Vst3TestHost::HostedInstrument;
using Vst3TestHost::OpenedModule;

// The announced maximum block size, also used for every played block.
constexpr int blockSize = 512;
constexpr double sampleRate = 48000.0;
// Used both as parameter values and as sample rates in the table.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// The component's saved state as bytes, or an empty string when getState does not return
// kResultOk.
std::string stateOf (HostedInstrument& instrument)
{
    Vst3TestHost::MemoryStream state;
    if (instrument.component->getState (&state) != kResultOk)
        return {};

    return std::string (state.bytes.begin(), state.bytes.end());
}

// One block of `length` samples with `events` and `changes`, its output appended to
// `rendered`; the host's answer.
tresult play (HostedInstrument& instrument, int length, Vst3TestHost::EventList& events,
              Vst3TestHost::ParameterChanges* changes, std::vector<float>& rendered)
{
    // The output buffers and a real-time ProcessData for exactly `length` samples; `changes` may
    // be null.
    Vst3TestHost::StereoOutput audio (length);
    auto data = Vst3TestHost::realtimeBlock (audio.bus, length, &events);
    data.inputParameterChanges = changes;
    const auto answer = instrument.processor->process (data);

    // Samples are appended left then right per frame, so a block of n samples adds 2n values.
    for (int i = 0; i < length; ++i)
    {
        rendered.push_back (audio.left[(size_t) i]);
        rendered.push_back (audio.right[(size_t) i]);
    }

    return answer;
}

// A single NaN or infinite sample fails; an empty vector passes.
bool allFinite (const std::vector<float>& samples)
{
    for (const auto sample : samples)
        if (!std::isfinite (sample))
            return false;

    return true;
}

// A text as a host hands it over: UTF-16, ended by a zero.
std::u16string hostText (const std::u16string& text)
{
    // The zero is stored in the string itself, so the pointer passed on ends at it.
    return text + u'\0';
}

// One row of the table: the call to make on the careless instance and the result it must return.
struct Call
{
    const char* what;
    // Made while the instrument is stopped (bus and processing set-up), or while it plays.
    bool whileStopped;
    // The call plays a block, which the other instance then plays without the fault.
    bool playsABlock;
    // The result code the call must return, compared exactly.
    tresult expected;
    // Runs the call against the given instance and returns its result code.
    std::function<tresult (HostedInstrument&)> make;
};

// Each row's call with the answer the interface gives for it.
std::vector<Call> carelessCalls()
{
    // The host's parameter ID for a table index, looked up on the instance in use.
    auto parameterId = [] (HostedInstrument& instrument, int index)
    { return instrument.parameterId (index); };

    // Builds a set-up call in real-time mode; the sample size defaults to 32-bit so only the
    // 64-bit row changes it.
    auto setup = [] (double rate, int32 maximum, int32 sampleSize = kSample32)
    {
        return [=] (HostedInstrument& instrument)
        {
            // Fields in the interface's order: mode, sample size, maximum block, rate.
            ProcessSetup processSetup{kRealtime, sampleSize, maximum, rate};
            return instrument.processor->setupProcessing (processSetup);
        };
    };

    // `index`, or the count and `index` more.
    auto parameterInfo = [] (int32 index, bool pastTheCount)
    {
        return [=] (HostedInstrument& instrument)
        {
            Steinberg::Vst::ParameterInfo info{};
            const auto count = instrument.controller->getParameterCount();
            // With pastTheCount, index 0 asks exactly at the count and index 1 one past it.
            return instrument.controller->getParameterInfo (pastTheCount ? count + index : index, info);
        };
    };

    // Type and direction are passed as plain integers, so values such as 5 and 7 outside the
    // defined ones can be sent.
    auto busInfo = [] (MediaType type, BusDirection direction, int32 index)
    {
        return [=] (HostedInstrument& instrument)
        {
            BusInfo info{};
            return instrument.component->getBusInfo (type, direction, index, info);
        };
    };

    auto arrangements = [] (int32 inputs, int32 outputs, SpeakerArrangement each, bool nullArrays)
    {
        return [=] (HostedInstrument& instrument)
        {
            // At least one element each, so data() stays a valid pointer when the count is 0 or
            // -1; a raw -1 cast to size_t would ask for an enormous vector.
            std::vector<SpeakerArrangement> in ((size_t) std::max (inputs, 1), each);
            std::vector<SpeakerArrangement> out ((size_t) std::max (outputs, 1), each);
            // With nullArrays the pointers are null while the counts stay positive.
            return instrument.processor->setBusArrangements (nullArrays ? nullptr : in.data(), inputs,
                                                             nullArrays ? nullptr : out.data(), outputs);
        };
    };

    // Sets the volume parameter through the controller to a raw normalised value.
    auto normalised = [parameterId] (double value)
    {
        return [=] (HostedInstrument& instrument)
        {
            return instrument.controller->setParamNormalized (
                parameterId (instrument, ParameterIndex::volume), value);
        };
    };

    auto typed = [parameterId] (int index, std::u16string text)
    {
        return [=] (HostedInstrument& instrument)
        {
            // The copy gives a writable, zero-ended array, cast to TChar since both are 16-bit
            // code units.
            auto terminated = hostText (text);
            // Starts at 0.5 so the output argument holds a defined value.
            ParamValue value = 0.5;
            return instrument.controller->getParamValueByString (
                parameterId (instrument, index), reinterpret_cast<TChar*> (terminated.data()), value);
        };
    };

    // Builds a valid block, lets `damage` break one field of the data or its output bus, then
    // processes it.
    auto block = [] (std::function<void (ProcessData&, AudioBusBuffers&)> damage)
    {
        return [=] (HostedInstrument& instrument)
        {
            Vst3TestHost::StereoOutput audio (blockSize);
            Vst3TestHost::EventList events;
            auto data = Vst3TestHost::realtimeBlock (audio.bus, blockSize, &events);
            damage (data, audio.bus);
            return instrument.processor->process (data);
        };
    };

    // Plays one block whose only change is a volume point at offset 100 holding `value`.
    auto pointAt = [parameterId] (double value)
    {
        return [=] (HostedInstrument& instrument)
        {
            Vst3TestHost::ParameterChanges changes;
            int32 index = 0;
            // The index the queue was given comes back in `index` and is passed on to addPoint.
            changes.addParameterData (parameterId (instrument, ParameterIndex::volume), index)
                ->addPoint (100, value, index);
            Vst3TestHost::StereoOutput audio (blockSize);
            Vst3TestHost::EventList events;
            auto data = Vst3TestHost::realtimeBlock (audio.bus, blockSize, &events);
            data.inputParameterChanges = &changes;
            return instrument.processor->process (data);
        };
    };

    const auto stereo = SpeakerArr::kStereo;

    return {
        {"parameter info at -1", false, false, kInvalidArgument, parameterInfo (-1, false)},
        {"parameter info at the count", false, false, kInvalidArgument, parameterInfo (0, true)},
        {"parameter info past the count", false, false, kInvalidArgument, parameterInfo (1, true)},
        {"parameter info at 2^30", false, false, kInvalidArgument, parameterInfo (1 << 30, false)},
        {"NaN set by the controller", false, false, kResultFalse, normalised (notANumber)},
        {"infinity set by the controller", false, false, kResultFalse, normalised (infinity)},
        {"minus infinity set by the controller", false, false, kResultFalse, normalised (-infinity)},
        {"NaN point in the block's queue", false, true, kResultOk, pointAt (notANumber)},
        {"infinite point in the block's queue", false, true, kResultOk, pointAt (infinity)},
        {"bus direction 5", false, false, kInvalidArgument, busInfo (kAudio, 5, 0)},
        {"media type 7", false, false, kInvalidArgument, busInfo (7, kOutput, 0)},
        {"output bus -1", false, false, kInvalidArgument, busInfo (kAudio, kOutput, -1)},
        {"output bus 1", false, false, kInvalidArgument, busInfo (kAudio, kOutput, 1)},
        {"event output bus", false, false, kInvalidArgument, busInfo (kEvent, kOutput, 0)},
        {"component state from no stream", false, false, kInvalidArgument,
         [] (HostedInstrument& instrument) { return instrument.controller->setComponentState (nullptr); }},
        {"component state the component refused", false, false, kResultFalse,
         [] (HostedInstrument& instrument) -> tresult
         {
             // A hundred bytes that are not a state the component can read.
             Vst3TestHost::MemoryStream garbage;
             garbage.bytes.assign (100, 'x');
             // The component must refuse it first; any other answer returns kInternalError, which
             // matches no expected result and so fails the row.
             if (instrument.component->setState (&garbage) != kResultFalse)
                 return kInternalError;
             // The controller must read the same bytes from their start.
             garbage.rewind();
             return instrument.controller->setComponentState (&garbage);
         }},
        {"controller assignment on bus -1", false, false, kInvalidArgument,
         [] (HostedInstrument& instrument) -> tresult
         {
             // Without the interface the row returns kNoInterface, which fails the expectation
             // instead of skipping the row.
             Vst3TestHost::Held<IMidiMapping> mapping;
             if (instrument.controller->queryInterface (IMidiMapping_iid, mapping.out()) != kResultOk)
                 return kNoInterface;
             ParamID id = 0;
             // Bus -1, channel 0, the modulation wheel.
             return mapping->getMidiControllerAssignment (-1, 0, kCtrlModWheel, id);
         }},
        {"unit of bus 99", false, false, kInvalidArgument,
         [] (HostedInstrument& instrument) -> tresult
         {
             Vst3TestHost::Held<IUnitInfo> units;
             if (instrument.controller->queryInterface (IUnitInfo_iid, units.out()) != kResultOk)
                 return kNoInterface;
             UnitID unit = 0;
             // Audio output bus 99, channel 0.
             return units->getUnitByBus (kAudio, kOutput, 99, 0, unit);
         }},
        {"unit of MIDI channel 16", false, false, kInvalidArgument,
         [] (HostedInstrument& instrument) -> tresult
         {
             Vst3TestHost::Held<IUnitInfo> units;
             if (instrument.controller->queryInterface (IUnitInfo_iid, units.out()) != kResultOk)
                 return kNoInterface;
             UnitID unit = 0;
             // Event input bus 0 with channel 16, one past the 0..15 that MIDI's sixteen channels
             // use.
             return units->getUnitByBus (kEvent, kInput, 0, 16, unit);
         }},
        {"a list's value from a broken text", false, false, kResultFalse,
         typed (ParameterIndex::ampType, u"xy\xD800z")},
        {"a list's value past its items", false, false, kResultFalse, typed (ParameterIndex::ampType, u"7")},
        {"a list's value before its items", false, false, kResultFalse,
         typed (ParameterIndex::ampType, u"-1")},
        {"a switch's value from a word it lacks", false, false, kResultFalse,
         typed (ParameterIndex::brilliant, u"loud")},
        {"a value from no text", false, false, kInvalidArgument,
         [parameterId] (HostedInstrument& instrument) -> tresult
         {
             // A null text pointer must be refused as an invalid argument.
             ParamValue value = 0.5;
             return instrument.controller->getParamValueByString (
                 parameterId (instrument, ParameterIndex::volume), nullptr, value);
         }},
        {"the text of NaN", false, false, kInvalidArgument,
         [parameterId] (HostedInstrument& instrument) -> tresult
         {
             // The 128-character buffer the interface writes into.
             String128 text{};
             return instrument.controller->getParamStringByValue (
                 parameterId (instrument, ParameterIndex::volume), notANumber, text);
         }},
        {"block of -1 samples", false, false, kInvalidArgument,
         block ([] (ProcessData& data, AudioBusBuffers&) { data.numSamples = -1; })},
        {"block of -5 samples", false, false, kInvalidArgument,
         block ([] (ProcessData& data, AudioBusBuffers&) { data.numSamples = -5; })},
        {"block without its output array", false, false, kInvalidArgument,
         block ([] (ProcessData& data, AudioBusBuffers&) { data.outputs = nullptr; })},
        {"block without its input array", false, false, kInvalidArgument,
         block ([] (ProcessData& data, AudioBusBuffers&) { data.numInputs = 1; })},
        {"block with -1 outputs", false, false, kInvalidArgument,
         block ([] (ProcessData& data, AudioBusBuffers&) { data.numOutputs = -1; })},
        {"output bus without channels", false, false, kInvalidArgument,
         block ([] (ProcessData&, AudioBusBuffers& bus) { bus.channelBuffers32 = nullptr; })},
        {"output bus of -2 channels", false, false, kInvalidArgument,
         block ([] (ProcessData&, AudioBusBuffers& bus) { bus.numChannels = -2; })},
        {"null bus arrays for one bus each", true, false, kInvalidArgument,
         arrangements (1, 1, stereo, true)},
        {"-1 input buses", true, false, kInvalidArgument, arrangements (-1, 1, stereo, false)},
        {"four stereo inputs and outputs", true, false, kResultFalse, arrangements (4, 4, stereo, false)},
        {"a mono output", true, false, kResultFalse, arrangements (0, 1, SpeakerArr::kMono, false)},
        {"a stereo input", true, false, kResultFalse, arrangements (1, 1, stereo, false)},
        {"sample rate 0", true, false, kResultFalse, setup (0.0, blockSize)},
        {"sample rate -48000", true, false, kResultFalse, setup (-48000.0, blockSize)},
        {"sample rate NaN", true, false, kResultFalse, setup (notANumber, blockSize)},
        {"sample rate infinity", true, false, kResultFalse, setup (infinity, blockSize)},
        {"sample rate 10^12", true, false, kResultFalse, setup (1.0e12, blockSize)},
        {"sample rate 1", true, false, kResultFalse, setup (1.0, blockSize)},
        {"sample rate just above the highest", true, false, kResultFalse, setup (384001.0, blockSize)},
        {"maximum block 0", true, false, kResultFalse, setup (sampleRate, 0)},
        {"maximum block -1", true, false, kResultFalse, setup (sampleRate, -1)},
        {"maximum block 2^30", true, false, kResultFalse, setup (sampleRate, 1 << 30)},
        {"maximum block just above the largest", true, false, kResultFalse, setup (sampleRate, 65537)},
        {"64-bit samples", true, false, kResultFalse, setup (sampleRate, blockSize, kSample64)},
    };
}
} // namespace

// Two instances play the same notes; one of them also receives every call of the table.
// Each call gets its answer, and afterwards the careless host's instance renders what the
// other renders, to the bit, and keeps the same state: no call changed anything.
TEST (CarelessHost, CallsOutOfContractAreAnsweredAndChangeNothing)
{
    // The built module is opened once; when its factory is missing, dlerror gives the loader's
    // reason.
    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    // Both instances come from the same factory, so they start alike.
    HostedInstrument careless (*module.factory);
    HostedInstrument twin (*module.factory);
    ASSERT_TRUE (careless.ready);
    ASSERT_TRUE (twin.ready);

    // Both get the same volume and the same rate and block size before any call, so their outputs
    // can match to the bit.
    for (auto* instrument : {&careless, &twin})
    {
        (void) instrument->controller->setParamNormalized (instrument->parameterId (ParameterIndex::volume),
                                                           0.6);
        ASSERT_TRUE (instrument->startProcessing (sampleRate, blockSize));
    }

    // Each row plays a new key, stepping by 3 and wrapping: 87 goes to 90, and 90 back to 48.
    int key = 48;

    for (const auto& call : carelessCalls())
    {
        SCOPED_TRACE (call.what);

        // Both instances stop together, so the twin leaves the stopped state exactly as the
        // careless one does.
        if (call.whileStopped)
        {
            careless.stopProcessing();
            twin.stopProcessing();
        }

        // Only the careless instance receives the call.
        EXPECT_EQ (call.make (careless), call.expected);

        // Nothing changed: the instrument resumes with the set-up it had.
        if (call.whileStopped)
        {
            for (auto* instrument : {&careless, &twin})
            {
                // Both are reactivated and resume processing with no new set-up, so a refused
                // set-up must have left the earlier one in place.
                ASSERT_EQ (instrument->component->setActive (true), kResultOk);
                (void) instrument->processor->setProcessing (true);
            }
        }
        else if (call.playsABlock)
        {
            // The careless instance played a block: so does the twin, without the point.
            std::vector<float> ignored;
            // The twin plays one empty block, so both instances have advanced by the same number
            // of samples.
            Vst3TestHost::EventList none;
            ASSERT_EQ (play (twin, blockSize, none, nullptr, ignored), kResultOk);
        }

        std::vector<float> heard, expected;
        Vst3TestHost::EventList noteForCareless, noteForTwin;
        // Two identical lists, one per instance, each starting the same note at the same velocity.
        noteForCareless.addNoteOn (key, 0.8f);
        noteForTwin.addNoteOn (key, 0.8f);
        key = key < 90 ? key + 3 : 48;

        // Both play one block of the note; the careless output must be finite and equal to the
        // twin's sample for sample.
        ASSERT_EQ (play (careless, blockSize, noteForCareless, nullptr, heard), kResultOk);
        ASSERT_EQ (play (twin, blockSize, noteForTwin, nullptr, expected), kResultOk);
        ASSERT_TRUE (allFinite (heard));
        ASSERT_EQ (heard, expected);

        // Saved states must match, and the careless state must not hold a quoted nan, inf or -inf.
        const auto state = stateOf (careless);
        ASSERT_EQ (state, stateOf (twin));
        for (const auto* written : {"\"nan\"", "\"inf\"", "\"-inf\""})
            EXPECT_EQ (state.find (written), std::string::npos) << written;
    }

    // The instrument was heard at all along the way.
    std::vector<float> last;
    Vst3TestHost::EventList none;
    // A final block without new notes; its loudest sample above 1e-4 shows the instrument was not
    // silent along the way.
    ASSERT_EQ (play (careless, blockSize, none, nullptr, last), kResultOk);
    EXPECT_GT (*std::max_element (last.begin(), last.end()), 1.0e-4f);
}

namespace
{
// One event placed in the stream: a note-on when `key` is nonzero, otherwise a volume point.
struct Placed
{
    // Position in samples from the start of the whole stream.
    int offset;
    int key; // a note-on, or 0 for a point of the volume parameter
    // The note's velocity, or the normalised volume for a point.
    double value;
};

// Plays `length` samples as one block holding `placed`, or as a host that splits it into
// blocks of `piece` samples, moving each event and point into the block it falls in.
std::vector<float> render (IPluginFactory& factory, int announced, int length, int piece,
                           const std::vector<Placed>& placed)
{
    // A fresh instance for each render, so whole and split renders start from the same state.
    HostedInstrument instrument (factory);
    std::vector<float> rendered;

    // An empty result when the instance cannot start; the size check in the test then fails.
    if (!instrument.ready || !instrument.startProcessing (sampleRate, announced))
        return rendered;

    const auto volume = instrument.parameterId (ParameterIndex::volume);

    // Pieces of `piece` samples with a shorter last one: length 600 in pieces of 512 plays 512,
    // then 88.
    for (int start = 0; start < length; start += piece)
    {
        const auto end = std::min (length, start + piece);
        Vst3TestHost::EventList events;
        Vst3TestHost::ParameterChanges changes;

        for (const auto& item : placed)
        {
            // Events outside the current piece wait for the piece they fall in.
            if (item.offset < start || item.offset >= end)
                continue;

            if (item.key != 0)
            {
                events.addNoteOn (item.key, (float) item.value);
                // The offset becomes relative to the piece: 599 in the second piece of 600 becomes
                // 87.
                events.events.back().sampleOffset = item.offset - start;
            }
            else
            {
                int32 index = 0;
                changes.addParameterData (volume, index)->addPoint (item.offset - start, item.value, index);
            }
        }

        // Any refused block ends the render with an empty result.
        if (play (instrument, end - start, events, &changes, rendered) != kResultOk)
            return {};
    }

    return rendered;
}
} // namespace

// A block longer than the announced maximum sounds exactly as the same stretch of music
// split by the host into blocks of that maximum: each note and each parameter point
// takes effect in the piece it falls in.
TEST (CarelessHost, ABlockLongerThanAnnouncedSoundsAsTheHostHadSplitIt)
{
    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();

    // Every length below is longer than this announced maximum.
    constexpr int announced = 512;

    for (const auto length : {600, 1024, 2048, 8192})
    {
        SCOPED_TRACE (length);
        // For length 600 the note at 200 and the point at 201 fall in the first piece, and the
        // note and point at 599 in the second at offset 87; for 1024 they land at 341, 342 and
        // 1023.
        const std::vector<Placed> placed{
            {0, 60, 0.9},          {100, 0, 0.3},        {length / 3, 67, 0.7}, {length / 3 + 1, 0, 0.8},
            {length - 1, 72, 0.5}, {length - 1, 0, 0.5},
        };

        // One block of the whole length, longer than announced.
        const auto whole = render (*module.factory, announced, length, length, placed);
        // The same events in blocks of the announced size.
        const auto split = render (*module.factory, announced, length, announced, placed);
        // Two interleaved channels per sample.
        ASSERT_EQ (whole.size(), (size_t) length * 2);
        ASSERT_TRUE (allFinite (whole));
        EXPECT_EQ (whole, split);
        // The render is audible, so equality is not between two silent outputs.
        EXPECT_GT (*std::max_element (whole.begin(), whole.end()), 1.0e-4f);
    }
}
