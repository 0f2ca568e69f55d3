#include "ParameterHandover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

namespace
{
std::vector<std::pair<int, float>> applied (ParameterHandover& handover)
{
    std::vector<std::pair<int, float>> values;
    handover.applyHeld ([&] (int index, float value) { values.emplace_back (index, value); });
    return values;
}

std::vector<int> notified (ParameterHandover& handover)
{
    std::vector<int> indices;
    handover.takeEditorNotifications ([&] (int index) { indices.push_back (index); });
    return indices;
}
} // namespace

// The block applies each parameter's newest value once, in index order, whatever order
// the values came in; what it applied is not applied again.
TEST (ParameterHandover, TheBlockAppliesEachNewestValueOnceInIndexOrder)
{
    ParameterHandover handover;
    handover.hold (ParameterIndex::reverbSize, 0.1f);
    handover.hold (ParameterIndex::volume, 0.3f);
    handover.hold (ParameterIndex::reverbSize, 0.9f);
    handover.hold (ParameterIndex::damper, 0.0f);

    const std::vector<std::pair<int, float>> expected = {
        {ParameterIndex::volume, 0.3f}, {ParameterIndex::damper, 0.0f}, {ParameterIndex::reverbSize, 0.9f}};
    EXPECT_EQ (applied (handover), expected);
    EXPECT_TRUE (applied (handover).empty());

    handover.hold (ParameterIndex::delayTime, 0.4f);
    handover.dropHeld();
    EXPECT_TRUE (applied (handover).empty());
}

TEST (ParameterHandover, EditorNotificationsAreTakenOnceInIndexOrder)
{
    ParameterHandover handover;
    handover.notifyEditorLater (ParameterIndex::phaserDepth);
    handover.notifyEditorLater (ParameterIndex::volume);
    handover.notifyEditorLater (ParameterIndex::phaserDepth);

    EXPECT_EQ (notified (handover), (std::vector<int>{ParameterIndex::volume, ParameterIndex::phaserDepth}));
    EXPECT_TRUE (notified (handover).empty());

    // Values held are not notifications, nor the other way round.
    handover.hold (ParameterIndex::volume, 0.5f);
    EXPECT_TRUE (notified (handover).empty());
    handover.notifyEditorLater (ParameterIndex::volume);
    EXPECT_TRUE (applied (handover).size() == 1);
}

// A writer on another thread while blocks apply: the last value it held is the last one
// applied, and no value is applied that was never held.
TEST (ParameterHandover, TheLastValueHeldOnAnotherThreadIsTheLastApplied)
{
    ParameterHandover handover;
    constexpr int writes = 20000;
    std::atomic<bool> done{false};
    float last = -1.0f;
    bool onlyHeldValues = true;

    std::thread writer (
        [&]
        {
            for (int n = 1; n <= writes; ++n)
                handover.hold (ParameterIndex::delayLevel, (float) n);
            done.store (true);
        });

    const auto applyBlock = [&]
    {
        handover.applyHeld (
            [&] (int index, float value)
            {
                onlyHeldValues = onlyHeldValues && index == ParameterIndex::delayLevel && value >= 1.0f &&
                                 value <= (float) writes;
                last = value;
            });
    };

    while (!done.load())
        applyBlock();
    writer.join();
    applyBlock();

    EXPECT_TRUE (onlyHeldValues);
    EXPECT_EQ (last, (float) writes);
}
