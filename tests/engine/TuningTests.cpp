#include "EngineTestSupport.h"
#include "ScopedFlushDenormals.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <vector>

using engine_test::craftedTuning;
using engine_test::makeEngine;
using engine_test::TemporaryFolder;
using engine_test::writeCraftedCache;

namespace
{
std::vector<unsigned char> readBytes (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    return std::vector<unsigned char> ((std::istreambuf_iterator<char> (in)),
                                       std::istreambuf_iterator<char>());
}
} // namespace

TEST (TuningData, FileLayoutIs181LittleEndianFloats)
{
    TuningData data;
    data.referencePitch = 440.0f;
    data.target[0] = 1.0f;    // 3F800000
    data.reached[59] = -2.0f; // C0000000
    data.adjust[1] = 0.1f;    // 3DCCCCCD
    unsigned char bytes[TuningData::fileSize];
    data.toBytes (bytes);
    EXPECT_EQ (TuningData::fileSize, 724);
    const unsigned char pitch[] = {0x00, 0x00, 0xDC, 0x43};
    const unsigned char one[] = {0x00, 0x00, 0x80, 0x3F};
    const unsigned char minusTwo[] = {0x00, 0x00, 0x00, 0xC0};
    const unsigned char tenth[] = {0xCD, 0xCC, 0xCC, 0x3D};
    EXPECT_EQ (0, std::memcmp (bytes + 0, pitch, 4));
    EXPECT_EQ (0, std::memcmp (bytes + 4, one, 4));
    EXPECT_EQ (0, std::memcmp (bytes + 244 + 59 * 4, minusTwo, 4));
    EXPECT_EQ (0, std::memcmp (bytes + 484 + 4, tenth, 4));

    TuningData back;
    back.fromBytes (bytes);
    EXPECT_EQ (back.referencePitch, 440.0f);
    EXPECT_EQ (back.target[0], 1.0f);
    EXPECT_EQ (back.reached[59], -2.0f);
    EXPECT_EQ (back.adjust[1], 0.1f);
}

TEST (TuningData, OneFilePerRate)
{
    const std::filesystem::path base = std::filesystem::path ("folder") / "ClaviTuning.bin";
    EXPECT_EQ (TuningData::fileForRate (base, 44100.0f), base);
    EXPECT_EQ (TuningData::fileForRate (base, 48000.0f),
               std::filesystem::path ("folder") / "ClaviTuning48000.bin");
    EXPECT_TRUE (TuningData::fileForRate ({}, 48000.0f).empty());
}

TEST (TuningData, WritesWholeFilesAndReadsOnlyTheExactSize)
{
    TemporaryFolder folder;
    const auto file = folder.path / "ClaviTuning.bin";
    const auto data = craftedTuning (440.0f);
    ASSERT_TRUE (data.writeTo (file));
    ASSERT_TRUE (data.writeTo (file)); // replaces an existing file
    EXPECT_EQ (std::filesystem::file_size (file), 724u);
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator (folder.path))
        (void) entry, ++entries;
    EXPECT_EQ (entries, 1); // no temporary left behind

    TuningData back;
    EXPECT_TRUE (back.readFrom (file));
    EXPECT_EQ (back.adjust[59], data.adjust[59]);

    auto bytes = readBytes (file);
    for (std::size_t size : {(std::size_t) 723, (std::size_t) 725, (std::size_t) 0})
    {
        bytes.resize (size, 0);
        std::ofstream (file, std::ios::binary | std::ios::trunc)
            .write ((const char*) bytes.data(), (std::streamsize) size);
        EXPECT_FALSE (back.readFrom (file)) << size;
    }
    EXPECT_FALSE (back.readFrom (folder.path / "missing.bin"));
    EXPECT_FALSE (data.writeTo (folder.path / "no-such-folder" / "ClaviTuning.bin"));
}

