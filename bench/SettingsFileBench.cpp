// Opening the property files the program reads at start, as the processor and the
// standalone program open them: the check through our own reader, keeping a file aside
// and rewriting it when it holds far more than the instrument uses, then the framework's
// own reading of what is left. Reported as wall time per entry of the file
// ("us_per_entry"), so a cost that grows in proportion to the file shows as the same
// figure for every size; the framework reading the same file directly, for comparison,
// grows with the square of the entries.

#include "BenchSupport.h"
#include "SafeSettingsFile.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

namespace
{
const juce::StringArray usedKeys{"MidiChannel", "windowX"};

// Emptied before every opening, so each one finds the file as it was written.
juce::File settingsFolder()
{
    return juce::File (benchmarkFolder ("velmora-bench-settings-files").string());
}

// A ".globals" holding "MidiChannel" among `entries` entries nobody uses.
std::string fileWithEntries (int entries)
{
    std::string text = "<PROPERTIES><VALUE name=\"MidiChannel\" val=\"5\"/>";
    for (int i = 0; i < entries; ++i)
        text += "<VALUE name=\"unused" + std::to_string (i) + "\" val=\"a value of some length\"/>";
    return text + "</PROPERTIES>";
}

// The used value, then `depth` values each inside the one before.
std::string nestedFile (int depth)
{
    std::string text = "<PROPERTIES><VALUE name=\"MidiChannel\" val=\"5\"/>";
    for (int i = 0; i < depth; ++i)
        text += "<VALUE name=\"n\">";
    return text;
}

void openAsTheProgramDoes (benchmark::State& state, const std::string& text, int entries)
{
    const auto file = settingsFolder().getChildFile ("Velmora.globals");
    double seconds = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        (void) settingsFolder().deleteRecursively();
        (void) settingsFolder().createDirectory();
        (void) file.replaceWithData (text.data(), text.size());
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        auto properties = SafeSettingsFile::open (file, {}, usedKeys);
        benchmark::DoNotOptimize (properties->getValue ("MidiChannel"));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    state.counters["us_per_entry"] = seconds * 1.0e6 / ((double) state.iterations() * entries);
    state.counters["MB"] = (double) text.size() / (1024.0 * 1024.0);
}

void openWithEntries (benchmark::State& state)
{
    const auto entries = (int) state.range (0);
    openAsTheProgramDoes (state, fileWithEntries (entries), entries + 1);
}

void openNested (benchmark::State& state)
{
    const auto depth = (int) state.range (0);
    openAsTheProgramDoes (state, nestedFile (depth), depth + 1);
}

// About 50 MB of entries nobody uses.
void openFiftyMegabytes (benchmark::State& state)
{
    const auto entries =
        50 * 1024 * 1024 /
        (int) std::string ("<VALUE name=\"unused100000\" val=\"a value of some length\"/>").size();
    openAsTheProgramDoes (state, fileWithEntries (entries), entries + 1);
}

// The framework's property file reading the same file itself.
void frameworkAlone (benchmark::State& state)
{
    const auto entries = (int) state.range (0);
    const auto text = fileWithEntries (entries);
    const auto file = settingsFolder().getChildFile ("Framework.globals");
    (void) file.replaceWithData (text.data(), text.size());

    double seconds = 0.0;

    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        juce::PropertiesFile properties (file, {});
        benchmark::DoNotOptimize (properties.getValue ("MidiChannel"));
        seconds += std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    }

    state.counters["us_per_entry"] = seconds * 1.0e6 / ((double) state.iterations() * (entries + 1));
}
} // namespace

BENCHMARK (openWithEntries)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
BENCHMARK (openNested)->Arg (200000)->Unit (benchmark::kMillisecond);
BENCHMARK (openFiftyMegabytes)->Unit (benchmark::kMillisecond);
BENCHMARK (frameworkAlone)->Arg (1000)->Arg (10000)->Unit (benchmark::kMillisecond);
