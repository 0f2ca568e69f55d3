// The block callback renders its model samples through InstrumentCore::render, in stretches that
// end where the click-free switcher may run its actions. Its slow, obvious twin, made of
// objects of its own, renders one model sample at a time as the callback's chain defines
// it: the effect path, the pickup feedback into the engine, the output volume and meter
// step, the switcher's step and the two gains. Both play the same posts and settings and
// must agree to the bit.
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

// What the script plays, on the core or on its twin.
struct Player
{
    virtual ~Player() = default;
    virtual void noteOn (int key, int velocity) = 0;
    virtual void noteOff (int key) = 0;
    virtual void postSwitch (ClickFreeSwitcher::ActionKind kind, float value) = 0;
    virtual void setAmpDrive (float overdrive) = 0;
    virtual void setPickupFeedback (float gain) = 0;
    virtual void setVolume (float volume) = 0;
};

struct Core final : Player
{
    Core (float rate, const std::filesystem::path& tuningFile, InstructionSet instructionSet)
        : dsp (rate, 440.0f, tuningFile)
    {
        EXPECT_TRUE (dsp.useInstructionSet (instructionSet));
        dsp.setDelayLevel (0.4f);
        dsp.setReverbLevel (0.3f);
    }

    void noteOn (int key, int velocity) override { dsp.noteOn (key, velocity); }
    void noteOff (int key) override { dsp.noteOff (key); }
    void postSwitch (ClickFreeSwitcher::ActionKind kind, float value) override
    {
        dsp.postSwitch (kind, value);
    }
    void setAmpDrive (float overdrive) override { dsp.setAmpDrive (overdrive); }
    void setPickupFeedback (float gain) override { dsp.setPickupFeedback (gain); }
    void setVolume (float volume) override { dsp.setVolume (volume); }

    InstrumentCore dsp;
};

struct Twin final : Player, ClickFreeSwitcher::Target
{
    Twin (float rate, const std::filesystem::path& tuningFile, InstructionSet instructionSet)
        : engine (rate, 440.0f, tuningFile), wah (rate), phaser (rate), amp (rate), delay (rate),
          reverb (rate), outputLevel (rate), switcher (rate, this)
    {
        EXPECT_TRUE (engine.useInstructionSet (instructionSet));
        delay.setLevel (0.4f);
        reverb.setWetLevel (0.3f);
    }

    EffectPath effects() { return {wah, phaser, amp, delay, reverb}; }
    void applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value) override
    {
        effects().applySwitchAction (kind, value);
    }

    void noteOn (int key, int velocity) override { engine.noteOn (key, velocity); }
    void noteOff (int key) override { engine.noteOff (key); }
    void postSwitch (ClickFreeSwitcher::ActionKind kind, float value) override
    {
        switcher.post (kind, value);
    }
    void setAmpDrive (float overdrive) override { amp.setDrive (overdrive); }
    void setPickupFeedback (float gain) override { feedbackGain = gain; }
    void setVolume (float volume) override { outputLevel.setTargetVolume (volume); }

    ClaviEngine engine;
    WahFilterHandle wah;
    Phaser phaser;
    AmpSimulatorHandle amp;
    StereoDelay delay;
    StereoReverb reverb;
    OutputLevelMeter outputLevel;
    ClickFreeSwitcher switcher;
    float feedbackGain = 0.0f;
};

struct Event
{
    int at; // model samples
    std::function<void (Player&)> apply;
};

// Switch posts alone, in pairs inside the hold, during a fade-out and during the fade-in
// after it; the volume from silence to full and back; the pickup feedback on and off;
// chords on the strings.
std::vector<Event> script (float rate)
{
    const auto at = [rate] (double seconds) { return (int) (seconds * rate); };
    const auto post = [] (ClickFreeSwitcher::ActionKind kind, float value)
    { return [kind, value] (Player& p) { p.postSwitch (kind, value); }; };
    const auto chord = [] (int root, bool on)
    {
        return [root, on] (Player& p)
        {
            for (int key = root; key <= root + 12; key += 3)
                on ? p.noteOn (key, 100) : p.noteOff (key);
        };
    };

    return {
        {0, chord (48, true)},
        {at (0.010), post (ClickFreeSwitcher::wahEnabled, 1.0f)},
        {at (0.040), post (ClickFreeSwitcher::ampEnabled, 1.0f)},
        {at (0.100), [] (Player& p) { p.setAmpDrive (0.6f); }},
        {at (0.130), post (ClickFreeSwitcher::ampType, 3.0f)},       // during the fade-out
        {at (0.200), post (ClickFreeSwitcher::phaserEnabled, 0.0f)}, // during the fade-in
        {at (0.300), [] (Player& p) { p.setPickupFeedback (0.05f); }},
        {at (0.320), chord (60, true)},
        {at (0.450), [] (Player& p) { p.setVolume (0.0f); }},
        {at (0.500), post (ClickFreeSwitcher::wahEnabled, 0.0f)},
        {at (0.520), [] (Player& p) { p.setPickupFeedback (0.0f); }},
        {at (0.600), [] (Player& p) { p.setVolume (1.0f); }},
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

Output oneSampleAtATime (Twin& dsp, const std::vector<Event>& events, int length)
{
    Output out{std::vector<float> ((size_t) length), std::vector<float> ((size_t) length), 0.0f};
    auto effects = dsp.effects();
    std::size_t next = 0;
    for (int n = 0; n < length; ++n)
    {
        while (next < events.size() && events[next].at <= n)
            events[next++].apply (dsp);
        float left = 0.0f, right = 0.0f;
        const auto fedBack = effects.process (dsp.engine.renderSample(), dsp.feedbackGain, left, right);
        dsp.engine.processFeedbackInput (fedBack);
        const auto volume = dsp.outputLevel.processSample (left, right);
        dsp.switcher.process();
        out.left[(size_t) n] = left * volume * dsp.switcher.gain;
        out.right[(size_t) n] = right * volume * dsp.switcher.gain;
    }
    out.peak = dsp.outputLevel.getDisplayPeak();
    return out;
}

Output inStretches (Core& set, const std::vector<Event>& events, int length)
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
    out.peak = set.dsp.getDisplayPeak();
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
            Twin reference (rate, tuningFile, set);
            Core stretched (rate, tuningFile, set);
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
            EXPECT_FALSE (stretched.dsp.getSwitcher().hasPendingActions());
            EXPECT_TRUE (stretched.dsp.getAmp().isEnabled());
            EXPECT_EQ (stretched.dsp.getAmp().getAmp().getType(), 3);
            EXPECT_FALSE (stretched.dsp.getWah().isEnabled());
            EXPECT_FALSE (stretched.dsp.getPhaser().isBypassed());
        }
    }
}
