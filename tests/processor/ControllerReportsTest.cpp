#include "ControllerReports.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// The controller reports alone, with the instrument's side played as the processor plays
// it (a controller sets a parameter on the audio thread; a value from the host that echoes
// an older report leaves the controller's) and a host that, like Ardour, records what it
// is told and sends it back with its next cycle.
namespace
{
using Report = std::pair<int, float>;
using Reports = std::vector<Report>;

struct Instrument
{
    ControllerReports reports;
    std::array<std::atomic<float>, parameterCount> values{};

    // Audio thread.
    void controller (int index, float value)
    {
        values[(size_t) index].store (value);
        reports.controllerSet (index, value);
    }

    // Audio thread: a value the host sends.
    void fromHost (int index, float value)
    {
        values[(size_t) index].store (
            reports.isEchoOfOlderReport (index, value) ? reports.controllerValue (index) : value);
    }

    float value (int index) const { return values[(size_t) index].load(); }

    // Message thread: one pass of the timer; `whileTelling` runs inside each call to the
    // host, as another thread's work would while the host is being told.
    template<typename WhileTelling>
    Reports tick (WhileTelling&& whileTelling)
    {
        Reports told;
        reports.reportPending ([this] (int index) { return value (index); },
                               [&] (int index, float value)
                               {
                                   told.emplace_back (index, value);
                                   whileTelling (index, value);
                               });
        return told;
    }

    Reports tick()
    {
        return tick ([] (int, float) {});
    }
};

void playInArdour (Instrument& instrument)
{
    EXPECT_TRUE (instrument.reports.chooseForHost (u"Ardour"));
}
} // namespace

// Each host by its application name: only one whose controls follow nothing but the
// plug-in's own edits hears of the controllers' moves, and only a change of the choice
// sends the host to ask for the controller mapping again.
TEST (ControllerReports, OnlyAHostThatNeedsThemHearsOfTheControllersMoves)
{
    const struct
    {
        std::u16string name;
        bool reported;
    } hosts[] = {{u"Ardour", true}, {u"ardour", false}, {u"Ardour 8", false},
                 {u"Ardou", false}, {u"", false},       {u"Another Host", false}};

    for (const auto& host : hosts)
    {
        SCOPED_TRACE (std::string (host.name.begin(), host.name.end()));
        Instrument instrument;
        EXPECT_EQ (instrument.reports.chooseForHost (host.name), host.reported);
        EXPECT_FALSE (instrument.reports.chooseForHost (host.name));
        EXPECT_EQ (instrument.reports.reportsAsEdits(), host.reported);

        instrument.controller (ParameterIndex::delayTime, 0.5f);
        EXPECT_EQ (instrument.tick(),
                   (host.reported ? Reports{{ParameterIndex::delayTime, 0.5f}} : Reports{}));

        // An older value the host sends afterwards is an echo only where it was reported.
        instrument.controller (ParameterIndex::delayTime, 0.75f);
        EXPECT_EQ (instrument.reports.isEchoOfOlderReport (ParameterIndex::delayTime, 0.5f), host.reported);
    }

    // A host that gives no name any more is no longer reported to.
    Instrument instrument;
    playInArdour (instrument);
    EXPECT_TRUE (instrument.reports.chooseForHost (u""));
    instrument.controller (ParameterIndex::volume, 0.25f);
    EXPECT_TRUE (instrument.tick().empty());
}

// Every parameter the audio thread moved reaches the host once, at the value it holds
// when the timer runs, parameters in index order; a pass with nothing moved tells the
// host nothing.
TEST (ControllerReports, MovesReachTheHostOnceAtTheirLatestValues)
{
    Instrument instrument;
    playInArdour (instrument);
    EXPECT_TRUE (instrument.tick().empty());

    instrument.controller (ParameterIndex::reverbSize, 0.25f);
    instrument.controller (ParameterIndex::volume, 0.5f);
    instrument.controller (ParameterIndex::reverbSize, 0.75f);
    EXPECT_EQ (instrument.tick(),
               (Reports{{ParameterIndex::volume, 0.5f}, {ParameterIndex::reverbSize, 0.75f}}));
    EXPECT_TRUE (instrument.tick().empty());

    instrument.controller (ParameterIndex::damper, 1.0f);
    EXPECT_EQ (instrument.tick(), (Reports{{ParameterIndex::damper, 1.0f}}));
}

