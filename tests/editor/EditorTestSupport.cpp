/*
 * Keeps a map of named byte blocks that the test resource lookup reads, and fills it with
 * PNG-encoded pictures drawn in code. `testEnvironment` wires that lookup into a `UiEnvironment`.
 * `BuiltWindow` builds a `PluginUI` from a description string and records every value change it
 * reports. The remaining helpers make a one-panel description, paint a panel to an image, count
 * its drawn pixels and save images as files. The shelf is shared by every test in the process, and
 * an entry, once stored, is never replaced or removed.
 */
#include "EditorTestSupport.h"

#include "EmbeddedResources.h"
#include "UiDocument.h"

namespace editortest
{
namespace
{
// A function-local static, so it is created on first use and lives as long as the program.
std::map<juce::String, juce::MemoryBlock>& shelf()
{
    static std::map<juce::String, juce::MemoryBlock> pictures;
    return pictures;
}

juce::MemoryBlock pngOf (const juce::Image& image)
{
    // Stored as PNG file bytes, the same form an embedded resource has, so the code under test
    // decodes them the way it decodes its own artwork.
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

// A rounded tile with a lighter rim: enough to see where a picture lands and how big.
juce::Image tile (int width, int height, juce::Colour colour)
{
    // Starts transparent, so the pixels `countInk` finds are the tile's own. The rim is drawn on
    // an area reduced by one pixel, so its 2-pixel stroke stays inside the image.
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    const auto area = image.getBounds().toFloat().reduced (1.0f);
    g.setColour (colour);
    g.fillRoundedRectangle (area, 4.0f);
    g.setColour (colour.brighter (0.6f));
    g.drawRoundedRectangle (area, 4.0f, 2.0f);
    return image;
}

// A two-frame switch strip: off on top, lit below.
juce::Image switchStrip (juce::Colour lit)
{
    // Two 164-pixel frames stacked in a 328-pixel-high strip, the unlit one at y 0 and the lit one
    // at y 164.
    juce::Image image (juce::Image::ARGB, 72, 328, true);
    juce::Graphics g (image);
    g.drawImageAt (tile (72, 164, juce::Colour (0xff3a3a3a)), 0, 0);
    g.drawImageAt (tile (72, 164, lit), 0, 164);
    return image;
}

juce::Image background (juce::Colour top, juce::Colour bottom)
{
    // Not cleared, because the gradient fill covers every pixel. A faint vertical line then falls
    // every 32 pixels.
    juce::Image image (juce::Image::ARGB, 1024, 512, false);
    juce::Graphics g (image);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, 0.0f, bottom, 0.0f, 512.0f, false));
    g.fillAll();
    g.setColour (juce::Colours::white.withAlpha (0.05f));
    for (int x = 0; x < 1024; x += 32)
        g.drawVerticalLine (x, 0.0f, 512.0f);
    return image;
}

juce::Image menuIcon()
{
    juce::Image image (juce::Image::ARGB, 128, 128, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    for (int bar = 0; bar < 3; ++bar)
        g.fillRoundedRectangle (16.0f, 28.0f + 32.0f * (float) bar, 96.0f, 14.0f, 7.0f);
    return image;
}
} // namespace

void PictureShelf::put (const juce::String& resourceName, const juce::Image& image)
{
    putBytes (resourceName, pngOf (image));
}

void PictureShelf::putBytes (const juce::String& resourceName, juce::MemoryBlock bytes)
{
    // First come stays: a decoded picture is cached by the address of its bytes.
    shelf().emplace (resourceName, std::move (bytes));
}

// Returns a pointer into the stored block. It stays valid because entries are never removed or
// replaced. On a miss it returns null with a size of 0.
const char* PictureShelf::find (const char* resourceName, int& size)
{
    const auto found = shelf().find (juce::String (resourceName));
    if (found == shelf().end())
    {
        size = 0;
        return nullptr;
    }
    size = (int) found->second.getSize();
    return static_cast<const char*> (found->second.getData());
}

void drawInstrumentPictures()
{
    PictureShelf::put ("background_png", background (juce::Colour (0xff4a3426), juce::Colour (0xff1c130d)));
    PictureShelf::put ("settings_bkg_png", background (juce::Colour (0xff2a2a2e), juce::Colour (0xff121214)));
    PictureShelf::put ("menu_png", menuIcon());
    PictureShelf::put ("add_w64_png", tile (64, 64, juce::Colour (0xff5a8a5a)));
    PictureShelf::put ("arrow_left_w128_png", tile (128, 128, juce::Colour (0xff5a6a8a)));
    PictureShelf::put ("arrow_right_w128_png", tile (128, 128, juce::Colour (0xff8a6a5a)));
    PictureShelf::put ("text_w256_png", tile (256, 256, juce::Colour (0xff8a8a5a)));
    PictureShelf::put ("gears_w128_png", tile (128, 128, juce::Colour (0xff7a7a7a)));
    PictureShelf::put ("cancel_w128_png", tile (128, 128, juce::Colour (0xff8a4a4a)));
    PictureShelf::put ("search_w256_png", tile (256, 256, juce::Colour (0xff4a7a8a)));

    const juce::Colour lit[] = {juce::Colour (0xffe0c040), juce::Colour (0xffe08040),
                                juce::Colour (0xffd05050), juce::Colour (0xff50a0d0),
                                juce::Colour (0xff60c060), juce::Colour (0xffc060c0)};
    const char* switches[] = {"a01_brilliant_png", "a02_treble_png", "a03_medium_png",
                              "a04_soft_png",      "a05_cd_png",     "a06_ab_png"};
    // Each switch name takes the lit colour at the same index.
    for (int i = 0; i < 6; ++i)
        PictureShelf::put (switches[i], switchStrip (lit[i]));

    PictureShelf::put ("DamperKnob_png", tile (30, 66, juce::Colour (0xffb0b0b0)));
}

UiEnvironment testEnvironment (Deliverable deliverable, bool withPictures)
{
    // Drawn even when `withPictures` is false, so the shelf is filled for later windows either
    // way.
    drawInstrumentPictures();

    UiEnvironment environment;
    environment.isStandaloneProgram = deliverable == Deliverable::standalone;
    // Fixed to Linux whatever the host is, so behaviour that depends on the platform is the same
    // on every machine.
    environment.operatingSystem = juce::SystemStats::Linux;
    if (withPictures)
        environment.resources = [] (const char* name, int& size) { return PictureShelf::find (name, size); };
    else
        environment.resources = [] (const char*, int& size) -> const char*
        {
            size = 0;
            return nullptr;
        };
    return environment;
}

juce::String shippedDescription()
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("Velmora_xml", size);
    // A negative size is clamped to 0 before it becomes a `size_t`. Text that cannot be read gives
    // an empty string.
    const auto text = UiDocument::textFromBytes (data, (size_t) std::max (0, size));
    return text.value_or (juce::String());
}

