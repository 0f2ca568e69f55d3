// The effect path renders in stretches: EffectPath::renderFront and renderBack run each
// stage over a stretch of samples at once, with the settings read once per stretch and
// the engine rendering ahead while the pickup feedback is off. Its slow, obvious twin is
// the same path one sample at a time (EffectPath::process, the feedback fed back after
// every sample). Both play one dense script of every setting, switch and reset, and must
// give the same samples to the bit, on every instruction set the processor runs.
#include "EffectPath.h"
#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
const InstructionSet everySet[] = {InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512};

struct Rig
{
    Rig (float rate, InstructionSet set)
        : engine (engine_test::makeEngine (rate)), wah (rate), phaser (rate), amp (rate), delay (rate),
          reverb (rate)
    {
        EXPECT_TRUE (engine->useInstructionSet (set));
    }

    EffectPath path() { return {wah, phaser, amp, delay, reverb}; }

    std::unique_ptr<ClaviEngine> engine;
    WahFilterHandle wah;
    Phaser phaser;
    AmpSimulatorHandle amp;
    StereoDelay delay;
    StereoReverb reverb;
    float feedbackGain = 0.0f;
};

struct Change
{
    std::string name;
    std::function<void (Rig&)> apply;
};

struct Event
{
    long long at;
    Change change;
};

// A fixed generator written out, so every platform draws the same script.
struct Draw
{
    std::uint32_t seed;

    std::uint32_t operator() (std::uint32_t range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    }

    float pick (std::initializer_list<float> values)
    {
        return values.begin()[(*this) ((std::uint32_t) values.size())];
    }
};

Change switchAction (const char* name, ClickFreeSwitcher::ActionKind kind, float value)
{
    return {std::string (name) + " " + std::to_string (value),
            [kind, value] (Rig& rig) { rig.path().applySwitchAction (kind, value); }};
}

template<class Setter>
Change setting (const char* name, float value, Setter setter)
{
    return {std::string (name) + " " + std::to_string (value),
            [value, setter] (Rig& rig) { setter (rig, value); }};
}

