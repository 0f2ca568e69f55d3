// The instrument's window on a processor: opening it as a host does (construction and the
// first paint of the main panel) and what an open window costs while nothing plays (the
// 33 ms timer's work and the repaints it asks for).

#include "VelmoraAudioProcessor.h"
#include "JuliaEscapeSteps.h"
#include "OrvAnimatedAboutScreen.h"
#include "VelmoraAudioProcessorEditor.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

namespace juce
{
// The framework's own message pump, one message at a time (declared in its Linux event loop).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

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

// One tick of the about screen in a real window on the desktop (the display the benchmarks
// run under), as the program pays it: the window's repaint through the framework's own
// path (its window image cleared where repainted, the whole tree of components painted
// there, the image copied to the display) and the next frame computed ahead, with the CPU
// time of every thread. The tick above paints only the screen into an image of its own.
// First argument the window's size: 0 the design size (1x), 1 twice it (2x), 2 a free
// size, 1900 x 1000, whose design surface is scaled by 1.855; second argument 1 with the
// about screen open, 0 closed (the main page, silent): open minus closed is the screen's
// share of a core.
static void aboutScreenWindowTick (benchmark::State& state)
{
    static constexpr int sizes[][2] = {{1024, 512}, {2048, 1024}, {1900, 1000}};
    const auto* size = sizes[state.range (0)];
    const bool open = state.range (1) != 0;

    // As in the program: the framework takes itself for an application and so passes over
    // the window system's complaints (a fresh display without a window manager lacks atoms
    // it asks about) instead of leaving the process at the first.
    const juce::ScopedValueSetter<juce::JUCEApplicationBase::CreateInstanceFunction> asAnApplication (
        juce::JUCEApplicationBase::createInstance, []() -> juce::JUCEApplicationBase* { return nullptr; });
    const juce::ScopedJuceInitialiser_GUI framework;
    VelmoraAudioProcessor processor (benchSettingsFolder());
    auto editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    // Its ticks come from here, one per iteration.
    editor->stopTimer();
    editor->setBounds (20, 20, size[0], size[1]);
    editor->addToDesktop (0);
    editor->setVisible (true);
    if (open)
        editor->showAboutScreen();
    auto* about = editor->getAboutScreen();

    const auto pumpOnce = []
    {
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
    };
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while (!editor->isShowing() && juce::Time::getMillisecondCounter() < deadline)
        pumpOnce();
    if (!editor->isShowing() || editor->getPeer() == nullptr)
    {
        state.SkipWithError ("no window on the display");
        processor.editorBeingDeleted (editor.get());
        return;
    }
    // The fade-in over, as when the screen has been open a while.
    for (auto end = juce::Time::getMillisecondCounter() + 400; juce::Time::getMillisecondCounter() < end;)
        pumpOnce();

    for (auto _ : state)
    {
        const auto phase = open ? about->getPhase() : 0.0;
        editor->timerCallback();
        // The window paints at once unless the display is still copying the last frame;
        // then the framework's next repaint message (at the display's rate) paints it, as
        // in the program.
        editor->getPeer()->performAnyPendingRepaintsNow();
        if (!open)
        {
            while (juce::dispatchNextMessageOnSystemQueue (true))
            {
            }
            continue;
        }
        while (about->getPhase() == phase)
            (void) juce::dispatchNextMessageOnSystemQueue (false); // waits for the next message
        about->waitForTheNextFrame (60000);
    }

    state.counters["share_of_one_core"] = benchmark::Counter (
        0.033 * (double) state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    editor->removeFromDesktop();
    processor.editorBeingDeleted (editor.get());
}

// The about screen's escape steps of one frame on each instruction-set path (0 SSE2,
// 1 AVX2, 2 AVX-512), on the thread that computes them ahead; each iteration takes 16
// frames spread over the animation's whole cycle, so every run sees the same pictures.
// share_of_one_core: one frame's time over a 33 ms tick.
static void aboutScreenEscapeSteps (benchmark::State& state)
{
    const auto set = (InstructionSet) state.range (0);
    if (!isSupported (set))
    {
        state.SkipWithError ("the processor lacks this instruction set");
        return;
    }
    constexpr int framesPerIteration = 16;
    std::vector<std::uint8_t> steps ((size_t) (JuliaEscapeSteps::width * JuliaEscapeSteps::height));
    for (auto _ : state)
        for (int frame = 0; frame < framesPerIteration; ++frame)
        {
            const double phase = -3.13 + 6.28 * frame / framesPerIteration;
            JuliaEscapeSteps::compute (OrvAnimatedAboutScreen::imaginaryPartOf (phase), steps.data(), set);
            benchmark::DoNotOptimize (steps.data());
        }
    state.counters["share_of_one_core"] =
        benchmark::Counter (0.033 * framesPerIteration * (double) state.iterations(),
                            benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK (openEditor)->Unit (benchmark::kMillisecond);
BENCHMARK (idleWindowTick)->Arg (0)->Arg (1)->Unit (benchmark::kMicrosecond);
// The same with the CPU time of every thread: the about screen's next frame is computed
// ahead on a thread of its own, which the message thread's time above leaves out.
BENCHMARK (idleWindowTick)->Arg (1)->MeasureProcessCPUTime()->Unit (benchmark::kMicrosecond);
BENCHMARK (aboutScreenWindowTick)
    ->ArgsProduct ({{0, 1, 2}, {0, 1}})
    ->MeasureProcessCPUTime()
    ->Unit (benchmark::kMicrosecond);
BENCHMARK (aboutScreenEscapeSteps)->DenseRange (0, 2)->Unit (benchmark::kMicrosecond);
