// Reading documents from outside the program (a state block, the bank, a settings file)
// through our one way in, ExternalDocument::parse, with the shapes a hostile or damaged
// document takes: program names of non-ASCII characters, raw or as character references,
// and one element with a great many attributes. Each shape at 1x, 2x, 4x and 8x its base
// size; "ns_per_byte" is the wall time per byte of text, so a reading in proportion to the
// document shows the same figure at every size.

#include <juce_core/juce_core.h>

#include "ExternalDocument.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
constexpr int baseBytes = 256 * 1024; // 8x is 2 MB

// A bank-shaped document whose one program's name holds about `bytes` bytes of `unit`.
std::string documentWithName (const std::string& unit, int bytes)
{
    std::string name;
    name.reserve ((size_t) bytes + unit.size());
    while ((int) name.size() < bytes)
        name += unit;

    return "<Velmora><Program ID=\"0\" Name=\"" + name + "\"/></Velmora>";
}

// One element with `count` attributes of distinct names.
std::string documentWithAttributes (int count)
{
    std::string text = "<Velmora><Program ID=\"0\"";
    for (int i = 0; i < count; ++i)
        text += " a" + std::to_string (i) + "=\"" + std::to_string (i) + "\"";
    return text + "/></Velmora>";
}

void readAndReport (benchmark::State& state, const std::string& bytes)
{
    const auto text = juce::String::fromUTF8 (bytes.data(), (int) bytes.size());
    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        auto root = ExternalDocument::parse (text);
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();

        if (root == nullptr)
            state.SkipWithError ("the document was refused");
        benchmark::DoNotOptimize (root);
    }

    state.counters["ns_per_byte"] = seconds * 1.0e9 / ((double) state.iterations() * (double) bytes.size());
    state.counters["MB"] = (double) bytes.size() / (1024.0 * 1024.0);
}

void rawNonAsciiName (benchmark::State& state)
{
    readAndReport (state, documentWithName ("\xf0\x9f\x8e\xb9", baseBytes * (int) state.range (0)));
}

void referencedNonAsciiName (benchmark::State& state)
{
    readAndReport (state, documentWithName ("&#127929;", baseBytes * (int) state.range (0)));
}

void asciiName (benchmark::State& state)
{
    readAndReport (state, documentWithName ("abcd", baseBytes * (int) state.range (0)));
}

// 25,000 attributes at 1x, 200,000 at 8x.
void manyAttributes (benchmark::State& state)
{
    readAndReport (state, documentWithAttributes (25000 * (int) state.range (0)));
}
} // namespace

BENCHMARK (rawNonAsciiName)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);
BENCHMARK (referencedNonAsciiName)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);
BENCHMARK (asciiName)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);
BENCHMARK (manyAttributes)->Arg (1)->Arg (2)->Arg (4)->Arg (8)->Unit (benchmark::kMillisecond);
