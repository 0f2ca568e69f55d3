// The strings' pass exists once per path (an instruction set, and for the wide ones gathers
// or one load per lane); every one the processor runs must render exactly the samples of
// the SSE2 pass, the one every x86-64 processor has.
#include "EngineRenderer.h"
#include "ClaviEngineHandle.h"
#include "EngineTestSupport.h"
#include "RenderScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace
{
const StringPath everyPath[] = {StringPath::sse2, StringPath::avx2, StringPath::avx512, StringPath::avx2Loads,
                                StringPath::avx512Loads};

// What a render leaves behind: the samples and the strings' playing state.
struct Render
{
    std::vector<float> samples;
    std::vector<unsigned char> state;
};

template<class Field>
void appendBytes (std::vector<unsigned char>& out, const Field& field)
{
    const auto* bytes = reinterpret_cast<const unsigned char*> (&field);
    out.insert (out.end(), bytes, bytes + sizeof field);
}

Render renderOn (StringPath path, const RenderScript& script)
{
    engine_test::TemporaryFolder folder;
    ClaviEngineHandle handle (
        script.sampleRate, script.referencePitch,
        engine_test::writeCraftedCache (folder.path, script.sampleRate, script.referencePitch));
    auto* engine = handle.engine.get();
    EXPECT_TRUE (engine->tuningLoadedFromFile);
    EXPECT_TRUE (engine->useStringPath (path));
    EXPECT_EQ (engine->stringPath(), path);

    Render render;
    std::string error;
    std::size_t next = 0;
    for (long long n = 0; n < script.samplesToRender(); ++n)
    {
        while (next < script.events.size() && script.events[next].at <= n)
            EXPECT_TRUE (EngineRenderer::applyEvent (&handle, script.events[next++], error)) << error;
        render.samples.push_back (engine->renderSample());
    }

    const auto& bank = engine->bank;
    appendBytes (render.state, bank.write);
    appendBytes (render.state, bank.envelopeState);
    appendBytes (render.state, bank.combWrite);
    appendBytes (render.state, engine->samplesSinceStrike);
    appendBytes (render.state, bank.currentDelay);
    appendBytes (render.state, bank.interpolatorState);
    appendBytes (render.state, bank.lossState);
    appendBytes (render.state, bank.envelopeValue);
    appendBytes (render.state, engine->glideOffset);
    appendBytes (render.state, engine->releaseFollower);
    appendBytes (render.state, engine->noteActive);
    appendBytes (render.state, engine->dispersion.states);
    appendBytes (render.state, engine->couplingSignal);
    return render;
}

// Renders the script on every path the processor runs and compares each, byte for byte,
// with the SSE2 render. Returns how many paths took part.
int expectEveryPathRendersLikeSse2 (const RenderScript& script)
{
    const Render sse2 = renderOn (StringPath::sse2, script);
    int paths = 1;
    for (const auto path : everyPath)
    {
        if (path == StringPath::sse2 || !isSupported (path))
            continue;
        ++paths;
        const Render other = renderOn (path, script);
        EXPECT_EQ (other.samples.size(), sse2.samples.size());
        std::size_t first = 0;
        while (first < std::min (sse2.samples.size(), other.samples.size()) &&
               std::memcmp (&sse2.samples[first], &other.samples[first], sizeof (float)) == 0)
            ++first;
        EXPECT_EQ (first, sse2.samples.size()) << nameOf (path) << " differs first at sample " << first;
        EXPECT_TRUE (other.state == sse2.state) << nameOf (path) << " leaves the strings in another state";
    }
    return paths;
}

RenderScript::Event event (long long at, std::string command, std::vector<std::string> arguments = {})
{
    RenderScript::Event e;
    e.at = at;
    e.command = std::move (command);
    e.arguments = std::move (arguments);
    return e;
}

// Every key struck at once, then for three seconds an event every 400 samples drawn from
// every command and setting there is: strikes and releases of any key, both bend keys,
// bends and pressure across their ranges and beyond, every setting and switch, all notes
// off with short releases so that strings end, and all keys struck again.
RenderScript denseStress (float sampleRate)
{
    RenderScript script;
    script.sampleRate = sampleRate;
    script.length = (long long) (3.0f * sampleRate);

    // A fixed generator written out, so every platform draws the same events.
    std::uint32_t seed = 12345u;
    const auto draw = [&seed] (std::uint32_t range)
    {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % range;
    };
    const auto fraction = [&draw] (float low, float high)
    { return std::to_string (low + (high - low) * (float) draw (1001) / 1000.0f); };
    const auto key = [&draw] { return std::to_string (41 + (int) draw (60)); };

    const char* numberSettings[] = {
        "damper",    "stringQuality",        "hammerTipsHardness", "releaseLength",
        "woodNoise", "bridgePickupPosition", "neckPickupPosition", "feedbackInput"};
    const char* switches[] = {"brilliant", "treble", "medium", "soft", "pickupAB", "pickupCD"};

    for (int k = 41; k <= 100; ++k)
        script.events.push_back (event (0, "noteon", {std::to_string (k), std::to_string ((k * 37) % 128)}));
    for (long long at = 400; at < script.length; at += 400)
    {
        switch (draw (12))
        {
            case 0:
            case 1:
            case 2:
                script.events.push_back (event (at, "noteon", {key(), std::to_string (draw (128))}));
                break;
            case 3:
            case 4:
                script.events.push_back (event (at, "noteoff", {key()}));
                break;
            case 5:
                script.events.push_back (event (at, "bend", {fraction (-0.7f, 0.7f)}));
                break;
            case 6:
                script.events.push_back (event (at, "pressure", {fraction (-0.2f, 1.2f)}));
                break;
            case 7:
                script.events.push_back (
                    event (at, "set", {numberSettings[draw (8)], fraction (-0.1f, 1.1f)}));
                break;
            case 8:
                script.events.push_back (
                    event (at, "set", {switches[draw (6)], draw (2) != 0 ? "on" : "off"}));
                break;
            case 9: // the special sample and the two bend keys
            {
                const std::string low = std::to_string (draw (3));
                if (draw (2) != 0)
                    script.events.push_back (event (at, "noteon", {low, "100"}));
                else
                    script.events.push_back (event (at, "noteoff", {low}));
                break;
            }
            case 10:
                script.events.push_back (event (at, "set", {"releaseLength", "0"}));
                script.events.push_back (event (at, "alloff"));
                break;
            default:
                for (int k = 41; k <= 100; ++k)
                    script.events.push_back (
                        event (at, "noteon", {std::to_string (k), std::to_string (draw (128))}));
                break;
        }
    }
    return script;
}
} // namespace

