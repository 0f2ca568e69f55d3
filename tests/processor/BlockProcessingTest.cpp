/*
 * Drives an instrument from the shared test helpers with short MIDI streams and then reads its
 * state directly: the engine's note flags, pitch-bend and pressure offsets, sampler voices, the
 * wah pedal, the output level and the processor's parameters. Global settings are changed through
 * setGlobalSetting before a play call, and each check runs after the block that should have
 * applied them. The small helpers below hide the engine's key layout and build raw MIDI messages
 * the named helpers do not cover.
 */
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <iterator>
#include <utility>
#include <vector>

using namespace ProcessorTest;

namespace
{
// Every check reads the engine's members straight from the instrument's DSP, without a copy.
const ClaviEngine& engineOf (const Instrument& instrument)
{
    return instrument.dsp().getEngine();
}

// The engine keeps key k's flags at k - 12: key 41 (the lowest string) at 29.
bool isSounding (const Instrument& instrument, int key)
{
    // A key counts as sounding only while it is active and not yet released, for example key 60
    // reads flags 48.
    return engineOf (instrument).noteActive[key - 12] && !engineOf (instrument).noteReleased[key - 12];
}

bool specialSamplePlays (const Instrument& instrument)
{
    // Taken as the sign that the special sample started: sampler voice 1 holds sample data.
    return engineOf (instrument).sampler.voices[1].data != nullptr;
}

MidiEvent raw (std::initializer_list<juce::uint8> bytes)
{
    // An event at offset 0 from bare bytes, for messages the other helpers do not build: note-off
    // 0x80, pitch bend 0xE0, channel pressure 0xD0 and the system byte 0xF8.
    return {0, bytes};
}
} // namespace

// Each row gives the channel setting, the channel the note arrives on, and whether the table
// expects key 60 to sound afterwards.
TEST (BlockProcessing, ChannelFilter)
{
    const struct
    {
        const char* channelSetting;
        int eventChannel;
        bool plays;
    } cases[] = {
        {"17", 1, true}, {"17", 16, true}, {"5", 5, true}, {"5", 1, false}, {"0", 1, false}, {"40", 9, true},
    };

    for (const auto& c : cases)
    {
        // A fresh instrument per row, so a note left sounding by one row cannot pass the next.
        Instrument instrument;
        instrument.processor->setGlobalSetting ("MidiChannel", c.channelSetting);
        (void) instrument.play ({noteOn (60, 100, c.eventChannel)}, 16);
        // The setting and channel are printed so a failure names its row.
        EXPECT_EQ (isSounding (instrument, 60), c.plays) << c.channelSetting << " " << c.eventChannel;
    }
}

TEST (BlockProcessing, SystemMessagesAreDroppedWhenAChannelIsSelected)
{
    // A system-exclusive note-like message never reaches the engine either way, but with a
    // channel selected a system message does not even reach the controller routing.
    Instrument instrument;
    // The system byte comes first in the same block, so the note on channel 5 must still sound
    // after it.
    instrument.processor->setGlobalSetting ("MidiChannel", "5");
    (void) instrument.play ({raw ({0xF8}), noteOn (60, 100, 5)}, 16);
    EXPECT_TRUE (isSounding (instrument, 60));
}

// A note-on with velocity 0 and a true note-off with velocity 99 must both release their keys.
TEST (BlockProcessing, NoteOffsAndVelocityZero)
{
    Instrument instrument;
    (void) instrument.play ({noteOn (60, 100), noteOn (62, 100)}, 16);
    ASSERT_TRUE (isSounding (instrument, 60));
    ASSERT_TRUE (isSounding (instrument, 62));

    (void) instrument.play ({noteOn (60, 0), raw ({0x80, 62, 99})}, 16);
    // Keys 60 and 62 keep their flags at 48 and 50.
    EXPECT_TRUE (engineOf (instrument).noteReleased[60 - 12]);
    EXPECT_TRUE (engineOf (instrument).noteReleased[62 - 12]);
}

TEST (BlockProcessing, OctaveShiftMovesEveryKey)
{
    Instrument instrument;
    instrument.processor->setGlobalSetting ("OctaveShift", "1"); // -12
    (void) instrument.play ({noteOn (53, 100)}, 16);
    // Key 53 shifted down 12 becomes 41.
    EXPECT_TRUE (isSounding (instrument, 41)); // the lowest string
    EXPECT_FALSE (isSounding (instrument, 53));

    // Checked before key 12 so that the sample starting afterwards is shown to come from that key.
    EXPECT_FALSE (specialSamplePlays (instrument));
    (void) instrument.play ({noteOn (12, 100)}, 16); // reaches the engine as key 0
    EXPECT_TRUE (specialSamplePlays (instrument));

    // Setting 2 shifts up: key 60 reaches the engine as 72.
    instrument.processor->setGlobalSetting ("OctaveShift", "2"); // +12
    (void) instrument.play ({noteOn (60, 100)}, 16);
    EXPECT_TRUE (isSounding (instrument, 72));
}

