/*
 * Checks the renderer that sends a script's engine output through the effects chain into two
 * channels. First, check must reject bad effect settings and name their line. Second, with every
 * effect out, the result must be the engine alone through a fixed soft clipper. Third, the delay
 * and a mid-phrase amplifier switch must shape the sound. The shared phrase plays two notes from
 * the start for 20000 samples and releases key 60 at 9000.
 */
#include "ChainRenderer.h"
#include "EngineRenderer.h"
#include "EngineTestSupport.h"
#include "RenderScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

namespace
{
// A parse failure is reported as a test failure with its message, but the script is still
// returned, so the calling test goes on with whatever was read.
RenderScript parse (const std::string& text)
{
    std::istringstream in (text);
    RenderScript script;
    std::string error;
    EXPECT_TRUE (script.parse (in, error)) << error;
    return script;
}

const char* phrase = "length 20000\n"
                     "at 0 noteon 60 120\n"
                     "at 0 noteon 67 100\n"
                     "at 9000 noteoff 60\n";
} // namespace

TEST (ChainRenderer, ChecksEffectSettingsWithTheirLineNumbers)
{
    struct Case
    {
        const char* text;
        const char* error; // empty: valid
    };
    const Case cases[] = {
        {"at 0 set wah on\nat 0 set wah.mode 2\nat 0 set wah.rate 3\nat 0 set wah.sensitivity 0.5\n"
         "at 0 set wah.pedal 0.2\nat 0 set phaser off\nat 0 set phaser.rate 2\nat 0 set phaser.depth 0.6\n"
         "at 0 set amp 1\nat 0 set amp.type 3\nat 0 set amp.drive 0.4\nat 0 set delay.level 0.3\n"
         "at 0 set delay.time 0.2\nat 0 set delay.feedback 0.5\nat 0 set delay.spread 0.7\n"
         "at 0 set reverb.wet 0.2\nat 0 set reverb.feedback 0.6\nat 0 set reverb.damping 0.3\n"
         "at 0 set reverb.size 1.2\nat 0 set pickupFeedback 0.05\nat 9 clear reverb\n"
         "at 0 noteon 60 100\nat 0 set damper 0.5\n",
         ""},
        {"at 0 set wah maybe\n", "line 1: set: expected on/off for wah"},
        {"\nat 0 set amp.type loud\n", "line 2: set: expected a number for amp.type"},
        {"at 0 set delay.time long\n", "line 1: set: expected a number for delay.time"},
        {"at 0 clear chorus\n", "line 1: clear: expected: clear wah|amp|delay|reverb"},
        {"at 0 set reverb.volume 1\n", "line 1: set: unknown setting 'reverb.volume'"},
        {"at 0 noteon 60\n", "line 1: noteon: expected: noteon <key> <velocity>"},
    };
    for (const auto& c : cases)
    {
        std::istringstream in (c.text);
        RenderScript script;
        std::string error;
        const bool ok = script.parse (in, error) && ChainRenderer::check (script, error);
        EXPECT_EQ (ok, std::string (c.error).empty()) << c.text;
        EXPECT_EQ (error, c.error) << c.text;
    }
}

TEST (ChainRenderer, WithEveryEffectOutTheChainIsTheSoftClippedEngine)
{
    engine_test::TemporaryFolder folder;
    const auto cache = engine_test::writeCraftedCache (folder.path, 44100.0f);
    std::string error;

    std::vector<float> engineOnly;
    ASSERT_TRUE (EngineRenderer::render (parse (phrase), cache, engineOnly, error)) << error;

    std::vector<float> left, right;
    // Only the phaser and the reverb's wet level are set here; every other effect keeps the state
    // the renderer starts it in.
    const auto script = parse (std::string (phrase) + "at 0 set phaser off\nat 0 set reverb.wet 0\n");
    ASSERT_TRUE (ChainRenderer::render (script, cache, left, right, error)) << error;
    ASSERT_EQ (left.size(), engineOnly.size());

    float loudest = 0.0f;
    for (std::size_t n = 0; n < left.size(); ++n)
    {
        // The expected sample halves the engine output, limits it to -1..1, then applies 1.5 s -
        // 0.5 s cubed. This keeps full scale at 1 and gives 0.6875 for s = 0.5.
        float s = std::fmin (std::fmax (0.5f * engineOnly[n], -1.0f), 1.0f);
        s = 1.5f * s - 0.5f * (s * s * s);
        // The delay's level rests at 0.0001 rather than 0: its echo stays below 1e-4.
        ASSERT_NEAR (left[n], s, 1e-4f) << n;
        ASSERT_NEAR (right[n], s, 1e-4f) << n;
        loudest = std::fmax (loudest, std::fabs (s));
    }
    EXPECT_GT (loudest, 0.05f);
}

TEST (ChainRenderer, EffectsColourTheSoundAndLaterSwitchesFadeThroughSilence)
{
    engine_test::TemporaryFolder folder;
    const auto cache = engine_test::writeCraftedCache (folder.path, 44100.0f);
    std::string error;

    // The delay makes the sides differ; the amplifier switched on at 4410 fades the output
    // to silence 50 + 50 ms later, then back in.
    const auto script =
        parse (std::string (phrase) +
               "at 0 set delay.level 0.5\nat 0 set delay.time 0.1\nat 0 set delay.spread 0.5\n"
               "at 4410 set amp on\nat 4410 set amp.drive 0.5\n");
    std::vector<float> left, right;
    ASSERT_TRUE (ChainRenderer::render (script, cache, left, right, error)) << error;

    double sideDifference = 0.0;
    for (std::size_t n = 0; n < left.size(); ++n)
        sideDifference = std::fmax (sideDifference, std::fabs (left[n] - right[n]));
    EXPECT_GT (sideDifference, 0.01);

    // 4410 + 2204 + 2205 = 8819, the quiet point the comment above places after the amplifier goes
    // on; all five samples around it must be below 0.01.
    const std::size_t silentPoint = 4410 + 2204 + 2205;
    for (std::size_t n = silentPoint - 2; n <= silentPoint + 2; ++n)
        EXPECT_LT (std::fabs (left[n]), 0.01f) << n;
    float before = 0.0f;
    // The span before the switch must be clearly audible, so the quiet point is a fade and not a
    // phrase that was already silent.
    for (std::size_t n = 2000; n < 4410; ++n)
        before = std::fmax (before, std::fabs (left[n]));
    EXPECT_GT (before, 0.05f);
}
