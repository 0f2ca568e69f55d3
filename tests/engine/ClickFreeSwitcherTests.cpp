#include "ClickFreeSwitcher.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
struct Recorder : ClickFreeSwitcher::Target
{
    struct Applied
    {
        ClickFreeSwitcher::ActionKind kind;
        float value;
        int sample;
    };
    std::vector<Applied> applied;
    int sample = 0;
    void applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value) override
    {
        applied.push_back ({kind, value, sample});
    }
};

struct Trace
{
    int fadeStart = -1, silent = -1, backAtOne = -1;
};

// Runs the switcher for `samples`, posting `posts` (sample index -> kind/value).
Trace run (ClickFreeSwitcher& switcher, Recorder& recorder, int samples,
           const std::vector<std::pair<int, float>>& posts)
{
    Trace trace;
    float previous = switcher.gain;
    for (int n = 0; n < samples; ++n)
    {
        for (const auto& post : posts)
            if (post.first == n)
                switcher.post (ClickFreeSwitcher::wahEnabled, post.second);
        recorder.sample = n;
        switcher.process();
        if (trace.fadeStart < 0 && switcher.gain < previous)
            trace.fadeStart = n;
        if (trace.silent < 0 && switcher.gain <= 0.0f)
            trace.silent = n;
        if (trace.silent >= 0 && trace.backAtOne < 0 && switcher.gain >= 1.0f)
            trace.backAtOne = n;
        previous = switcher.gain;
    }
    return trace;
}
} // namespace

TEST (ClickFreeSwitcher, TimingAtBothRates)
{
    struct Case
    {
        float rate;
        int hold;
        float step;
    };
    for (const Case c : {Case{44100.0f, 2205, 1.0f / 2205.0f}, Case{48000.0f, 2400, 1.0f / 2400.0f}})
    {
        Recorder recorder;
        ClickFreeSwitcher switcher (c.rate, &recorder);
        EXPECT_EQ (switcher.holdLength, c.hold);
        EXPECT_FLOAT_EQ (switcher.step, c.step);
        EXPECT_EQ (switcher.gain, 1.0f);
        EXPECT_EQ (switcher.state, 0);

        // One post before sample 0: the fade starts 2204 samples after it, silence about
        // one hold later, the action on the next sample, full gain about one hold after.
        const auto trace = run (switcher, recorder, 8 * c.hold, {{0, 1.0f}});
        EXPECT_EQ (trace.fadeStart, c.hold - 1) << c.rate;
        EXPECT_NEAR (trace.silent - trace.fadeStart, c.hold, 2);
        ASSERT_EQ (recorder.applied.size(), 1u);
        EXPECT_EQ (recorder.applied[0].sample, trace.silent + 1);
        EXPECT_NEAR (trace.backAtOne - recorder.applied[0].sample, c.hold, 2);
        EXPECT_NEAR (trace.backAtOne, 3 * c.hold, 4); // about 150 ms in all
        EXPECT_GE (switcher.gain, 1.0f);
        EXPECT_LT (switcher.gain, 1.0f + c.step);
    }
}

TEST (ClickFreeSwitcher, PostsCloseTogetherRunTogetherAfterTheLast)
{
    Recorder recorder;
    ClickFreeSwitcher switcher (44100.0f, &recorder);
    const int thirtyMs = 1323;
    const auto trace = run (switcher, recorder, 20000, {{0, 1.0f}, {thirtyMs, 0.0f}});
    EXPECT_EQ (trace.fadeStart, thirtyMs + 2204);
    ASSERT_EQ (recorder.applied.size(), 1u); // one slot per kind: the latest value wins
    EXPECT_EQ (recorder.applied[0].value, 0.0f);
    EXPECT_EQ (recorder.applied[0].sample, trace.silent + 1);
}

TEST (ClickFreeSwitcher, ActionsRunInOrderOfFirstPostWithLatestValues)
{
    Recorder recorder;
    ClickFreeSwitcher switcher (44100.0f, &recorder);
    switcher.post (ClickFreeSwitcher::ampType, 2.0f);
    switcher.post (ClickFreeSwitcher::phaserEnabled, 1.0f);
    switcher.post (ClickFreeSwitcher::ampType, 3.0f);
    switcher.post (ClickFreeSwitcher::wahEnabled, 0.0f);
    for (int n = 0; n < 10000; ++n)
        switcher.process();
    ASSERT_EQ (recorder.applied.size(), 3u);
    EXPECT_EQ (recorder.applied[0].kind, ClickFreeSwitcher::ampType);
    EXPECT_EQ (recorder.applied[0].value, 3.0f);
    EXPECT_EQ (recorder.applied[1].kind, ClickFreeSwitcher::phaserEnabled);
    EXPECT_EQ (recorder.applied[2].kind, ClickFreeSwitcher::wahEnabled);
    EXPECT_FALSE (switcher.hasPendingActions());
}

TEST (ClickFreeSwitcher, PostDuringFadeOutJoinsAndTheCounterThenRunsOutWithoutAFade)
{
    Recorder recorder;
    ClickFreeSwitcher switcher (44100.0f, &recorder);
    switcher.post (ClickFreeSwitcher::wahEnabled, 1.0f);
    int n = 0;
    for (; switcher.state == 0; ++n)
        switcher.process();
    for (int i = 0; i < 1000; ++i, ++n)
        switcher.process();
    switcher.post (ClickFreeSwitcher::ampEnabled, 1.0f); // joins the running fade-out
    int fades = 0;
    float previous = switcher.gain;
    bool falling = true;
    for (int i = 0; i < 20000; ++i)
    {
        switcher.process();
        if (!falling && switcher.gain < previous)
            ++fades, falling = true;
        if (switcher.gain > previous)
            falling = false;
        previous = switcher.gain;
    }
    EXPECT_EQ (recorder.applied.size(), 2u);
    EXPECT_EQ (fades, 0);
    EXPECT_EQ (switcher.holdCounter, 0);
    EXPECT_GE (switcher.gain, 1.0f);

    // An unknown kind is ignored.
    switcher.post ((ClickFreeSwitcher::ActionKind) 99, 1.0f);
    EXPECT_FALSE (switcher.hasPendingActions());
}

TEST (ClickFreeSwitcher, PostsFromOtherThreadsAllArrive)
{
    Recorder recorder;
    ClickFreeSwitcher switcher (44100.0f, &recorder);
    constexpr int postsPerThread = 2000;
    std::atomic<int> finished{0};
    std::vector<std::thread> writers;
    for (int k = 0; k < ClickFreeSwitcher::numActionKinds; ++k)
        writers.emplace_back (
            [&switcher, &finished, k]
            {
                for (int i = 1; i <= postsPerThread; ++i)
                    switcher.post ((ClickFreeSwitcher::ActionKind) k, (float) i);
                finished.fetch_add (1);
            });
    float last[ClickFreeSwitcher::numActionKinds] = {};
    int guard = 0;
    while ((finished.load() < ClickFreeSwitcher::numActionKinds || switcher.hasPendingActions() ||
            switcher.state != 0) &&
           guard++ < 10000000)
    {
        switcher.process();
        for (const auto& a : recorder.applied)
            last[a.kind] = a.value;
    }
    for (auto& w : writers)
        w.join();
    for (int k = 0; k < ClickFreeSwitcher::numActionKinds; ++k)
        EXPECT_EQ (last[k], (float) postsPerThread) << k;
}