void PrintTo (const Report& report, std::ostream* os)
{
    *os << "(" << report.code << ", " << report.id << ", " << report.value << ")";
}

BuiltWindow::BuiltWindow (const juce::String& description, UiEnvironment environment)
    : ui (std::make_unique<PluginUI> (std::move (environment)))
{
    // Records every report in arrival order, which is the order the tests compare against.
    ui->onValueChanged = [this] (const juce::String& code, const juce::String& id, double value) {
        reports.push_back ({code, id, value});
    };
    // As the editor does: visible first, so that the description's size reaches the tabs.
    ui->setVisible (true);
    // Loading also builds the controls, so any report made while building shows up in `reports` at
    // once.
    ui->loadFromXml (description);
}

juce::Component& BuiltWindow::panel (const juce::String& name)
{
    auto* found = ui->findPanel (name);
    if (found == nullptr)
        throw std::runtime_error (("no panel " + name).toStdString());
    return *found;
}

juce::Component& BuiltWindow::control (const juce::String& panelName, const juce::String& id)
{
    auto* found = ui->findControl (id, &panel (panelName), 0);
    if (found == nullptr)
        throw std::runtime_error (("no control " + id).toStdString());
    return *found;
}

juce::String onePanel (const juce::String& parameters)
{
    // The product code "TEST" is the code every expected report in the tests carries, and "P" is
    // the panel name they look up.
    return R"(<Product Name="Test" Code="TEST" Width="400" Height="300"><MainWindow>)"
           R"(<Panel ID="panel_p" Name="P" Color="0xFF101010">)" +
           parameters + "</Panel></MainWindow></Product>";
}

int countInk (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                ++count;
    return count;
}

juce::Image paintPanel (PluginUI& ui, const juce::String& panelName, float scale)
{
    // Returns a null image if the name is not a tab or has no panel.
    const auto index = ui.tabs->getTabNames().indexOf (panelName);
    auto* panel = ui.findPanel (panelName);
    if (index < 0 || panel == nullptr)
        return {};

    // Scales both sides and rounds, so a 400 by 300 window at scale 1.5 gives a 600 by 450 image.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) ui.getWidth() * scale),
                       juce::roundToInt ((float) ui.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    // Paints the tab's background colour first, so the panel's transparent parts show what the
    // window would show.
    g.fillAll (ui.tabs->getTabBackgroundColour (index));
    panel->paintEntireComponent (g, true);
    return image;
}

void keepArtefact (const juce::Image& image, const juce::String& name)
{
    const juce::File folder (VELMORA_TEST_ARTEFACTS_DIR);
    if (!folder.createDirectory())
        return;

    const auto target = folder.getChildFile (name + ".png");
    // The image is written to a temporary file and then moved over the target, so a half-written
    // file never takes its place.
    juce::TemporaryFile temporary (target);
    {
        // The stream is closed at the end of this block, before the temporary file replaces the
        // target. Any failure returns without writing anything.
        juce::FileOutputStream stream (temporary.getFile());
        if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream (image, stream))
            return;
    }
    temporary.overwriteTargetFileWithTemporary();
}
} // namespace editortest