// Every few hundred to few thousand samples one change drawn from all there are: the
// switches and the amplifier type (applied at once, as at a switcher's silent point),
// every effect setting across its range and at its extremes (echoes of one sample,
// reverb lines of one sample and shorter than a stretch), the resets of a program change,
// the pickup feedback on and off, and chords, releases and bends on the strings.
std::vector<Event> denseScript (long long length)
{
    Draw draw{2026u};
    std::vector<Event> events;
    events.push_back ({0, switchAction ("wah", ClickFreeSwitcher::wahEnabled, 1.0f)});
    events.push_back ({0, switchAction ("amp", ClickFreeSwitcher::ampEnabled, 1.0f)});
    events.push_back ({0, setting ("delay level", 0.5f, [] (Rig& r, float v) { r.delay.setLevel (v); })});

    for (long long at = 0; at < length; at += 300 + draw (3000))
    {
        switch (draw (14))
        {
            case 0:
                events.push_back (
                    {at, switchAction ("wah", ClickFreeSwitcher::wahEnabled, (float) draw (2))});
                events.push_back (
                    {at, switchAction ("phaser", ClickFreeSwitcher::phaserEnabled, (float) draw (2))});
                break;
            case 1:
                events.push_back (
                    {at, switchAction ("amp", ClickFreeSwitcher::ampEnabled, (float) draw (2))});
                events.push_back (
                    {at, switchAction ("amp type", ClickFreeSwitcher::ampType, (float) draw (5))});
                break;
            case 2:
                events.push_back ({at, setting ("wah mode", (float) (1 + draw (4)),
                                                [] (Rig& r, float v) { r.wah.setMode ((int) v); })});
                events.push_back ({at, setting ("wah rate", draw.pick ({0.0f, 2.2f, 10.0f}),
                                                [] (Rig& r, float v) { r.wah.setRate (v); })});
                break;
            case 3:
                events.push_back ({at, setting ("wah sensitivity", draw.pick ({0.0f, 0.3f, 1.0f}),
                                                [] (Rig& r, float v) { r.wah.setSensitivity (v); })});
                events.push_back ({at, setting ("wah pedal", draw.pick ({0.0f, 0.5f, 1.0f}),
                                                [] (Rig& r, float v) { r.wah.setPedal (v); })});
                break;
            case 4:
                events.push_back ({at, setting ("phaser rate", draw.pick ({0.0f, 0.8f, 20.0f}),
                                                [] (Rig& r, float v) { r.phaser.setRate (v); })});
                events.push_back ({at, setting ("phaser depth", draw.pick ({0.5f, 0.8f}),
                                                [] (Rig& r, float v) { r.phaser.setDepth (v); })});
                break;
            case 5:
                events.push_back ({at, setting ("overdrive", draw.pick ({0.0f, 0.01f, 0.6f, 1.0f}),
                                                [] (Rig& r, float v) { r.amp.setDrive (v); })});
                break;
            case 6:
                events.push_back ({at, setting ("delay time", draw.pick ({0.0f, 0.0005f, 0.02f, 0.6f, 1.0f}),
                                                [] (Rig& r, float v) { r.delay.setTime (v); })});
                events.push_back ({at, setting ("delay spread", draw.pick ({0.0f, 0.5f, 1.0f}),
                                                [] (Rig& r, float v) { r.delay.setSpread (v); })});
                break;
            case 7:
                events.push_back ({at, setting ("delay level", draw.pick ({0.0f, 0.36f, 1.0f}),
                                                [] (Rig& r, float v) { r.delay.setLevel (v); })});
                events.push_back ({at, setting ("delay feedback", draw.pick ({0.0f, 0.38f, 0.95f}),
                                                [] (Rig& r, float v) { r.delay.setFeedback (v); })});
                break;
            case 8:
                events.push_back ({at, setting ("reverb size", draw.pick ({0.0f, 0.05f, 0.5f, 1.0f, 1.5f}),
                                                [] (Rig& r, float v) { r.reverb.setSize (v); })});
                break;
            case 9:
                events.push_back ({at, setting ("reverb wet", draw.pick ({0.0f, 0.25f, 1.0f}),
                                                [] (Rig& r, float v) { r.reverb.setWetLevel (v); })});
                events.push_back ({at, setting ("reverb feedback", draw.pick ({0.0f, 0.425f, 0.85f}),
                                                [] (Rig& r, float v) { r.reverb.setFeedback (v); })});
                events.push_back ({at, setting ("reverb damping", draw.pick ({0.0f, 0.5f, 0.95f}),
                                                [] (Rig& r, float v) { r.reverb.setDamping (v); })});
                break;
            case 10:
                events.push_back ({at,
                                   {"program change resets", [] (Rig& r)
                                    {
                                        r.engine->allNotesOff();
                                        r.wah.reset();
                                        r.amp.reset();
                                        r.delay.clear();
                                        r.reverb.clear();
                                    }}});
                break;
            case 11:
                events.push_back ({at, setting ("pickup feedback", draw.pick ({0.0f, 0.0f, 0.025f, 0.05f}),
                                                [] (Rig& r, float v) { r.feedbackGain = v; })});
                break;
            case 12:
                events.push_back ({at, setting ("bend", draw.pick ({-0.5f, 0.0f, 0.3f}),
                                                [] (Rig& r, float v) { r.engine->setPitchBend (v); })});
                break;
            default:
            {
                const int root = 41 + (int) draw (48);
                const int velocity = 40 + (int) draw (88);
                events.push_back ({at, setting ("chord on key", (float) root,
                                                [velocity] (Rig& r, float v)
                                                {
                                                    for (int key = (int) v; key <= (int) v + 12; key += 4)
                                                        r.engine->noteOn (key, velocity);
                                                })});
                events.push_back ({at + 2000 + draw (6000), setting ("release from key", (float) root,
                                                                     [] (Rig& r, float v)
                                                                     {
                                                                         for (int key = (int) v;
                                                                              key <= (int) v + 12; key += 4)
                                                                             r.engine->noteOff (key);
                                                                     })});
                break;
            }
        }
    }
    std::stable_sort (events.begin(), events.end(),
                      [] (const Event& a, const Event& b) { return a.at < b.at; });
    return events;
}

