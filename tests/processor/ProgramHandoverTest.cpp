#include "ProgramHandover.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace
{
using Values = std::vector<std::pair<int, float>>;

// A snapshot of `size` positions, none of them holding a program.
std::unique_ptr<ProgramSnapshot> snapshotOf (int size)
{
    auto snapshot = std::make_unique<ProgramSnapshot>();
    snapshot->programs.resize ((size_t) size);
    return snapshot;
}

void give (ProgramSnapshot::Program& program, int row, float value)
{
    program.found = true;
    program.values[(size_t) row] = value;
    program.given.raise (row);
}
} // namespace

// The audio thread takes the newest snapshot at the top of a block; one that waited
// behind it was never used. It never deletes: the snapshot it replaced waits for the
// message thread, and until that one is gone a newer snapshot keeps waiting.
TEST (ProgramHandover, ABlockTakesTheNewestSnapshotAndParksTheOneItReplaces)
{
    ProgramHandover handover;
    EXPECT_EQ (handover.size(), 0);
    handover.adoptOffered();
    EXPECT_EQ (handover.size(), 0);

    handover.offer (snapshotOf (2));
    handover.offer (snapshotOf (3));
    handover.adoptOffered();
    EXPECT_EQ (handover.size(), 3);

    handover.offer (snapshotOf (5));
    handover.adoptOffered();
    EXPECT_EQ (handover.size(), 5);

    handover.offer (snapshotOf (7));
    handover.adoptOffered();
    EXPECT_EQ (handover.size(), 5) << "taken while the one replaced before is still parked";

    handover.disposeRetired();
    handover.adoptOffered();
    EXPECT_EQ (handover.size(), 7);
}

// Selecting a position applies the rows its program gives, in row order, at the values
// it gives; a position the snapshot holds no program for applies nothing and says so.
TEST (ProgramHandover, ASelectionAppliesExactlyTheRowsItsProgramGives)
{
    auto snapshot = snapshotOf (3);
    give (snapshot->programs[0], ParameterIndex::reverbSize, 0.75f);
    give (snapshot->programs[0], ParameterIndex::volume, 0.25f);
    snapshot->programs[2].found = true; // a program that gives no value

    ProgramHandover handover;
    handover.offer (std::move (snapshot));
    handover.adoptOffered();

    const struct
    {
        int position;
        bool found;
        Values applied;
    } cases[] = {
        {0, true, {{ParameterIndex::volume, 0.25f}, {ParameterIndex::reverbSize, 0.75f}}},
        {1, false, {}}, // missing from the file when it was read
        {2, true, {}},
        {3, false, {}}, // beyond the list
        {-1, false, {}},
    };

    for (const auto& selection : cases)
    {
        SCOPED_TRACE (selection.position);
        Values applied;
        EXPECT_EQ (handover.applyProgram (selection.position,
                                          [&] (int row, float value) { applied.emplace_back (row, value); }),
                   selection.found);
        EXPECT_EQ (applied, selection.applied);
    }
}

TEST (ProgramHandover, TheEditorHearsOfASelectionOnce)
{
    ProgramHandover handover;
    EXPECT_FALSE (handover.takeChange());

    handover.tellEditorLater();
    handover.tellEditorLater();
    EXPECT_TRUE (handover.takeChange());
    EXPECT_FALSE (handover.takeChange());
}

// The bank hands out snapshots on one thread while blocks take them on another and the
// message thread deletes the parked ones: the blocks see them in the order they came and
// end with the last, and each is deleted once (the AddressSanitizer build checks that).
TEST (ProgramHandover, SnapshotsCrossThreeThreadsInOrder)
{
    constexpr int snapshots = 300;
    ProgramHandover handover;
    std::atomic<bool> offered{false};
    std::atomic<bool> played{false};

    std::thread bank (
        [&]
        {
            for (int size = 1; size <= snapshots; ++size)
                handover.offer (snapshotOf (size));
            offered.store (true);
        });

    std::thread timer (
        [&]
        {
            while (!played.load())
                handover.disposeRetired();
        });

    bool inOrder = true;
    int previous = 0;
    const auto block = [&]
    {
        handover.adoptOffered();
        inOrder = inOrder && handover.size() >= previous;
        previous = handover.size();
    };

    while (!offered.load())
        block();

    bank.join();
    block();
    played.store (true);
    timer.join();

    handover.disposeRetired();
    block();
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (handover.size(), snapshots);
}
