// Checks that the instrument's window shows a page, from a screenshot of the X display
// that Wine draws into, and keeps the window's part of it as a PNG file:
//   velmora-window-check <screen.xwd> <window x> <window y> <width> <height> <out.png>
//                        [<page> [<earlier.png>]]
// Every picture built into the instrument must decode here, with the image libraries of
// this build, and the page (the main panel when none is named) must be on screen:
//   main             the main panel's background picture, pixel for pixel, over most of
//                    its area (the controls cover the rest)
//   settings         where the two pages' background pictures differ, mostly the settings
//                    page's, hardly any of the main panel's
//   device-settings  the device panel: its own colour over most of the surface, its
//                    boxes' colour over some of it, the main panel's picture gone
//   manual           the manual page's colour over most of the surface, the main panel's
//                    picture gone
//   about            the about screen's fractal: many colours, neither page's picture
//   program-stepped  the main panel, with the program selector showing something else
//                    than in <earlier.png> (a surface this program wrote earlier)
// Exit status 0 when all of it holds; what was measured is printed either way.
#include "EmbeddedResources.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstdlib>
#include <set>

namespace
{
constexpr int designWidth = 1024;
constexpr int designHeight = 512;

// The colours the UI description gives the pages without a background picture, and where
// it puts the program selector.
const juce::Colour deviceSettingsColour (0xFF000000);
const juce::Colour deviceBoxesColour (0xFF323230);
const juce::Colour manualColour (0xFF202020);
const juce::Rectangle<int> programSelector{392, 20, 240, 32};

// Below this share of the pixels that tell the two page backgrounds apart, a page's
// background counts as gone.
constexpr double goneShare = 0.1;
// A page painted in its own colour shows it over at least this share of the surface; the
// device panel's boxes cover a few hundredths of it.
constexpr double colouredShare = 0.5;
constexpr double boxesShare = 0.03;
// The fractal's colours, counted in steps of 16 per channel.
constexpr int fractalColours = 64;

// Of the background's pixels, the share that must be on screen unchanged.
constexpr double requiredShare = 0.5;

// Differences per channel that still count as the same pixel.
constexpr int tolerance = 8;

unsigned readBigEndian (const juce::MemoryBlock& data, size_t offset)
{
    const auto* bytes = static_cast<const juce::uint8*> (data.getData()) + offset;
    return ((unsigned) bytes[0] << 24) | ((unsigned) bytes[1] << 16) | ((unsigned) bytes[2] << 8) | bytes[3];
}

// The area of an X window dump (xwd's format: a big-endian header, a colour map, then
// rows of 24- or 32-bit true-colour pixels); an invalid image when the dump is not one.
juce::Image readWindowDump (const juce::File& file, juce::Rectangle<int> area)
{
    juce::MemoryBlock data;
    if (!file.loadFileAsData (data) || data.getSize() < 100)
        return {};

    const auto headerSize = readBigEndian (data, 0);
    const auto width = (int) readBigEndian (data, 16);
    const auto height = (int) readBigEndian (data, 20);
    const auto leastSignificantFirst = readBigEndian (data, 28) == 0;
    const auto bitsPerPixel = readBigEndian (data, 44);
    const auto bytesPerLine = readBigEndian (data, 48);
    const auto colours = readBigEndian (data, 76);
    const size_t pixelsStart = (size_t) headerSize + (size_t) colours * 12;
    const auto bytesPerPixel = bitsPerPixel / 8;

    if ((bytesPerPixel != 3 && bytesPerPixel != 4) || !juce::Rectangle<int> (width, height).contains (area) ||
        pixelsStart + (size_t) bytesPerLine * (size_t) height > data.getSize())
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
    const auto* pixels = static_cast<const juce::uint8*> (data.getData()) + pixelsStart;

    for (int y = 0; y < area.getHeight(); ++y)
    {
        for (int x = 0; x < area.getWidth(); ++x)
        {
            const auto* p = pixels + (size_t) (area.getY() + y) * bytesPerLine +
                            (size_t) (area.getX() + x) * bytesPerPixel;
            const auto first = leastSignificantFirst ? 0 : (int) bytesPerPixel - 3;
            const auto r = leastSignificantFirst ? p[first + 2] : p[first];
            const auto b = leastSignificantFirst ? p[first] : p[first + 2];
            image.setPixelAt (x, y, juce::Colour (r, p[first + 1], b));
        }
    }
    return image;
}

bool samePixel (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance;
}

juce::Image decodeResource (const char* name)
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource (name, size);
    return data != nullptr ? juce::ImageFileFormat::loadFrom (data, (size_t) size) : juce::Image();
}

