#include "HostedPlugin.h"

#include <chrono>
#include <cstring>
#include <thread>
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
    // The events of every block the host ran, in order: the script's blocks, and after
    // the program change as many silent ones as it took the plug-in to read the program.
    std::vector<std::vector<MidiEvent>> blocks;
    int programAppliedAt = -1; // the block the program's values were applied to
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
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes (1);

    for (int block = 0; block < blockCount; ++block)
    {
        auto events = eventsOf (block);

        // The plug-in reads the program a MIDI program change selects on its message
        // thread, and its values reach the sound in the block that reports them to the
        // host. Until then the script waits.
        const bool waiting = block > programChangeBlock && render.programAppliedAt < 0;
        if (waiting)
        {
            if (std::chrono::steady_clock::now() > deadline)
                break;
            std::this_thread::yield();
            events.clear();
            --block;
        }

        instance.run (HostedPlugin::blockSize, events);
        render.blocks.push_back (events);
        keep (render, instance.left().data(), instance.right().data());

        if (waiting && !instance.reportedValues().empty())
            render.programAppliedAt = (int) render.blocks.size() - 1;
    }

    return render;
}

// The processor alone, given the same blocks; the program selected by MIDI is read on the
// message thread before the block the plug-in applied it to.
Render renderInProcessor (const juce::File& folder, const Render& hosted)
{
    velmora::test::provideTuningCache (folder);
    VelmoraAudioProcessor processor (folder);
    processor.stopMessageThreadTimer();
    processor.setRateAndBufferSizeDetails (HostedPlugin::sampleRate, HostedPlugin::blockSize);
    processor.prepareToPlay (HostedPlugin::sampleRate, HostedPlugin::blockSize);

    Render render;
    juce::AudioBuffer<float> buffer (2, HostedPlugin::blockSize);

    for (int block = 0; block < (int) hosted.blocks.size(); ++block)
    {
        if (block == hosted.programAppliedAt)
            processor.runMessageThreadWork();

        juce::MidiBuffer midi;
        for (const auto& event : hosted.blocks[(size_t) block])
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
    ASSERT_GT (hosted.programAppliedAt, programChangeBlock) << "the program change never reached the host";

    velmora::test::TemporaryFolder reference ("velmora-lv2-reference-");
    const auto expected = renderInProcessor (juce::File (reference.path.string()), hosted);

    EXPECT_TRUE (sameBits (hosted.left, expected.left));
    EXPECT_TRUE (sameBits (hosted.right, expected.right));

    float loudest = 0.0f;
    for (auto sample : hosted.left)
        loudest = std::max (loudest, std::abs (sample));
    EXPECT_GT (loudest, 0.01f) << "the notes were not heard";
}

// The host cannot map controllers to the plug-in's parameters under LV2, so the plug-in
// acts on them itself and tells the host the new value, as if it had turned the knob.
TEST (Lv2Render, ControllersThatDriveParametersAreReportedToTheHost)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isReady());

    for (int block = 0; block <= 20; ++block)
        host.instance->run (HostedPlugin::blockSize, eventsOf (block));

    std::map<int, float> reported;
    for (const auto& change : host.instance->reportedValues())
        reported[parameterIndexOf (change.property)] = change.value;

    ASSERT_EQ (reported.count (ParameterIndex::volume), 1u);
    EXPECT_NEAR (reported[ParameterIndex::volume], 90.0f / 127.0f, 0.0005f);
    ASSERT_EQ (reported.count (ParameterIndex::wahSwitch), 1u);
    EXPECT_EQ (reported[ParameterIndex::wahSwitch], 1.0f);
    // The wah pedal's controller moves no parameter.
    EXPECT_EQ (reported.size(), 2u);
}