// Cache values that would size buffers or read past them are never trusted.
TEST (ClaviEngineTuning, RejectsCacheValuesThatDoNotFitThisEngine)
{
    auto e = makeEngine();
    EXPECT_TRUE (e->isUsableTuning (craftedTuning (440.0f)));

    struct Case
    {
        const char* fault;
        void (*corrupt) (TuningData&);
    };
    const Case cases[] = {
        {"other pitch", [] (TuningData& d) { d.referencePitch = 441.0f; }},
        {"pitch one step off", [] (TuningData& d) { d.referencePitch = std::nextafter (440.0f, 441.0f); }},
        {"NaN pitch", [] (TuningData& d) { d.referencePitch = NAN; }},
        {"NaN target", [] (TuningData& d) { d.target[5] = NAN; }},
        {"zero target", [] (TuningData& d) { d.target[0] = 0.0f; }},
        {"negative target", [] (TuningData& d) { d.target[30] = -100.0f; }},
        {"target of another note", [] (TuningData& d) { d.target[10] = d.target[11]; }},
        {"infinite adjust", [] (TuningData& d) { d.adjust[59] = INFINITY; }},
        {"NaN adjust", [] (TuningData& d) { d.adjust[2] = NAN; }},
        {"negative adjust", [] (TuningData& d) { d.adjust[3] = -1.0f; }},
        {"above half the rate", [] (TuningData& d) { d.adjust[59] = 22050.0f - d.target[59]; }},
        {"huge adjust", [] (TuningData& d) { d.adjust[0] = 1.0e30f; }},
        {"NaN reached", [] (TuningData& d) { d.reached[7] = NAN; }},
        {"negative reached", [] (TuningData& d) { d.reached[7] = -1.0f; }},
    };
    for (const auto& c : cases)
    {
        auto data = craftedTuning (440.0f);
        c.corrupt (data);
        EXPECT_FALSE (e->isUsableTuning (data)) << c.fault;
    }

    auto infiniteReached = craftedTuning (440.0f);
    infiniteReached.reached[4] = INFINITY; // what a search that found no period stores
    EXPECT_TRUE (e->isUsableTuning (infiniteReached));
}

TEST (ClaviEngineTuning, EachRateReadsItsOwnFile)
{
    TemporaryFolder folder;
    const auto base = writeCraftedCache (folder.path, 48000.0f);
    ASSERT_FALSE (std::filesystem::exists (base)); // only ClaviTuning48000.bin exists
    ClaviEngine e48 (48000.0f, 440.0f, base);
    EXPECT_TRUE (e48.tuningLoadedFromFile);
    EXPECT_EQ (e48.tuningFilePath.string(), (folder.path / "ClaviTuning48000.bin").string());
    EXPECT_EQ (e48.strings[0].nominalDelay,
               48000.0f / (e48.tuningData.target[0] + e48.tuningData.adjust[0]) - 1.0f);

    // A folder is accepted in place of the file path.
    ClaviEngine fromFolder (48000.0f, 440.0f, folder.path);
    EXPECT_TRUE (fromFolder.tuningLoadedFromFile);
}

// The one test that runs the real tuning search (about a second).
TEST (ClaviEngineTuning, RebuildReplacesABadCacheAndTheNextEngineLoadsIt)
{
    TemporaryFolder folder;
    const auto file = folder.path / "ClaviTuning.bin";
    auto bad = craftedTuning (440.0f);
    bad.adjust[0] = 1.0e30f; // would size a string buffer of nothing / read out of bounds
    ASSERT_TRUE (bad.writeTo (file));

    ClaviEngine first (44100.0f, 440.0f, file);
    EXPECT_FALSE (first.tuningLoadedFromFile);
    ASSERT_EQ (std::filesystem::file_size (file), 724u);

    TuningData stored;
    ASSERT_TRUE (stored.readFrom (file));
    EXPECT_EQ (stored.referencePitch, 440.0f);
    for (int i = 0; i < 60; ++i)
    {
        EXPECT_EQ (stored.target[i], first.noteFrequency[29 + i]) << i;
        EXPECT_EQ (stored.adjust[i], first.tuningData.adjust[i]) << i;
        EXPECT_GE (stored.adjust[i], 0.1f) << i;
        EXPECT_NEAR (stored.adjust[i] * 10.0f, std::round (stored.adjust[i] * 10.0f), 0.01f) << i;
        EXPECT_GE (stored.reached[i], stored.target[i]) << i;
        // Each string sounds flat at its target, by up to about a sixth of it.
        EXPECT_LT (stored.adjust[i], stored.target[i] * 0.2f) << i;
    }

    ClaviEngine second (44100.0f, 440.0f, file);
    EXPECT_TRUE (second.tuningLoadedFromFile);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ (second.strings[(std::size_t) i].nominalDelay, first.strings[(std::size_t) i].nominalDelay)
            << i;
}