struct Output
{
    std::vector<float> left, right;
};

Output oneSampleAtATime (Rig& rig, const std::vector<Event>& events, long long length)
{
    Output out{std::vector<float> ((size_t) length), std::vector<float> ((size_t) length)};
    std::size_t next = 0;
    for (long long n = 0; n < length; ++n)
    {
        while (next < events.size() && events[next].at <= n)
            events[next++].change.apply (rig);
        const float fedBack = rig.path().process (rig.engine->renderSample(), rig.feedbackGain,
                                                  out.left[(size_t) n], out.right[(size_t) n]);
        rig.engine->processFeedbackInput (fedBack);
    }
    return out;
}

Output inStretches (Rig& rig, const std::vector<Event>& events, long long length)
{
    Output out{std::vector<float> ((size_t) length), std::vector<float> ((size_t) length)};
    std::vector<float> clipped ((size_t) length);
    Draw draw{7u};
    std::size_t next = 0;
    for (long long n = 0; n < length;)
    {
        while (next < events.size() && events[next].at <= n)
            events[next++].change.apply (rig);
        // Stretches of any length up to past the effects' own, cut at the next event.
        long long stretch = 1 + draw (300);
        if (next < events.size())
            stretch = std::min (stretch, events[next].at - n);
        stretch = std::min (stretch, length - n);
        auto path = rig.path();
        path.renderFront (*rig.engine, rig.feedbackGain, clipped.data() + n, (int) stretch);
        path.renderBack (clipped.data() + n, out.left.data() + n, out.right.data() + n, (int) stretch,
                         rig.engine->instructionSet());
        n += stretch;
    }
    return out;
}

// The first sample at which the two differ in any bit, or the length.
std::size_t firstDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    std::size_t n = 0;
    while (n < a.size() && n < b.size() && std::memcmp (&a[n], &b[n], sizeof (float)) == 0)
        ++n;
    return n;
}

std::string lastEventBefore (const std::vector<Event>& events, std::size_t sample)
{
    std::string name = "none";
    for (const auto& event : events)
        if (event.at <= (long long) sample)
            name = event.change.name + " at " + std::to_string (event.at);
    return name;
}
} // namespace

TEST (EffectPath, StretchesRenderBitForBitLikeOneSampleAtATimeOnEveryPath)
{
    for (const float rate : {44100.0f, 48000.0f})
    {
        const long long length = (long long) (3.0f * rate);
        const auto events = denseScript (length);
        for (const auto set : everySet)
        {
            if (!isSupported (set))
                continue;
            SCOPED_TRACE (std::to_string ((int) rate) + " Hz, instruction set " + std::to_string ((int) set));
            Rig reference (rate, set), stretched (rate, set);
            const auto expected = oneSampleAtATime (reference, events, length);
            const auto rendered = inStretches (stretched, events, length);

            const auto left = firstDifference (expected.left, rendered.left);
            const auto right = firstDifference (expected.right, rendered.right);
            EXPECT_EQ (left, expected.left.size()) << "left differs after " << lastEventBefore (events, left);
            EXPECT_EQ (right, expected.right.size())
                << "right differs after " << lastEventBefore (events, right);

            float loudest = 0.0f;
            for (const float sample : expected.left)
                loudest = std::max (loudest, std::abs (sample));
            EXPECT_GT (loudest, 0.05f); // the script is heard
        }
    }
}