TEST (BlockProcessing, ChangingTheOctaveShiftReleasesHeldKeys)
{
    Instrument instrument;
    (void) instrument.play ({noteOn (60, 100), noteOn (64, 100)}, 16);
    // Changing the shift while keys 60 and 64 are held must release them at the next block.
    instrument.processor->setGlobalSetting ("OctaveShift", "2");
    (void) instrument.play ({noteOn (50, 100)}, 16);

    EXPECT_TRUE (engineOf (instrument).noteReleased[60 - 12]);
    EXPECT_TRUE (engineOf (instrument).noteReleased[64 - 12]);
    // Key 50 shifted up 12 gives 62.
    EXPECT_TRUE (isSounding (instrument, 62)); // struck after the release, shifted the new way
}

// Bend bytes are low then high 7 bits, read as high * 128 + low in 0..16383; the expected offset
// is a range times (value / 16383 - 0.5), the range being 0.05 below the middle and 0.24 above it.
// Centre bytes 0, 0x40 give 8192, just above the middle, so the upward range applies. Pressure
// scales to 0.01 at 127.
TEST (BlockProcessing, PitchBendAndPressure)
{
    const struct
    {
        const char* what;
        MidiEvent event;
        float bendOffset;
        float pressureOffset;
    } cases[] = {
        {"bend down", raw ({0xE0, 0, 0}), 0.05f * -0.5f, 0.0f},
        {"bend up", raw ({0xE0, 0x7F, 0x7F}), 0.24f * 0.5f, 0.0f},
        {"bend centre", raw ({0xE0, 0, 0x40}), 0.24f * (8192.0f / 16383.0f - 0.5f), 0.0f},
        {"full pressure", raw ({0xD0, 127}), 0.0f, 0.01f},
        {"half pressure", raw ({0xD0, 64}), 0.0f, 64.0f / 127.0f * 0.01f},
    };

    for (const auto& c : cases)
    {
        // A fresh instrument per row, since offsets persist after their message.
        Instrument instrument;
        (void) instrument.play ({c.event}, 1);
        EXPECT_FLOAT_EQ (engineOf (instrument).pitchBendOffset, c.bendOffset) << c.what;
        EXPECT_FLOAT_EQ (engineOf (instrument).aftertouchOffset, c.pressureOffset) << c.what;
    }

    // With both switches off, full bend and full pressure must leave both offsets at exactly 0.
    Instrument switchedOff;
    switchedOff.processor->setGlobalSetting ("UsePitchBend", "0");
    switchedOff.processor->setGlobalSetting ("UseAftertouch", "0");
    (void) switchedOff.play ({raw ({0xE0, 0x7F, 0x7F}), raw ({0xD0, 127})}, 1);
    EXPECT_EQ (engineOf (switchedOff).pitchBendOffset, 0.0f);
    EXPECT_EQ (engineOf (switchedOff).aftertouchOffset, 0.0f);
}

TEST (BlockProcessing, WahControllerAgainstParameterControllers)
{
    Instrument instrument;
    auto& processor = *instrument.processor;
    // Re-read after every block, as the pedal only moves when a block processes the controller.
    const auto pedal = [&] { return instrument.dsp().getWah().getWah().getPedal(); };

    // Controller 11 is the wah pedal by default, and drives no parameter.
    (void) instrument.play ({controller (11, 127)}, 1);
    EXPECT_FLOAT_EQ (pedal(), 1.0f);

    processor.setGlobalSetting ("WahControl", "0"); // controller 1
    (void) instrument.play ({controller (11, 0)}, 1);
    // Controller 11 no longer reaches the pedal, which keeps the 1.0 it was given before.
    EXPECT_FLOAT_EQ (pedal(), 1.0f);
    (void) instrument.play ({controller (1, 0)}, 1);
    EXPECT_FLOAT_EQ (pedal(), 0.0f);

    // Controller 7 drives "sld_Volume"; 82 hands the listener the unsnapped value of
    // "cmb_WahType" while the parameter stores the nearest whole type.
    (void) instrument.play ({controller (7, 127), controller (82, 64)}, 1);
    // 127 is full travel, so the stored value is exactly 1.0.
    EXPECT_EQ (processor.getParameters()[ParameterIndex::volume]->getValue(), 1.0f);
    EXPECT_FLOAT_EQ (instrument.dsp().getOutputLevel().getTargetVolume(), 1.0f);
    EXPECT_EQ (instrument.dsp().getWah().getWah().getMode(), 2);
    // 64/127 ≈ 0.504 lies between the steps 1/3 and 2/3 and is stored as the nearer whole step
    // 2/3, while the wah already received the unsnapped value and chose mode 2.
    EXPECT_FLOAT_EQ (processor.getParameters()[ParameterIndex::wahType]->getValue(), 2.0f / 3.0f);

    // A switch is on for any value above 0.
    (void) instrument.play ({controller (12, 0)}, 1);
    EXPECT_EQ (engineOf (instrument).brilliantGain, 0.0f);
    (void) instrument.play ({controller (12, 1)}, 1);
    // The smallest nonzero value, 1, already gives the full gain of 1.1.
    EXPECT_EQ (engineOf (instrument).brilliantGain, 1.1f);
}