TEST (InstructionSets, TheChosenPathIsOneTheProcessorRunsOnItsWidestSet)
{
    const StringPath chosen = chosenStringPath();
    EXPECT_TRUE (isSupported (chosen)) << nameOf (chosen);
    EXPECT_EQ (instructionSetOf (chosen), widestSupportedInstructionSet()) << nameOf (chosen);
    EXPECT_EQ (chosen, fastestPathOf (widestSupportedInstructionSet(), processorHasSlowGathers()));
    auto engine = engine_test::makeEngine();
    EXPECT_EQ (engine->stringPath(), chosen);
    EXPECT_EQ (engine->instructionSet(), widestSupportedInstructionSet());
    EXPECT_TRUE (isSupported (StringPath::sse2));
}

TEST (InstructionSets, GathersGiveWayToLoadsOnTheProcessorsThatBreakThemUp)
{
    const struct
    {
        const char* vendor;
        bool slow;
    } vendors[] = {{"AuthenticAMD", true}, {"HygonGenuine", true}, {"GenuineIntel", false}, {"", false}};
    for (const auto& v : vendors)
        EXPECT_EQ (hasSlowGathers (v.vendor), v.slow) << v.vendor;

    const struct
    {
        InstructionSet set;
        bool slowGathers;
        StringPath path;
    } cases[] = {
        {InstructionSet::sse2, false, StringPath::sse2},
        {InstructionSet::sse2, true, StringPath::sse2},
        {InstructionSet::avx2, false, StringPath::avx2},
        {InstructionSet::avx2, true, StringPath::avx2Loads},
        {InstructionSet::avx512, false, StringPath::avx512},
        {InstructionSet::avx512, true, StringPath::avx512Loads},
    };
    for (const auto& c : cases)
    {
        const StringPath path = fastestPathOf (c.set, c.slowGathers);
        EXPECT_EQ (path, c.path) << (int) c.set << " " << c.slowGathers;
        EXPECT_EQ (instructionSetOf (path), c.set);
    }
}