// Every built-in picture, decoded; false (and the names said) when one does not decode.
bool everyPictureDecodes()
{
    auto all = true;
    auto count = 0;
    for (int i = 0; i < EmbeddedResources::getNumResources(); ++i)
    {
        const juce::String name (EmbeddedResources::getResourceName (i));
        if (!name.endsWith ("_png") && !name.endsWith ("_jpg"))
            continue;

        ++count;
        if (!decodeResource (name.toRawUTF8()).isValid())
        {
            std::printf ("picture %s does not decode\n", name.toRawUTF8());
            all = false;
        }
    }
    std::printf ("%d built-in pictures decoded\n", count);
    return all && count > 0;
}
// Below the title bar a window shows its design surface, centred between the borders.
juce::Image surfaceOf (const juce::Image& window)
{
    if (!window.isValid() || window.getWidth() < designWidth || window.getHeight() < designHeight)
        return {};
    const auto border = (window.getWidth() - designWidth) / 2;
    return window
        .getClippedImage ({border, window.getHeight() - designHeight - border, designWidth, designHeight})
        .createCopy();
}

// The share of the surface's pixels that `expected` says (one colour, or a picture).
template<typename Expected>
double shareLike (const juce::Image& surface, juce::Rectangle<int> area, Expected&& expected)
{
    long long same = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (samePixel (surface.getPixelAt (x, y), expected (x, y)))
                ++same;
    return (double) same / ((double) area.getWidth() * area.getHeight());
}

double pictureShare (const juce::Image& surface, const juce::Image& picture)
{
    if (!picture.isValid())
        return 0.0;
    return shareLike (surface, {designWidth, designHeight},
                      [&] (int x, int y) { return picture.getPixelAt (x, y); });
}

// Of the pixels where the two page backgrounds differ, the share that shows `picture`:
// the pictures have much in common (the frame, the screws), which tells neither apart.
double distinguishingShare (const juce::Image& surface, const juce::Image& picture, const juce::Image& other)
{
    if (!picture.isValid() || !other.isValid())
        return 0.0;
    long long distinguishing = 0, same = 0;
    for (int y = 0; y < designHeight; ++y)
        for (int x = 0; x < designWidth; ++x)
        {
            const auto expected = picture.getPixelAt (x, y);
            if (samePixel (expected, other.getPixelAt (x, y)))
                continue;
            ++distinguishing;
            if (samePixel (surface.getPixelAt (x, y), expected))
                ++same;
        }
    return distinguishing > 0 ? (double) same / (double) distinguishing : 0.0;
}

double colourShare (const juce::Image& surface, juce::Colour colour)
{
    return shareLike (surface, {designWidth, designHeight}, [&] (int, int) { return colour; });
}

