#include "AudioThreadHandover.h"
#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <set>
#include <thread>
#include <vector>

// The lock-free pieces through which other threads hand work to the audio thread, used
// from several threads at once. Most useful in the ThreadSanitizer build.

// Every raise is taken exactly once when each raiser waits for its flag to be taken
// before raising it again: nothing lost, nothing taken twice, no flag set by another. The
// set spans more than one word, and one raiser's flags straddle two.
TEST (AudioThreadHandover, FlagsRaisedOnManyThreadsAreEachTakenOnce)
{
    constexpr int raisers = 4;
    constexpr int flagsPerRaiser = 12;
    constexpr int raisesPerFlag = 200;

    AtomicFlagSet<raisers * flagsPerRaiser> flags;
    std::atomic<int> finished{0};
    std::array<int, raisers * flagsPerRaiser> taken{};

    std::thread consumer (
        [&]
        {
            auto takeAndCount = [&]
            { flags.takeAll().forEachRaised ([&] (int index) { ++taken[(size_t) index]; }); };

            while (finished.load() < raisers)
                takeAndCount();

            takeAndCount();
        });

    std::vector<std::thread> threads;

    for (int raiser = 0; raiser < raisers; ++raiser)
    {
        threads.emplace_back (
            [&, raiser]
            {
                for (int round = 0; round < raisesPerFlag; ++round)
                {
                    for (int flag = 0; flag < flagsPerRaiser; ++flag)
                    {
                        const auto index = raiser * flagsPerRaiser + flag;
                        flags.raise (index);

                        while (flags.isRaised (index))
                            std::this_thread::yield();
                    }
                }

                finished.fetch_add (1);
            });
    }

    for (auto& thread : threads)
        thread.join();

    consumer.join();

    for (size_t index = 0; index < taken.size(); ++index)
        EXPECT_EQ (taken[index], raisesPerFlag) << index;

    EXPECT_TRUE (flags.takeAll().isEmpty());
}

namespace
{
// Raises the first, the last and a middle flag of a set of that size, the first twice,
// and returns what one takeAll visits, in its order.
template<int size>
std::vector<int> raiseEndsAndMiddleThenTake()
{
    AtomicFlagSet<size> flags;

    for (const auto index : {0, size - 1, size / 2, 0})
        flags.raise (index);

    EXPECT_TRUE (flags.isRaised (size - 1)) << size;

    std::vector<int> visited;
    const auto taken = flags.takeAll();
    taken.forEachRaised ([&] (int index) { visited.push_back (index); });

    EXPECT_TRUE (flags.takeAll().isEmpty()) << size;
    EXPECT_FALSE (flags.isRaised (0)) << size;
    EXPECT_FALSE (taken.isEmpty()) << size;
    return visited;
}
} // namespace

// Raising a flag that is still up changes nothing: the requests it stands for are
// idempotent. Whatever the size (one flag, part of a word, whole words, a word and a
// bit, the parameter table's), the flags are taken once each, lowest index first.
TEST (AudioThreadHandover, RaisingARaisedFlagAgainCountsOnce)
{
    EXPECT_EQ (raiseEndsAndMiddleThenTake<1>(), (std::vector<int>{0}));
    EXPECT_EQ (raiseEndsAndMiddleThenTake<7>(), (std::vector<int>{0, 3, 6}));
    EXPECT_EQ (raiseEndsAndMiddleThenTake<40>(), (std::vector<int>{0, 20, 39}));
    EXPECT_EQ (raiseEndsAndMiddleThenTake<64>(), (std::vector<int>{0, 32, 63}));
    EXPECT_EQ (raiseEndsAndMiddleThenTake<65>(), (std::vector<int>{0, 32, 64}));
    EXPECT_EQ (raiseEndsAndMiddleThenTake<parameterCount>(),
               (std::vector<int>{0, parameterCount / 2, parameterCount - 1}));
}

namespace
{
// Counts its own lives, so a test can see that every object ends exactly once.
struct Parcel
{
    explicit Parcel (int number, std::atomic<int>& alive) : id (number), living (alive)
    {
        living.fetch_add (1);
    }
    ~Parcel() { living.fetch_sub (1); }

    int id;
    std::atomic<int>& living;
};
} // namespace

// A builder puts new objects in while a taker takes them: each object ends up with
// exactly one owner (the taker, the builder that got it back, or the slot's destructor)
// and is deleted exactly once.
TEST (AudioThreadHandover, SlotGivesEveryObjectExactlyOneOwner)
{
    constexpr int objects = 5000;
    std::atomic<int> alive{0};
    std::vector<int> takenIds, returnedIds;

    {
        HandoverSlot<Parcel> slot;
        std::atomic<bool> building{true};

        std::thread taker (
            [&]
            {
                while (building.load() || !slot.isEmpty())
                {
                    if (auto* parcel = slot.take())
                    {
                        takenIds.push_back (parcel->id);
                        delete parcel;
                    }
                }
            });

        for (int id = 0; id < objects; ++id)
        {
            if (auto* older = slot.exchange (new Parcel (id, alive)))
            {
                returnedIds.push_back (older->id);
                delete older;
            }
        }

        building.store (false);
        taker.join();
        EXPECT_TRUE (slot.isEmpty());
    }

    EXPECT_EQ (alive.load(), 0);

    std::set<int> seen (takenIds.begin(), takenIds.end());
    seen.insert (returnedIds.begin(), returnedIds.end());
    EXPECT_EQ (takenIds.size() + returnedIds.size(), (size_t) objects);
    EXPECT_EQ (seen.size(), (size_t) objects);
}

// putIfEmpty never replaces a waiting object: a false answer leaves the caller owning
// its object, and the slot's destructor deletes what was left waiting.
TEST (AudioThreadHandover, PutIfEmptyOnlyFillsAnEmptySlot)
{
    std::atomic<int> alive{0};
    {
        HandoverSlot<Parcel> slot;
        auto* first = new Parcel (1, alive);
        auto* second = new Parcel (2, alive);

        // Two threads race to fill the slot; exactly one wins.
        std::atomic<int> winners{0};
        std::thread a ([&] { winners += slot.putIfEmpty (first) ? 1 : 0; });
        std::thread b ([&] { winners += slot.putIfEmpty (second) ? 1 : 0; });
        a.join();
        b.join();
        ASSERT_EQ (winners.load(), 1);

        auto* waiting = slot.take();
        ASSERT_TRUE (waiting == first || waiting == second);
        delete (waiting == first ? second : first); // the loser still owns its own

        EXPECT_TRUE (slot.putIfEmpty (waiting));
        EXPECT_FALSE (slot.isEmpty());
    }

    EXPECT_EQ (alive.load(), 0);
}
