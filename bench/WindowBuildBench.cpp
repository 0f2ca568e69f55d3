// Opening the instrument's window: reading the embedded description, building every
// panel and control, and the first paint of the main panel, as the editor does each time
// a host opens it.

#include "EmbeddedResources.h"
#include "PluginUI.h"
#include "UiDocument.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
juce::String embeddedDescription()
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("Velmora_xml", size);
    return UiDocument::textFromBytes (data, (size_t) std::max (0, size)).value_or (juce::String());
}

// A fraction of the 150 ms the window may take to open: below 1 is within it.
benchmark::Counter fractionOfOpeningBudget (benchmark::State& state)
{
    return benchmark::Counter (0.150 * (double) state.iterations(),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

static void openWindowFromDescription (benchmark::State& state)
{
    // The framework's message manager and fonts for this run, shut down before the
    // program's static objects go (the framework's shutdown list is one of them).
    const juce::ScopedJuceInitialiser_GUI framework;
    const auto description = embeddedDescription();
    if (description.isEmpty())
    {
        state.SkipWithError ("no embedded description");
        return;
    }

    for (auto _ : state)
    {
        PluginUI ui;
        ui.setVisible (true);
        ui.loadFromXml (description);
        ui.tabs->setTabBarDepth (0);

        auto* main = ui.findPanel ("MAIN");
        juce::Image image (juce::Image::ARGB, ui.getWidth(), ui.getHeight(), true);
        {
            juce::Graphics g (image);
            main->paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }

    state.counters["of_150ms_budget"] = fractionOfOpeningBudget (state);
}

static void readDescriptionOnly (benchmark::State& state)
{
    const auto description = embeddedDescription();
    for (auto _ : state)
        benchmark::DoNotOptimize (UiDocument::read (description));

    state.counters["of_150ms_budget"] = fractionOfOpeningBudget (state);
}

BENCHMARK (openWindowFromDescription)->Unit (benchmark::kMillisecond);
BENCHMARK (readDescriptionOnly)->Unit (benchmark::kMillisecond);