int distinctColours (const juce::Image& surface)
{
    std::set<int> seen;
    for (int y = 0; y < designHeight; y += 2)
        for (int x = 0; x < designWidth; x += 2)
        {
            const auto c = surface.getPixelAt (x, y);
            seen.insert ((c.getRed() >> 4) << 8 | (c.getGreen() >> 4) << 4 | (c.getBlue() >> 4));
        }
    return (int) seen.size();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 7 || argc > 9)
    {
        std::fprintf (stderr, "usage: velmora-window-check <screen.xwd> <x> <y> <width> <height> <out.png> "
                              "[<page> [<earlier.png>]]\n");
        return 2;
    }
    const juce::String page (argc > 7 ? argv[7] : "main");

    const juce::Rectangle<int> window{std::atoi (argv[2]), std::atoi (argv[3]), std::atoi (argv[4]),
                                      std::atoi (argv[5])};
    const auto shot = readWindowDump (juce::File (juce::String::fromUTF8 (argv[1])), window);
    if (!shot.isValid() || shot.getWidth() < designWidth || shot.getHeight() < designHeight)
    {
        std::fprintf (stderr, "no window of at least %d x %d in %s\n", designWidth, designHeight, argv[1]);
        return 2;
    }

    const auto surface = surfaceOf (shot);

    const juce::File picture (juce::String::fromUTF8 (argv[6]));
    (void) picture.getParentDirectory().createDirectory();
    (void) picture.deleteFile();
    {
        juce::FileOutputStream out (picture);
        if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream (shot, out))
            std::fprintf (stderr, "cannot write %s\n", argv[6]);
    }

    const auto decoded = everyPictureDecodes();

    const auto backgroundPicture = decodeResource ("background_png");
    const auto settingsPicture = decodeResource ("settings_bkg_png");
    const auto background = pictureShare (surface, backgroundPicture);
    const auto mainPage = distinguishingShare (surface, backgroundPicture, settingsPicture);
    const auto settingsPage = distinguishingShare (surface, settingsPicture, backgroundPicture);
    const auto deviceSettings = colourShare (surface, deviceSettingsColour);
    const auto deviceBoxes = colourShare (surface, deviceBoxesColour);
    const auto manual = colourShare (surface, manualColour);
    const auto colours = distinctColours (surface);
    std::printf (
        "%s? on screen unchanged: background picture %.1f %%; where the page backgrounds differ, "
        "main %.1f %%, settings %.1f %%; device panel's colours %.1f %% and %.1f %%, manual's colour "
        "%.1f %%; %d colours\n",
        page.toRawUTF8(), 100.0 * background, 100.0 * mainPage, 100.0 * settingsPage, 100.0 * deviceSettings,
        100.0 * deviceBoxes, 100.0 * manual, colours);

    const auto neitherPicture = mainPage < goneShare && settingsPage < goneShare;
    auto shown = false;
    if (page == "main")
    {
        shown = background >= requiredShare;
    }
    else if (page == "settings")
    {
        shown = settingsPage >= requiredShare && mainPage < goneShare;
    }
    else if (page == "device-settings")
    {
        shown = deviceSettings >= colouredShare && deviceBoxes >= boxesShare && background < requiredShare;
    }
    else if (page == "manual")
    {
        shown = manual >= colouredShare && mainPage < goneShare;
    }
    else if (page == "about")
    {
        shown = neitherPicture && colours >= fractalColours;
    }
    else if (page == "program-stepped")
    {
        const auto earlier =
            argc > 8
                ? surfaceOf (juce::ImageFileFormat::loadFrom (juce::File (juce::String::fromUTF8 (argv[8]))))
                : juce::Image();
        if (!earlier.isValid())
        {
            std::fprintf (stderr, "no earlier window of at least %d x %d to compare with\n", designWidth,
                          designHeight);
            return 2;
        }
        const auto unchanged =
            shareLike (surface, programSelector, [&] (int x, int y) { return earlier.getPixelAt (x, y); });
        std::printf ("program selector: %.1f %% of its pixels as before\n", 100.0 * unchanged);
        // The name's letters cover only part of the selector; any of them changing counts.
        shown = background >= requiredShare && unchanged < 0.99;
    }
    else
    {
        std::fprintf (stderr, "unknown page %s\n", page.toRawUTF8());
        return 2;
    }

    return decoded && shown ? 0 : 1;
}
