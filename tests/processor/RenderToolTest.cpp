/*
 * Tests the render tool's processor mode. Scripts that parse but carry a bad command are refused
 * by ProcessorRenderer::check, and the error names the script line. A valid script renders exactly
 * the requested sample count at a 96 kHz host rate in 7-sample blocks, and rendering it twice
 * gives the same output.
 */
#include "ProcessorRenderer.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace ProcessorTest;

namespace
{
// Fails the test on a parse error, so each bad line below can only fail at the check.
RenderScript parse (const std::string& text)
{
    RenderScript script;
    std::istringstream in (text);
    std::string error;
    EXPECT_TRUE (script.parse (in, error)) << error;
    return script;
}
} // namespace

TEST (RenderTool, ProcessorModeRejectsMalformedCommandsWithTheirLine)
{
    const struct
    {
        const char* line;
    } bad[] = {
        {"at 0 midi 90 3C 64 7F"},   {"at 0 midi ZZ"},  {"at 0 noteon 60"},
        {"at 0 noteon 60 128"},      {"at 0 bend 0.7"}, {"at 0 param sld_Nothing 0.5"},
        {"at 0 param sld_Volume 2"}, {"at 0 whistle"},
    };

    for (const auto& c : bad)
    {
        std::string error;
        EXPECT_FALSE (
            ProcessorRenderer::check (parse (std::string ("rate 44100\n\n") + c.line + "\n"), error))
            << c.line;
        EXPECT_EQ (error.rfind ("line 3:", 0), 0u) << error;
    }
}

TEST (RenderTool, ProcessorModePlaysAtAnyBlockSizeAndHostRate)
{
    const SettingsFolder folder;
    ProcessorRenderer::Options options;
    options.blockSize = 7;
    options.settingsFolder = folder.get().getFullPathName().toStdString();

    const auto script = parse ("rate 96000\nlength 20000\nat 0 param sld_ReverbLevel 0\nat 10 noteon 64 120\n"
                               "at 9000 midi 80 40 00\n");
    std::vector<float> left, right;
    std::string error;
    ASSERT_TRUE (ProcessorRenderer::render (script, options, left, right, error)) << error;
    ASSERT_EQ (left.size(), 20000u);
    ASSERT_EQ (right.size(), 20000u);

    float peak = 0.0f;
    for (auto x : left)
        peak = std::max (peak, std::abs (x));
    // Shows that the note started at sample 10 actually sounds.
    EXPECT_GT (peak, 1.0e-3f);

    // 96 kHz runs the model at 48 kHz: the output comes in pairs counted from the start of
    // the stream, across the 7-sample blocks.
    for (size_t pair = 350; pair < 390; ++pair)
    {
        // Pairs 350 to 389 are samples 700 to 779; pair 353 is samples 706 and 707, which fall in
        // the blocks starting at 700 and 707, so equal pairs prove the pairing ignores block
        // edges.
        EXPECT_EQ (left[2 * pair + 1], left[2 * pair]) << pair;
        EXPECT_NE (left[2 * pair + 2], left[2 * pair]) << pair;
    }

    // The same script renders the same output again.
    std::vector<float> leftAgain, rightAgain;
    ASSERT_TRUE (ProcessorRenderer::render (script, options, leftAgain, rightAgain, error));
    EXPECT_EQ (leftAgain, left);
    EXPECT_EQ (rightAgain, right);
}
