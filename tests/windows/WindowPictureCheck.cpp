// Checks that the instrument's window shows its pictures, from a screenshot of the X
// display that Wine draws into, and keeps the window's part of it as a PNG file:
//   velmora-window-check <screen.xwd> <window x> <window y> <width> <height> <out.png>
// The main panel's background picture must be on screen, pixel for pixel, over most of
// its area (the controls cover the rest); and every picture built into the instrument
// must decode here, with the image libraries of this build. Exit status 0 when both hold.
#include "EmbeddedResources.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdio>
#include <cstdlib>

namespace
{
constexpr int designWidth = 1024;
constexpr int designHeight = 512;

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
} // namespace

int main (int argc, char** argv)
{
    if (argc != 7)
    {
        std::fprintf (stderr,
                      "usage: velmora-window-check <screen.xwd> <x> <y> <width> <height> <out.png>\n");
        return 2;
    }

    const juce::Rectangle<int> window{std::atoi (argv[2]), std::atoi (argv[3]), std::atoi (argv[4]),
                                      std::atoi (argv[5])};
    const auto shot = readWindowDump (juce::File (juce::String::fromUTF8 (argv[1])), window);
    if (!shot.isValid() || shot.getWidth() < designWidth || shot.getHeight() < designHeight)
    {
        std::fprintf (stderr, "no window of at least %d x %d in %s\n", designWidth, designHeight, argv[1]);
        return 2;
    }

    const juce::File picture (juce::String::fromUTF8 (argv[6]));
    (void) picture.getParentDirectory().createDirectory();
    (void) picture.deleteFile();
    juce::FileOutputStream out (picture);
    if (!out.openedOk() || !juce::PNGImageFormat().writeImageToStream (shot, out))
        std::fprintf (stderr, "cannot write %s\n", argv[6]);

    const auto decoded = everyPictureDecodes();

    // Below the title bar the window shows its design surface, centred between the borders.
    const auto background = decodeResource ("background_png");
    if (!background.isValid())
        return 1;

    const auto border = (shot.getWidth() - designWidth) / 2;
    const juce::Point<int> origin{border, shot.getHeight() - designHeight - border};
    long long same = 0;
    for (int y = 0; y < designHeight; ++y)
        for (int x = 0; x < designWidth; ++x)
            if (samePixel (shot.getPixelAt (origin.x + x, origin.y + y), background.getPixelAt (x, y)))
                ++same;

    const auto share = (double) same / (designWidth * designHeight);
    std::printf ("background picture: %.1f %% of its pixels on screen unchanged (at least %.0f %% needed)\n",
                 100.0 * share, 100.0 * requiredShare);
    return decoded && share >= requiredShare ? 0 : 1;
}
