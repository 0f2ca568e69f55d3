// Opening the instrument's window: reading the embedded description, building every
// panel and control, and the first paint of the main panel, as the editor does each time
// a host opens it.

#include "ControlIds.h"
#include "EmbeddedResources.h"
#include "PluginUI.h"
#include "UiDocument.h"

#include <benchmark/benchmark.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>

namespace
{
juce::String embeddedDescription()
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("Velmora_xml", size);
    return UiDocument::textFromBytes (data, (size_t) std::max (0, size)).value_or (juce::String());
}

// Pictures of the sizes the description names, with grain so that they compress no
// better than painted artwork: the cost of decoding them is part of opening the window.
const std::map<juce::String, juce::MemoryBlock>& standInPictures()
{
    static const auto pictures = []
    {
        const std::pair<const char*, juce::Point<int>> sizes[] = {
            {"background_png", {1024, 512}},
            {"settings_bkg_png", {1024, 512}},
            {"menu_png", {128, 128}},
            {"add_w64_png", {64, 64}},
            {"arrow_left_w128_png", {128, 128}},
            {"arrow_right_w128_png", {128, 128}},
            {"text_w256_png", {256, 256}},
            {"gears_w128_png", {128, 128}},
            {"cancel_w128_png", {128, 128}},
            {"search_w256_png", {256, 256}},
            {"a01_brilliant_png", {72, 328}},
            {"a02_treble_png", {72, 328}},
            {"a03_medium_png", {72, 328}},
            {"a04_soft_png", {72, 328}},
            {"a05_cd_png", {72, 328}},
            {"a06_ab_png", {72, 328}},
            {"DamperKnob_png", {30, 66}},
        };
        std::map<juce::String, juce::MemoryBlock> result;
        juce::Random random (42);
        for (const auto& [name, size] : sizes)
        {
            juce::Image image (juce::Image::ARGB, size.x, size.y, false);
            for (int y = 0; y < size.y; ++y)
                for (int x = 0; x < size.x; ++x)
                    image.setPixelAt (x, y,
                                      juce::Colour ((juce::uint8) (x / 4 + random.nextInt (24)),
                                                    (juce::uint8) (y / 2 + random.nextInt (24)),
                                                    (juce::uint8) 40));
            juce::MemoryOutputStream stream;
            juce::PNGImageFormat().writeImageToStream (image, stream);
            result.emplace (name, stream.getMemoryBlock());
        }
        return result;
    }();
    return pictures;
}

UiEnvironment environmentWithStandInPictures()
{
    auto environment = UiEnvironment::ofThisProgram();
    environment.resources = [] (const char* name, int& size) -> const char*
    {
        const auto& pictures = standInPictures();
        const auto found = pictures.find (juce::String (name));
        size = found != pictures.end() ? (int) found->second.getSize() : 0;
        return found != pictures.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
    };
    return environment;
}

// A fraction of the 150 ms the window may take to open: below 1 is within it.
benchmark::Counter fractionOfOpeningBudget (benchmark::State& state)
{
    return benchmark::Counter (0.150 * (double) state.iterations(),
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
} // namespace

// range(0): 0 with the pictures the program embeds, 1 with stand-ins for every picture.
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

    const auto withStandInPictures = state.range (0) != 0;
    if (withStandInPictures)
        standInPictures(); // made before the clock runs
    for (auto _ : state)
    {
        auto ui = std::make_unique<PluginUI> (withStandInPictures ? environmentWithStandInPictures()
                                                                  : UiEnvironment::ofThisProgram());
        ui->setVisible (true);
        ui->loadFromXml (description);
        ui->tabs->setTabBarDepth (0);

        auto* main = ui->findPanel (PanelName::main);
        juce::Image image (juce::Image::ARGB, ui->getWidth(), ui->getHeight(), true);
        {
            juce::Graphics g (image);
            main->paintEntireComponent (g, true);
        }
        benchmark::DoNotOptimize (image.getPixelAt (0, 0));

        // Closing is not timed; each opening decodes its pictures afresh, as the first one
        // after a start does.
        state.PauseTiming();
        ui.reset();
        juce::ImageCache::releaseUnusedImages();
        state.ResumeTiming();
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

BENCHMARK (openWindowFromDescription)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);
BENCHMARK (readDescriptionOnly)->Unit (benchmark::kMillisecond);