// The constructor's rebuild searches the strings side by side; the cache it writes must
// be the very bytes a search of one string after another produces, at both model rates.
TEST (ClaviEngineTuning, ParallelRebuildWritesTheBytesOfASingleThreadedOne)
{
    for (const float rate : {44100.0f, 48000.0f})
    {
        TemporaryFolder folder;
        const auto file = folder.path / "ClaviTuning.bin";
        ClaviEngine parallel (rate, 442.0f, file);
        ASSERT_FALSE (parallel.tuningLoadedFromFile);
        const auto written = readBytes (TuningData::fileForRate (file, rate));
        ASSERT_EQ (written.size(), 724u);

        for (const int threads : {1, 3})
        {
            ClaviEngine again (rate, 442.0f, {});
            again.rebuildTuning (threads);
            std::vector<unsigned char> bytes (724);
            again.tuningData.toBytes (bytes.data());
            EXPECT_EQ (bytes, written) << rate << " Hz on " << threads << " threads";
        }

        // A caller that renders with denormals flushed (the engine's own mode, which a
        // benchmark or the render tool may still hold) builds the very same cache.
        const ScopedFlushDenormals flushDenormals;
        ClaviEngine flushed (rate, 442.0f, {});
        std::vector<unsigned char> bytes (724);
        flushed.tuningData.toBytes (bytes.data());
        EXPECT_EQ (bytes, written) << rate << " Hz with denormals flushed";
    }
}

TEST (ClaviEngineTuning, EstimatePeriodOfPureTonesAndItsGuards)
{
    std::vector<double> x (400);
    for (double period : {25.0, 31.7, 48.25})
    {
        for (std::size_t n = 0; n < x.size(); ++n)
            x[n] = std::sin (2.0 * M_PI * (double) n / period);
        EXPECT_NEAR (ClaviEngine::estimatePeriod (x.data(), 400, 20, 60), period, 0.05) << period;
    }

    // Peak at a multiple of the period (50 for a 25-sample wave with a slight 50-sample
    // component): the sub-multiple test returns 50 / 2.
    for (std::size_t n = 0; n < x.size(); ++n)
        x[n] = std::sin (2.0 * M_PI * (double) n / 25.0) + 0.05 * std::sin (2.0 * M_PI * (double) n / 50.0);
    EXPECT_NEAR (ClaviEngine::estimatePeriod (x.data(), 400, 24, 60), 25.0, 0.1);

    // Arguments out of range or degenerate signals give a finite answer, never a crash
    // (the caller ends its search on an answer that is not a positive period).
    std::vector<double> zeros (100, 0.0);
    struct Case
    {
        const double* data;
        int count, minLag, maxLag;
    };
    const Case guards[] = {{zeros.data(), 100, 10, 40}, {x.data(), 100, 0, 40}, {x.data(), 100, -5, 20},
                           {x.data(), 100, 30, 500},    {x.data(), 3, 1, 2},    {x.data(), 100, 60, 40},
                           {nullptr, 100, 10, 40},      {x.data(), 0, 10, 40}};
    for (const auto& g : guards)
    {
        EXPECT_TRUE (std::isfinite (ClaviEngine::estimatePeriod (g.data, g.count, g.minLag, g.maxLag)));
    }
    std::vector<double> withNaN (x.begin(), x.begin() + 100);
    withNaN[50] = NAN;
    EXPECT_TRUE (std::isfinite (ClaviEngine::estimatePeriod (withNaN.data(), 100, 10, 40)));
}
