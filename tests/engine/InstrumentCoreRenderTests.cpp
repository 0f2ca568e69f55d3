// The block callback renders its model samples through InstrumentCore::render, in stretches that
// end where the click-free switcher may run its actions. Its slow, obvious twin renders
// one model sample at a time as the callback's chain defines it: the effect path, the
// pickup feedback into the engine, the output volume and meter step, the switcher's step
// and the two gains. Both play the same posts and settings and must agree to the bit.
#include "EngineTestSupport.h"
#include "InstrumentCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace
{
const InstructionSet everySet[] = {InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512};

struct Set
{
    Set (float rate, const std::filesystem::path& tuningFile, InstructionSet instructionSet)
        : dsp (rate, 440.0f, tuningFile)
    {
        EXPECT_TRUE (dsp.engine->engine->useInstructionSet (instructionSet));
        dsp.delay->setLevel (0.4f);
        dsp.reverb->setWetLevel (0.3f);
    }

    InstrumentCore dsp;
};

struct Event
{
    int at; // model samples
    std::function<void (Set&)> apply;
};

// Switch posts alone, in pairs inside the hold, during a fade-out and during the fade-in
// after it; the volume from silence to full and back; the pickup feedback on and off;
// chords on the strings.
std::vector<Event> script (float rate)
{
    const auto at = [rate] (double seconds) { return (int) (seconds * rate); };
    const auto post = [] (ClickFreeSwitcher::ActionKind kind, float value)
    { return [kind, value] (Set& s) { s.dsp.switcher->post (kind, value); }; };
    const auto chord = [] (int root, bool on)
    {
        return [root, on] (Set& s)
        {
            for (int key = root; key <= root + 12; key += 3)
                on ? s.dsp.engine->noteOn (key, 100) : s.dsp.engine->noteOff (key);
        };
    };

    return {
        {0, chord (48, true)},
        {at (0.010), post (ClickFreeSwitcher::wahEnabled, 1.0f)},
        {at (0.040), post (ClickFreeSwitcher::ampEnabled, 1.0f)},
        {at (0.100), [] (Set& s) { s.dsp.amp->setDrive (0.6f); }},
        {at (0.130), post (ClickFreeSwitcher::ampType, 3.0f)},       // during the fade-out
        {at (0.200), post (ClickFreeSwitcher::phaserEnabled, 0.0f)}, // during the fade-in
        {at (0.300), [] (Set& s) { s.dsp.setPickupFeedback (0.05f); }},
        {at (0.320), chord (60, true)},
        {at (0.450), [] (Set& s) { s.dsp.outputLevel->setTargetVolume (0.0f); }},
        {at (0.500), post (ClickFreeSwitcher::wahEnabled, 0.0f)},
        {at (0.520), [] (Set& s) { s.dsp.setPickupFeedback (0.0f); }},
        {at (0.600), [] (Set& s) { s.dsp.outputLevel->setTargetVolume (1.0f); }},
        {at (0.610), chord (48, false)},
        {at (0.700), post (ClickFreeSwitcher::phaserEnabled, 1.0f)},
        {at (0.701), post (ClickFreeSwitcher::ampEnabled, 0.0f)},
        {at (0.900), post (ClickFreeSwitcher::ampEnabled, 1.0f)},
    };
}

struct Output
{
    std::vector<float> left, right;
    float peak;
};

Output oneSampleAtATime (Set& set, const std::vector<Event>& events, int length)
{
    Output out{std::vector<float> ((size_t) length), std::vector<float> ((size_t) length), 0.0f};
    auto& dsp = set.dsp;
    auto effects = dsp.effects();
    std::size_t next = 0;
    for (int n = 0; n < length; ++n)
    {
        while (next < events.size() && events[next].at <= n)
            events[next++].apply (set);
        float left = 0.0f, right = 0.0f;
        const auto fedBack =
            effects.process (dsp.engine->renderSample(), dsp.getPickupFeedback(), left, right);
        dsp.engine->processFeedbackInput (fedBack);
        const auto volume = dsp.outputLevel->processSample (left, right);
        dsp.switcher->process();
        out.left[(size_t) n] = left * volume * dsp.switcher->gain;
        out.right[(size_t) n] = right * volume * dsp.switcher->gain;
    }
    out.peak = dsp.outputLevel->getDisplayPeak();
    return out;
}

Output inStretches (Set& set, const std::vector<Event>& events, int length)
{
    Output out{std::vector<float> ((size_t) length), std::vector<float> ((size_t) length), 0.0f};
    std::uint32_t seed = 99u;
    std::size_t next = 0;
    for (int n = 0; n < length;)
    {
        while (next < events.size() && events[next].at <= n)
            events[next++].apply (set);
        seed = seed * 1664525u + 1013904223u;
        int count = 1 + (int) ((seed >> 8) % 700u); // past the set's own stretch length
        if (next < events.size())
            count = std::min (count, events[next].at - n);
        count = std::min (count, length - n);
        set.dsp.render (out.left.data() + n, out.right.data() + n, count);
        n += count;
    }
    out.peak = set.dsp.outputLevel->getDisplayPeak();
    return out;
}

std::size_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    std::size_t n = 0;
    while (n < a.size() && std::memcmp (&a[n], &b[n], sizeof (float)) == 0)
        ++n;
    return n;
}
} // namespace

TEST (InstrumentCoreRender, StretchesRenderBitForBitLikeOneModelSampleAtATimeOnEveryPath)
{
    engine_test::TemporaryFolder folder;

    for (const float rate : {44100.0f, 48000.0f})
    {
        const auto tuningFile = engine_test::writeCraftedCache (folder.path, rate);
        const auto events = script (rate);
        const int length = (int) (1.2f * rate);
        for (const auto set : everySet)
        {
            if (!isSupported (set))
                continue;
            SCOPED_TRACE (std::to_string ((int) rate) + " Hz, instruction set " + std::to_string ((int) set));
            Set reference (rate, tuningFile, set), stretched (rate, tuningFile, set);
            const auto expected = oneSampleAtATime (reference, events, length);
            const auto rendered = inStretches (stretched, events, length);

            EXPECT_EQ (firstDifference (expected.left, rendered.left), expected.left.size());
            EXPECT_EQ (firstDifference (expected.right, rendered.right), expected.right.size());
            EXPECT_EQ (std::memcmp (&expected.peak, &rendered.peak, sizeof (float)), 0);
            EXPECT_GT (expected.peak, 0.01f);

            // Every switch took effect, the first ones at a silent point of the fade.
            EXPECT_EQ (*std::min_element (rendered.left.begin() + (long) (0.1f * rate),
                                          rendered.left.begin() + (long) (0.2f * rate),
                                          [] (float a, float b) { return std::abs (a) < std::abs (b); }),
                       0.0f);
            EXPECT_FALSE (stretched.dsp.switcher->hasPendingActions());
            EXPECT_TRUE (stretched.dsp.amp->isEnabled());
            EXPECT_EQ (stretched.dsp.amp->getAmp().getType(), 3);
            EXPECT_FALSE (stretched.dsp.wah->isEnabled());
            EXPECT_FALSE (stretched.dsp.phaser->isBypassed());
        }
    }
}
