#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>

using namespace ProcessorTest;

// A host may hand the instrument its stream in blocks of any size, and change the size
// from block to block (automation points, loop ends, variable-size hosts). The output
// must not depend on how the stream was cut: one script, rendered with every split
// below, gives the same samples to the bit, in every host rate family.
namespace
{
// Half a second of playing: chords, a controller, pitch bend, pressure, a parameter
// change from the editor and effect switches that fade, releases.
std::vector<ScriptEvent> script (double hostRate)
{
    const auto at = [hostRate] (double seconds) { return (int) (seconds * hostRate); };
    auto setParameter = [] (int index, float value)
    {
        return [index, value] (VelmoraAudioProcessor& processor)
        { processor.getParameters()[index]->setValueNotifyingHost (value); };
    };

    return {
        {0, {noteOn (48, 110), noteOn (60, 90)}, {}},
        {at (0.031), {noteOn (67, 70)}, setParameter (ParameterIndex::phaserSwitch, 1.0f)},
        {at (0.077), {controller (91, 80), {0, {0xE0, 0x00, 0x50}}}, {}},
        {at (0.120), {{0, {0xD0, 0x40}}}, setParameter (ParameterIndex::overdrive, 0.7f)},
        {at (0.190), {noteOff (60)}, setParameter (ParameterIndex::wahSwitch, 1.0f)},
        {at (0.260), {noteOn (84, 127), noteOff (48)}, {}},
        {at (0.333), {{0, {0xE0, 0x00, 0x40}}, noteOff (67)}, {}},
        {at (0.410), {noteOff (84)}, {}},
    };
}

std::function<int()> fixed (int size)
{
    return [size] { return size; };
}

std::function<int()> randomSizes()
{
    auto random = std::make_shared<std::mt19937> (16);
    return [random] { return std::uniform_int_distribution<int> (1, 512) (*random); };
}
} // namespace

TEST (BlockSizeInvariance, EverySplitOfTheStreamRendersTheSameSamples)
{
    const struct
    {
        const char* name;
        std::function<std::function<int()>()> sizes;
    } splits[] = {
        {"1", [] { return fixed (1); }},          {"7", [] { return fixed (7); }},
        {"13", [] { return fixed (13); }},        {"509", [] { return fixed (509); }},
        {"random", [] { return randomSizes(); }},
    };

    for (const double hostRate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
    {
        const auto events = script (hostRate);
        const auto length = (int) (0.5 * hostRate);

        Instrument reference (hostRate, 512);
        const auto expected = renderScript (reference, events, length, fixed (512));
        ASSERT_GT (*std::max_element (expected.left.begin(), expected.left.end()), 1.0e-3f) << hostRate;

        for (const auto& split : splits)
        {
            Instrument instrument (hostRate, 512);
            const auto rendered = renderScript (instrument, events, length, split.sizes());

            // The first differing sample, rather than half a million lines of output.
            const auto firstDifference = [&] (const std::vector<float>& a, const std::vector<float>& b)
            { return std::mismatch (a.begin(), a.end(), b.begin()).first - a.begin(); };

            EXPECT_EQ (firstDifference (rendered.left, expected.left), length)
                << "host rate " << hostRate << ", blocks of " << split.name;
            EXPECT_EQ (firstDifference (rendered.right, expected.right), length)
                << "host rate " << hostRate << ", blocks of " << split.name;
        }
    }
}
