// velmora_profile: a fixed stretch of the whole-instrument benchmark's load, for
// instruction counts that repeat from run to run on a shared machine.
//
//   velmora_profile engine|processor <strings' path: 0 SSE2, 1 AVX2, 2 AVX-512, 3 AVX2 with loads,
//                                      4 AVX-512 with loads> [blocks]
//
// One second of playing first (all sixty keys struck every 100 ms, every effect on, 48 kHz,
// 512-sample blocks), then `blocks` blocks (default 94, about a second) inside
// measuredBlocks, which callgrind collects alone:
//
//   valgrind --tool=callgrind --toggle-collect='*measuredBlocks*' velmora_profile processor 1
//
// "engine" plays the string model alone under the same strikes, as engineOnly does.

#include "BenchSupport.h"
#include "InstrumentLoad.h"
#include "VelmoraAudioProcessor.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int blockSize = 512;
constexpr int warmUpBlocks = 94;

// Kept out of line so that callgrind can collect it by name.
__attribute__ ((noinline)) void measuredBlocks (const std::function<void()>& block, int count)
{
    for (int n = 0; n < count; ++n)
        block();
}

void play (const std::function<void()>& block, int blocks)
{
    for (int n = 0; n < warmUpBlocks; ++n)
        block();
    measuredBlocks (block, blocks);
}

int usage()
{
    std::fprintf (stderr, "usage: velmora_profile engine|processor <0-4> [blocks]\n");
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 3)
        return usage();
    const bool wholeInstrument = std::strcmp (argv[1], "processor") == 0;
    if (!wholeInstrument && std::strcmp (argv[1], "engine") != 0)
        return usage();
    const auto set = static_cast<StringPath> (std::atoi (argv[2]));
    const int blocks = argc > 3 ? std::atoi (argv[3]) : 94;
    instrument_load::KeyStrikes strikes (hostRate, true);

    if (!wholeInstrument)
    {
        const ScopedFlushDenormals flushDenormals; // as the block callback does
        ClaviEngine engine (static_cast<float> (hostRate), 440.0f,
                            instrument_load::settingsFolder()
                                .getChildFile ("ClaviTuning.bin")
                                .getFullPathName()
                                .toStdString());
        if (!engine.useStringPath (set))
            return std::fprintf (stderr, "this processor lacks that path\n"), 1;
        std::vector<float> out (blockSize);
        play (
            [&]
            {
                strikes.beforeBlock (blockSize, [&] (int key) { engine.noteOn (key, 100); });
                for (float& sample : out)
                    sample = engine.renderSample();
            },
            blocks);
        return out[0] == 12345.0f ? 3 : 0;
    }

    // Held for the processor's lifetime and no longer: a framework kept alive by a static
    // would be shut down after the list of objects it deletes at shutdown is gone.
    const juce::ScopedJuceInitialiser_GUI framework;
    VelmoraAudioProcessor processor (instrument_load::settingsFolder());
    processor.setPlayConfigDetails (0, 2, hostRate, blockSize);
    processor.prepareToPlay (hostRate, blockSize);
    for (auto [index, value] : instrument_load::effectSettings)
        processor.getParameters()[index]->setValueNotifyingHost (value);
    if (!processor.useStringPath (set))
        return std::fprintf (stderr, "this processor lacks that path\n"), 1;

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    play (
        [&]
        {
            midi.clear();
            strikes.beforeBlock (
                blockSize,
                [&] (int key) { midi.addEvent (juce::MidiMessage::noteOn (1, key, (juce::uint8) 100), 0); });
            processor.processBlock (buffer, midi);
        },
        blocks);
    return buffer.getSample (0, 0) == 12345.0f ? 3 : 0;
}