TEST (BlockProcessing, PickupFeedbackStaysSilentUntilTurnedUp)
{
    Instrument instrument;
    (void) instrument.play ({noteOn (60, 127)}, 512);

    // With feedback at its default, four blocks after a loud note must feed back exactly nothing.
    for (int block = 0; block < 4; ++block)
    {
        (void) instrument.play (512);
        EXPECT_EQ (engineOf (instrument).externalInput, 0.0f);
    }

    instrument.setParameter (ParameterIndex::pickupFeedback, 1.0f);
    // The largest magnitude over four blocks is kept, so one reading near zero cannot fail the
    // check.
    float largest = 0.0f;
    for (int block = 0; block < 4; ++block)
    {
        (void) instrument.play (512);
        largest = juce::jmax (largest, std::abs (engineOf (instrument).externalInput));
    }
    EXPECT_GT (largest, 0.0f);
    EXPECT_LT (largest, 0.05f); // the fed-back value is soft-clipped 0.05 y
}

// processBlock must consume the MIDI it is given and write both output channels.
TEST (BlockProcessing, MidiBufferIsEmptiedAndOutputIsStereo)
{
    Instrument instrument;
    juce::AudioBuffer<float> buffer (2, 256);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, (juce::uint8) 127), 0);
    instrument.processor->processBlock (buffer, midi);
    EXPECT_TRUE (midi.isEmpty());

    // The empty buffer is reused, so these blocks only let the note reach the output.
    for (int block = 0; block < 20; ++block)
        instrument.processor->processBlock (buffer, midi);

    EXPECT_GT (buffer.getMagnitude (0, 0, 256), 0.0f);
    EXPECT_GT (buffer.getMagnitude (1, 0, 256), 0.0f);
}

// The three editor requests are only recorded; the engine still holds full bend until the next
// block.
TEST (BlockProcessing, EditorRequestsApplyAtTheNextBlock)
{
    Instrument instrument;
    (void) instrument.play ({raw ({0xE0, 0x7F, 0x7F}), raw ({0xD0, 127})}, 1);
    instrument.processor->resetPitchBend();
    instrument.processor->resetAftertouch();
    instrument.processor->triggerSpecialSample();
    EXPECT_NE (engineOf (instrument).pitchBendOffset, 0.0f);

    (void) instrument.play (1);
    EXPECT_EQ (engineOf (instrument).pitchBendOffset, 0.0f);
    EXPECT_EQ (engineOf (instrument).aftertouchOffset, 0.0f);
    EXPECT_TRUE (specialSamplePlays (instrument));
}

// The controller numbers players map their hardware to: each moves its own parameter and
// nothing else, and no other row answers to a controller.
TEST (BlockProcessing, EveryControllerMovesItsOwnParameterOnly)
{
    namespace P = ParameterIndex;
    // Each pair is a controller number and the parameter index it must move.
    const std::pair<int, int> controllers[] = {
        {7, P::volume},       {8, P::damper},       {12, P::brilliant},          {13, P::treble},
        {14, P::medium},      {15, P::soft},        {16, P::pickupSwitchCD},     {17, P::pickupSwitchAB},
        {81, P::wahSwitch},   {82, P::wahType},     {83, P::wahRateSensitivity}, {84, P::ampSwitch},
        {85, P::ampType},     {86, P::overdrive},   {87, P::phaserSwitch},       {88, P::phaserRate},
        {89, P::phaserDepth}, {93, P::delayLevel},  {20, P::delayTime},          {21, P::delayFeedback},
        {22, P::delaySpread}, {91, P::reverbLevel}, {23, P::reverbDecay},        {24, P::reverbDamping},
        {25, P::reverbSize},
    };

    // Counts every table row with a controller; equality with the list above means no row answers
    // to a controller missing from it.
    int rowsWithController = 0;
    for (const auto& row : parameterTable)
        rowsWithController += row.midiCC >= 0 ? 1 : 0;
    EXPECT_EQ (rowsWithController, (int) std::size (controllers));

    Instrument instrument;
    const auto& parameters = instrument.processor->getParameters();

    for (const auto& [number, index] : controllers)
    {
        SCOPED_TRACE (number);
        // The table itself must give the row this controller.
        EXPECT_EQ (parameterTable[index].midiCC, number);

        // A snapshot of every parameter, so the block's effect on all of them can be compared
        // exactly.
        std::vector<float> before;
        for (auto* parameter : parameters)
            before.push_back (parameter->getValue());

        // Full travel the other way from where the parameter stands.
        const auto target = before[(size_t) index] > 0.5f ? 0 : 127;
        (void) instrument.play ({controller (number, target)}, 1);

        for (int other = 0; other < parameterCount; ++other)
        {
            // Sending 0 or 127 yields exactly 0.0 or 1.0 for the driven parameter; every other
            // parameter must keep its earlier value to the bit.
            const auto expected = other == index ? (float) target / 127.0f : before[(size_t) other];
            EXPECT_EQ (parameters[other]->getValue(), expected) << parameterTable[other].id;
        }
    }
}
