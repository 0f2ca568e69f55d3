// The instrument's window on a processor: opening it as a host does (construction and the
// first paint of the main panel) and what an open window costs while nothing plays (the
// 33 ms timer's work and the repaints it asks for).

#include "VelmoraAudioProcessor.h"
#include "OrvAnimatedAboutScreen.h"
#include "VelmoraAudioProcessorEditor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace
{
juce::File benchSettingsFolder()
{
    // The tuning cache and bank stay between runs, so only the first run tunes.
    const auto folder = juce::File (cacheFolder().string()).getChildFile ("editor");
    (void) folder.createDirectory();
    return folder;
}

juce::Image paintWindow (juce::Component& window)
{
    juce::Image image (juce::Image::ARGB, window.getWidth(), window.getHeight(), true);
    juce::Graphics g (image);
    window.paintEntireComponent (g, true);
    return image;
}
} // namespace

// Time per opening as a fraction of the 300 ms an opening may take: below 1 is within it.
static void openEditor (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    VelmoraAudioProcessor processor (benchSettingsFolder());

    for (auto _ : state)
    {
        auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
        benchmark::DoNotOptimize (paintWindow (*editor).getPixelAt (0, 0));

        state.PauseTiming();
        processor.editorBeingDeleted (editor.get());
        editor.reset();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
    }

    state.counters["of_300ms_budget"] = benchmark::Counter (
        0.300 * (double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// One tick of an open window with the instrument silent, and the paint of what it asked
// to be repainted. The cost per tick over the tick's 33 ms is the share of one core an
// open, idle window takes.
static void idleWindowTick (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    VelmoraAudioProcessor processor (benchSettingsFolder());
    auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    const auto withAboutScreen = state.range (0) != 0;
    if (withAboutScreen)
        editor->showAboutScreen();

    juce::Image image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true);
    for (auto _ : state)
    {
        editor->timerCallback();
        // What the tick repainted: nothing for a silent logo, the about screen when open.
        if (auto* about = editor->getAboutScreen())
        {
            juce::Graphics g (image);
            about->paintEntireComponent (g, true);
            // The rest of the 33 ms before the next tick, in which the next frame is
            // computed ahead; waiting takes no CPU time here.
            about->waitForTheNextFrame (60000);
        }
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));
    }

    state.counters["share_of_one_core"] = benchmark::Counter (
        0.033 * (double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    processor.editorBeingDeleted (editor.get());
}

BENCHMARK (openEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (idleWindowTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
// The same with the CPU time of every thread: the about screen's next frame is computed
// ahead on a thread of its own, which the message thread's time above leaves out.
BENCHMARK (idleWindowTick)->Arg (1)->MeasureProcessCPUTime()->Unit (benchmark::kMicrosecond);
