// The manual's four pictures of the "MAIN" page, rendered from the window itself: the
// instrument's editor, built from the embedded UI description on a processor that plays
// the factory bank's first program, with the pictures this generator paints (not the
// committed files, so that a change of a painter reaches these pictures in the same
// run). Each picture is one area of the page, painted at twice its final size and scaled
// down with the framework's best resampling.
//
// The window's own lettering (group titles, labels) is drawn in the framework's default
// typeface, which fontconfig picks from the fonts tools/install-deps.sh installs.
#include "Artwork.h"
#include "Layout.h"

#include "ControlIds.h"
#include "EmbeddedResources.h"
#include "VelmoraAudioProcessor.h"
#include "VelmoraAudioProcessorEditor.h"

#include <cstdlib>
#include <map>
#include <memory>

namespace artwork
{
namespace
{
// The pictures the window shows, painted here and encoded as the files would be. The
// bytes stay for the whole run: the framework's image cache keys decoded pictures by the
// address of their bytes.
const std::map<juce::String, juce::MemoryBlock>& paintedResources (const Lettering& lettering)
{
    static const auto resources = [&lettering]
    {
        std::map<juce::String, juce::MemoryBlock> painted;
        for (const auto& picture : allPictures())
        {
            const juce::String name (picture.fileName);
            if (!picture.isWindowPicture)
                painted.emplace (name.replace (".", "_").removeCharacters ("-"),
                                 encode (picture.paint (lettering), picture.kind));
        }
        return painted;
    }();
    return resources;
}

// A settings folder for the processor, made and removed by this run alone.
class ScratchFolder
{
public:
    ScratchFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("velmora-artwork-XXXXXX")
                           .getFullPathName()
                           .toStdString();
        if (::mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (juce::String (pattern));
    }

    ~ScratchFolder() { (void) folder.deleteRecursively(); }

    juce::File folder;
};

// The "MAIN" page as the instrument's window shows it when it opens, painted once.
class RenderedPage
{
public:
    explicit RenderedPage (const Lettering& lettering)
        : processor (scratch.folder), editor (processor, environment (lettering))
    {
    }

    ~RenderedPage() { processor.editorBeingDeleted (&editor); }

    // `area` of the page (design pixels) at exactly width x height.
    juce::Image paintArea (juce::Rectangle<float> area, int width, int height)
    {
        auto* page = editor.getPluginUI().findPanel (PanelName::main);
        juce::Image large (juce::Image::RGB, width * 2, height * 2, true);
        if (page != nullptr)
        {
            juce::Graphics g (large);
            g.addTransform (juce::AffineTransform::translation (-area.getX(), -area.getY())
                                .scaled ((float) large.getWidth() / area.getWidth(),
                                         (float) large.getHeight() / area.getHeight()));
            page->paintEntireComponent (g, true);
        }
        // Into a cleared picture: the framework's own rescaling leaves an opaque picture
        // uncleared, and the resampling filter blends its edges with what was there.
        juce::Image result (juce::Image::RGB, width, height, true);
        juce::Graphics g (result);
        g.fillAll (juce::Colours::black);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (large, juce::AffineTransform::scale (0.5f));
        return result;
    }

private:
    static UiEnvironment environment (const Lettering& lettering)
    {
        const auto& painted = paintedResources (lettering);
        auto result = UiEnvironment::ofThisProgram();
        result.isStandaloneProgram = false;
        result.createSettingsComponent = nullptr;
        result.resources = [&painted] (const char* name, int& size) -> const char*
        {
            const auto found = painted.find (juce::String (name));
            if (found == painted.end())
                return EmbeddedResources::getNamedResource (name, size);
            size = (int) found->second.getSize();
            return static_cast<const char*> (found->second.getData());
        };
        return result;
    }

    ScratchFolder scratch;
    VelmoraAudioProcessor processor;
    VelmoraAudioProcessorEditor editor;
};

// An area around `content` of the picture's own proportions, `margin` pixels wider on
// each side, centred on it.
juce::Rectangle<float> framing (juce::Rectangle<int> content, float margin, int width, int height)
{
    const auto w = (float) content.getWidth() + 2.0f * margin;
    const auto h = w * (float) height / (float) width;
    return juce::Rectangle<float> (w, h).withCentre (content.toFloat().getCentre());
}
std::unique_ptr<RenderedPage>& renderedPage()
{
    static std::unique_ptr<RenderedPage> page;
    return page;
}
} // namespace

void releaseWindow()
{
    renderedPage().reset();
}

juce::Image paintWindowPicture (const Lettering& lettering, WindowPicture which, int width, int height)
{
    // One window for the four pictures: its processor tunes its strings once.
    if (renderedPage() == nullptr)
        renderedPage() = std::make_unique<RenderedPage> (lettering);
    auto& page = *renderedPage();

    switch (which)
    {
        case WindowPicture::toneTabs:
            // The six tabs with their "TONE" and "PICKUPS" legends above them.
            return page.paintArea (framing (layout::main::toneTabs.getUnion (layout::main::pickupTabs)
                                                .withTop (layout::main::toneTabs.getY() - 34),
                                            14.0f, width, height),
                                   width, height);
        case WindowPicture::wah:
            return page.paintArea (framing (layout::main::wahGroup, 6.0f, width, height), width, height);
        case WindowPicture::amplifier:
            return page.paintArea (framing (layout::main::ampGroup, 6.0f, width, height), width, height);
        case WindowPicture::effects:
            return page.paintArea (framing (layout::main::effects, 10.0f, width, height), width, height);
    }

    return {};
}
} // namespace artwork
