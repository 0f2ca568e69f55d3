#pragma once

// The load the whole-instrument benchmarks and the profiling driver play: all sixty keys
// struck, held or struck again every 100 ms, with every effect on.

#include "ClaviEngine.h"
#include "ParameterTable.h"

#include <juce_events/juce_events.h>

#include <limits>
#include <utility>

namespace instrument_load
{
// The settings folder the processor benchmarks share (its tuning cache is computed once).
inline juce::File settingsFolder()
{
    static const juce::File folder = []
    {
        auto f = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("velmora-bench-settings");
        (void) f.createDirectory();
        return f;
    }();
    return folder;
}

// Values that switch every effect on and make them work.
constexpr std::pair<int, float> effectSettings[] = {
    {ParameterIndex::wahSwitch, 1.0f},    {ParameterIndex::wahType, 0.0f}, // the LFO wah
    {ParameterIndex::phaserSwitch, 1.0f}, {ParameterIndex::ampSwitch, 1.0f},
    {ParameterIndex::ampType, 0.5f},      {ParameterIndex::overdrive, 0.6f},
    {ParameterIndex::delayLevel, 0.6f},   {ParameterIndex::reverbLevel, 0.5f},
};

// All sixty keys struck at the start and, with restrikes, again every 100 ms of audio.
struct KeyStrikes
{
    KeyStrikes (double hostRate, bool restrikes)
        : interval (restrikes ? static_cast<int> (hostRate * 0.1) : std::numeric_limits<int>::max())
    {
    }

    // Calls strike (key) for every key when a strike is due, then counts the block off.
    template<typename Strike>
    void beforeBlock (int blockSize, Strike&& strike)
    {
        if (untilStrike <= 0)
        {
            for (int key = ClaviEngine::lowestKey; key <= ClaviEngine::highestKey; ++key)
                strike (key);

            untilStrike += interval;
        }

        untilStrike -= blockSize;
    }

    const int interval;
    int untilStrike = 0;
};
} // namespace instrument_load