// The host sends each report back with its next cycle. A controller that moved again
// in between keeps its newer value, whether the echo comes after the timer told the host
// the newer one or while it tells it; once the host holds the newest, an older value it
// sends is its own, and the instrument takes it.
TEST (ControllerReports, AHostsLateEchoOfAnOlderReportDoesNotUndoANewerMove)
{
    constexpr int row = ParameterIndex::delayTime;
    Instrument instrument;
    playInArdour (instrument);

    // The echo after the newer move, before the timer ran again.
    instrument.controller (row, 0.1f);
    EXPECT_EQ (instrument.tick(), (Reports{{row, 0.1f}}));
    instrument.controller (row, 0.2f);
    instrument.fromHost (row, 0.1f);
    EXPECT_EQ (instrument.value (row), 0.2f);
    EXPECT_EQ (instrument.tick(), (Reports{{row, 0.2f}}));

    // Echoes that arrive while the host is being told of a newer value, a controller
    // having moved once more meanwhile: of the report before, and of the one being told.
    instrument.controller (row, 0.3f);
    std::vector<float> afterEachEcho;
    const auto told = instrument.tick (
        [&] (int, float)
        {
            instrument.controller (row, 0.4f);
            for (auto echo : {0.2f, 0.3f})
            {
                instrument.fromHost (row, echo);
                afterEachEcho.push_back (instrument.value (row));
            }
        });
    EXPECT_EQ (afterEachEcho, (std::vector<float>{0.4f, 0.4f}));
    EXPECT_EQ (told, (Reports{{row, 0.3f}}));
    EXPECT_EQ (instrument.tick(), (Reports{{row, 0.4f}}));

    // The host holds the newest report and sends it back: nothing changes, and nothing
    // is reported back to it.
    instrument.fromHost (row, 0.4f);
    EXPECT_EQ (instrument.value (row), 0.4f);
    EXPECT_TRUE (instrument.tick().empty());

    // From now on an older value is the host's own (its automation, its user).
    instrument.fromHost (row, 0.3f);
    EXPECT_EQ (instrument.value (row), 0.3f);
    EXPECT_TRUE (instrument.tick().empty());
}

// A value the host sends of its own is never reported back to it, on a parameter no
// controller moved as on one a controller moved before.
TEST (ControllerReports, AHostsOwnValueIsNotReportedBack)
{
    Instrument instrument;
    playInArdour (instrument);
    instrument.controller (ParameterIndex::volume, 0.5f);
    EXPECT_EQ (instrument.tick(), (Reports{{ParameterIndex::volume, 0.5f}}));

    instrument.fromHost (ParameterIndex::volume, 0.125f);
    instrument.fromHost (ParameterIndex::phaserDepth, 0.625f);
    EXPECT_EQ (instrument.value (ParameterIndex::volume), 0.125f);
    EXPECT_EQ (instrument.value (ParameterIndex::phaserDepth), 0.625f);
    EXPECT_TRUE (instrument.tick().empty());
}

// Controllers on the audio thread while the timer reports on another and the host sends
// every report back with its next cycle: the last move is the value that stays, and the
// host is told only values a controller set, never from two threads or two calls at once.
// Most useful in the ThreadSanitizer build.
TEST (ControllerReports, TheLastMoveStaysWhileReportsAndEchoesCross)
{
    constexpr int row = ParameterIndex::reverbDecay;
    constexpr int moves = 5000;
    Instrument instrument;
    playInArdour (instrument);

    std::set<float> valuesSet;
    for (int move = 1; move <= moves; ++move)
        valuesSet.insert ((float) move / (float) moves);

    std::mutex hostLock;
    std::vector<float> queued; // sent back with the host's next cycle
    std::vector<float> told;
    std::atomic<bool> inCall{false};
    std::atomic<int> overlappingCalls{0};
    std::atomic<bool> played{false};

    const auto timerPass = [&]
    {
        (void) instrument.tick (
            [&] (int, float value)
            {
                if (inCall.exchange (true))
                    ++overlappingCalls;
                {
                    const std::lock_guard<std::mutex> lock (hostLock);
                    queued.push_back (value);
                    told.push_back (value);
                }
                inCall.store (false);
            });
    };

    const auto hostCycle = [&]
    {
        std::vector<float> echoes;
        {
            const std::lock_guard<std::mutex> lock (hostLock);
            echoes.swap (queued);
        }
        for (auto value : echoes)
            instrument.fromHost (row, value);
    };

    std::thread audio (
        [&]
        {
            for (int move = 1; move <= moves; ++move)
            {
                hostCycle();
                instrument.controller (row, (float) move / (float) moves);
            }
            played.store (true);
        });

    std::thread timer (
        [&]
        {
            while (!played.load())
                timerPass();
        });

    audio.join();
    timer.join();

    // Until the host holds everything it was told.
    for (int pass = 0; pass < 4; ++pass)
    {
        timerPass();
        hostCycle();
    }

    EXPECT_EQ (instrument.value (row), 1.0f);
    EXPECT_EQ (overlappingCalls.load(), 0);
    ASSERT_FALSE (told.empty());

    bool onlyValuesSet = true;
    for (auto value : told)
        onlyValuesSet = onlyValuesSet && valuesSet.count (value) == 1;
    EXPECT_TRUE (onlyValuesSet);
}
