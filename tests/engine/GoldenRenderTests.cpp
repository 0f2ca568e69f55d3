#include "EngineRenderer.h"
#include "EngineTestSupport.h"
#include "RenderScript.h"
#include "WavFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

// Renders a short committed phrase and compares it with the committed reference.
// Regenerate deliberately, after a change that is meant to alter the sound:
//   VELMORA_REGENERATE_GOLDEN=1 engine_tests --gtest_filter='GoldenRender.*'
TEST (GoldenRender, PhraseMatchesTheReference)
{
    const std::string dataDir = VELMORA_TEST_DATA_DIR;
    std::ifstream in (dataDir + "/golden-phrase.txt");
    ASSERT_TRUE (in);
    RenderScript script;
    std::string error;
    ASSERT_TRUE (script.parse (in, error)) << error;

    engine_test::TemporaryFolder folder;
    const auto cache = engine_test::writeCraftedCache (folder.path, script.sampleRate, script.referencePitch);
    std::vector<float> rendered;
    ASSERT_TRUE (EngineRenderer::render (script, cache, rendered, error)) << error;
    ASSERT_EQ (rendered.size(), 26460u);

    const std::string reference = dataDir + "/golden-phrase.wav";
    const char* regenerate = std::getenv ("VELMORA_REGENERATE_GOLDEN");
    if (regenerate != nullptr && std::string (regenerate) == "1")
    {
        ASSERT_TRUE (wav::writeMonoFloat (reference, rendered, 44100));
        GTEST_SKIP() << "reference rewritten: " << reference;
    }

    wav::MonoFloat expected;
    ASSERT_TRUE (wav::readMonoFloat (reference, expected, error)) << error;
    ASSERT_EQ (expected.sampleRate, 44100u);
    ASSERT_EQ (expected.samples.size(), rendered.size());
    float peak = 0.0f, largestDifference = 0.0f;
    std::size_t worst = 0;
    for (std::size_t n = 0; n < rendered.size(); ++n)
    {
        peak = std::max (peak, std::abs (expected.samples[n]));
        const float difference = std::abs (rendered[n] - expected.samples[n]);
        if (difference > largestDifference)
            largestDifference = difference, worst = n;
    }
    EXPECT_GT (peak, 0.05f); // the reference is not silence
    EXPECT_LE (largestDifference, 1.0e-5f) << "at sample " << worst;
}

TEST (RenderScript, ReportsMalformedLinesWithTheirNumber)
{
    struct Case
    {
        const char* text;
        const char* error; // empty: valid
    };
    const Case cases[] = {
        {"rate 48000\npitch 432\nat 5 noteon 60 100\n# comment\n\nat 3 noteoff 60 # trailing\n", ""},
        {"at x noteon 60 100\n", "line 1: expected: at <sample index> <command> [arguments]"},
        {"\nat 1.5 noteon 60 100\n", "line 2: expected: at <sample index> <command> [arguments]"},
        {"rate -1\n", "line 1: rate needs one positive number"},
        {"volume 3\n", "line 1: unknown line 'volume'"},
        {"at 0 noteon 60\n", "line 1: noteon: expected: noteon <key> <velocity>"},
        {"at 0 set damper loud\n", "line 1: set: expected a number for damper"},
        {"at 0 set brilliant maybe\n", "line 1: set: expected on/off for brilliant"},
        {"at 0 set volume 1\n", "line 1: set: unknown setting 'volume'"},
        {"at 0 explode\n", "line 1: explode: unknown command"},
    };
    for (const auto& c : cases)
    {
        std::istringstream in (c.text);
        RenderScript script;
        std::string error;
        const bool ok = script.parse (in, error) && EngineRenderer::check (script, error);
        EXPECT_EQ (ok, std::string (c.error).empty()) << c.text;
        EXPECT_EQ (error, c.error) << c.text;
    }

    std::istringstream in ("rate 48000\nat 7 noteoff 60\nat 2 noteon 60 1\nat 7 noteon 61 1\n");
    RenderScript script;
    std::string error;
    ASSERT_TRUE (script.parse (in, error));
    EXPECT_EQ (script.sampleRate, 48000.0f);
    EXPECT_EQ (script.samplesToRender(), 7 + 96000);
    ASSERT_EQ (script.events.size(), 3u);
    EXPECT_EQ (script.events[0].at, 2);
    EXPECT_EQ (script.events[1].command, "noteoff"); // same sample: script order
    EXPECT_EQ (script.events[2].command, "noteon");
}