TEST (InstructionSets, EveryPathTheProcessorRunsCanBeForcedAndNoOther)
{
    auto engine = engine_test::makeEngine();
    for (const auto path : everyPath)
    {
        EXPECT_EQ (engine->useStringPath (path), isSupported (path)) << nameOf (path);
        if (isSupported (path))
        {
            EXPECT_EQ (engine->stringPath(), path);
            EXPECT_EQ (engine->instructionSet(), instructionSetOf (path));
        }
    }
    // A path the processor cannot run leaves the engine where it was.
    for (const auto path : everyPath)
    {
        if (isSupported (path))
            continue;
        ASSERT_TRUE (engine->useStringPath (StringPath::sse2));
        EXPECT_FALSE (engine->useStringPath (path)) << nameOf (path);
        EXPECT_FALSE (engine->useInstructionSet (instructionSetOf (path))) << nameOf (path);
        EXPECT_EQ (engine->stringPath(), StringPath::sse2);
    }
    // An instruction set alone takes the path this processor runs fastest on it.
    for (const auto set : {InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512})
        if (isSupported (set))
        {
            ASSERT_TRUE (engine->useInstructionSet (set));
            EXPECT_EQ (engine->stringPath(), fastestPathOf (set, processorHasSlowGathers()));
        }
}

// The render tool forces a path for every engine it builds from then on, the whole
// instrument's included, and the effects' wide loops follow the path's instruction set.
TEST (InstructionSets, AForcedPathReachesNewEnginesAndOneTheProcessorLacksIsRefused)
{
    const StringPath before = chosenStringPath();
    for (const auto path : everyPath)
    {
        if (!isSupported (path))
        {
            EXPECT_FALSE (forceStringPath (path)) << nameOf (path);
            EXPECT_EQ (chosenStringPath(), before) << nameOf (path);
            continue;
        }
        ASSERT_TRUE (forceStringPath (path)) << nameOf (path);
        EXPECT_EQ (chosenStringPath(), path);
        EXPECT_EQ (widestSupportedInstructionSet(), instructionSetOf (path));
        EXPECT_EQ (engine_test::makeEngine()->stringPath(), path) << nameOf (path);
        stopForcingStringPath();
    }
    EXPECT_EQ (chosenStringPath(), before);
    EXPECT_EQ (engine_test::makeEngine()->stringPath(), before);
}

TEST (InstructionSets, TheGoldenPhraseRendersTheSameOnEveryPath)
{
    std::ifstream in (std::string (VELMORA_TEST_DATA_DIR) + "/golden-phrase.txt");
    ASSERT_TRUE (in);
    RenderScript script;
    std::string error;
    ASSERT_TRUE (script.parse (in, error)) << error;
    const int paths = expectEveryPathRendersLikeSse2 (script);
    RecordProperty ("string_paths_compared", paths);
}

TEST (InstructionSets, DenseStressRendersTheSameOnEveryPath)
{
    for (const float rate : {48000.0f, 44100.0f})
    {
        SCOPED_TRACE (rate);
        const RenderScript script = denseStress (rate);
        ASSERT_GT (script.events.size(), 300u);
        expectEveryPathRendersLikeSse2 (script);
    }
}

TEST (InstructionSets, EveryMemoryLiesInTheBlockAndNoTwoOverlap)
{
    for (const float rate : {44100.0f, 48000.0f})
    {
        auto engine = engine_test::makeEngine (rate);
        const auto& bank = engine->bank;
        ASSERT_EQ (bank.origin, engine->playingMemory.data());
        struct Span
        {
            long long first, end;
        };
        std::vector<Span> spans;
        for (int i = 0; i < ClaviEngine::numStrings; ++i)
        {
            // The vector passes reach them by offset, the SSE2 pass by pointer.
            EXPECT_EQ (bank.origin + bank.memoryOffset[i], bank.memory[i]) << i;
            EXPECT_EQ (bank.origin + bank.combOffset[i], bank.combMemory[i]) << i;
            EXPECT_EQ (bank.capacity[i], engine->strings[(std::size_t) i].capacity) << i;
            EXPECT_GE (bank.combCapacity[i], bank.combLength[i]) << i;
            spans.push_back ({bank.memoryOffset[i], bank.memoryOffset[i] + bank.capacity[i] + 1LL});
            spans.push_back ({bank.combOffset[i], bank.combOffset[i] + bank.combCapacity[i] + 1LL});
        }
        std::sort (spans.begin(), spans.end(),
                   [] (const Span& a, const Span& b) { return a.first < b.first; });
        EXPECT_GE (spans.front().first, 0);
        EXPECT_LE (spans.back().end, (long long) engine->playingMemory.size());
        for (std::size_t k = 1; k < spans.size(); ++k)
            EXPECT_LE (spans[k - 1].end, spans[k].first) << "overlap at offset " << spans[k].first;
    }
}
