#include "HostedPlugin.h"

#include <cstring>
#include <vector>

// What a host hears from the LV2 plug-in is what the processor renders from the same
// events in blocks of the same size, to the bit: the framework's LV2 client adds nothing
// to the sound and loses no event. The events arrive through the atom input: notes,
// controllers (the volume, the wah switch, the wah pedal), pitch bend and a program change.
namespace
{
using Lv2TestHost::MidiEvent;

struct Block
{
    int index;
    std::vector<MidiEvent> events;
};

constexpr int blockCount = 320;
constexpr int programChangeBlock = 90;
constexpr int selectedProgram = 3;

std::vector<Block> script()
{
    return {
        {0, {{10, {0x90, 60, 100}}, {100, {0x90, 64, 90}}}},
        {20, {{0, {0xB0, 7, 90}}, {3, {0xB0, 81, 127}}, {5, {0xB0, 11, 64}}}},
        {40, {{17, {0xE0, 0x10, 0x50}}}},
        {60, {{200, {0x80, 60, 0}}, {201, {0x90, 67, 110}}}},
        {programChangeBlock, {{30, {0xC0, selectedProgram}}}},
        {120, {{0, {0x90, 72, 127}}, {255, {0x90, 48, 80}}}},
        {200, {{128, {0x80, 72, 64}}, {128, {0x90, 72, 0}}}},
    };
}

std::vector<MidiEvent> eventsOf (int block)
{
    for (const auto& entry : script())
        if (entry.index == block)
            return entry.events;
    return {};
}

struct Render
{
    std::vector<float> left, right;
    // Parameter values the plug-in wrote on its output, in all blocks: none is declared.
    size_t announced = 0;
};

void keep (Render& render, const float* left, const float* right)
{
    render.left.insert (render.left.end(), left, left + HostedPlugin::blockSize);
    render.right.insert (render.right.end(), right, right + HostedPlugin::blockSize);
}

Render renderInHost (HostedPlugin& host)
{
    Render render;
    auto& instance = *host.instance;

    for (int block = 0; block < blockCount; ++block)
    {
        instance.run (HostedPlugin::blockSize, eventsOf (block));
        keep (render, instance.left().data(), instance.right().data());
        render.announced += instance.reportedValues().size();
    }

    return render;
}

// The processor alone, given the same blocks.
Render renderInProcessor (const juce::File& folder)
{
    velmora::test::provideTuningCache (folder);
    VelmoraAudioProcessor processor (folder);
    processor.stopMessageThreadTimer();
    processor.setRateAndBufferSizeDetails (HostedPlugin::sampleRate, HostedPlugin::blockSize);
    processor.prepareToPlay (HostedPlugin::sampleRate, HostedPlugin::blockSize);

    Render render;
    juce::AudioBuffer<float> buffer (2, HostedPlugin::blockSize);

    for (int block = 0; block < blockCount; ++block)
    {
        juce::MidiBuffer midi;
        for (const auto& event : eventsOf (block))
            midi.addEvent (event.bytes.data(), (int) event.bytes.size(), (int) event.frame);

        processor.processBlock (buffer, midi);
        keep (render, buffer.getReadPointer (0), buffer.getReadPointer (1));
    }

    processor.releaseResources();
    return render;
}

bool sameBits (const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp (a.data(), b.data(), a.size() * sizeof (float)) == 0;
}
} // namespace

TEST (Lv2Render, HostHearsWhatTheProcessorRendersFromTheSameEvents)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady()) << "no instance of " << VELMORA_LV2_URI << " on LV2_PATH";

    const auto hosted = renderInHost (host);

    // Neither the controllers nor the program change are announced as patch properties,
    // which no host knows.
    EXPECT_EQ (hosted.announced, 0u);

    velmora::test::TemporaryFolder reference ("velmora-lv2-reference-");
    const auto expected = renderInProcessor (juce::File (reference.path.string()));

    EXPECT_TRUE (sameBits (hosted.left, expected.left));
    EXPECT_TRUE (sameBits (hosted.right, expected.right));

    float loudest = 0.0f;
    for (auto sample : hosted.left)
        loudest = std::max (loudest, std::abs (sample));
    EXPECT_GT (loudest, 0.01f) << "the notes were not heard";
}

// The host cannot map controllers to the plug-in's parameters under LV2, so the plug-in
// acts on them itself: the parameters they drive hold the controllers' values, as if the
// knob had been turned, and nothing else moves.
TEST (Lv2Render, ControllersThatDriveParametersMoveThem)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());

    host.instance->run (HostedPlugin::blockSize, eventsOf (0));
    auto expected = heldValues (*host.instance);
    ASSERT_EQ (expected.size(), (size_t) parameterCount);
    expected[ParameterIndex::volume] = 90.0f / 127.0f;
    expected[ParameterIndex::wahSwitch] = 1.0f;

    for (int block = 1; block <= 20; ++block)
        host.instance->run (HostedPlugin::blockSize, eventsOf (block));
    const auto held = heldValues (*host.instance);

    ASSERT_EQ (held.size(), (size_t) parameterCount);
    // The wah pedal's controller moves no parameter.
    for (int index = 0; index < parameterCount; ++index)
        EXPECT_NEAR (held.at (index), expected.at (index), 0.0005f) << parameterTable[index].id;
}
