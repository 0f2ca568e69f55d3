#include "WindowScreenshot.h"

#include <cstdlib>
#include <unistd.h>

namespace velmora::test
{
namespace
{
juce::uint32 readWord (const juce::uint8* bytes, int index)
{
    const auto* p = bytes + index * 4;
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}

int shiftOf (juce::uint32 mask)
{
    int shift = 0;
    while (mask != 0 && (mask & 1u) == 0)
    {
        mask >>= 1;
        ++shift;
    }
    return shift;
}
} // namespace

juce::Image readWindowDump (const juce::MemoryBlock& dump)
{
    // The header: 25 big-endian words, then the window's name, then the colour map.
    constexpr int headerWords = 25;
    if (dump.getSize() < headerWords * 4)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (dump.getData());
    const auto headerSize = readWord (bytes, 0);
    const auto format = readWord (bytes, 2);
    const auto width = (int) readWord (bytes, 4);
    const auto height = (int) readWord (bytes, 5);
    const auto byteOrder = readWord (bytes, 7);
    const auto bitsPerPixel = readWord (bytes, 11);
    const auto bytesPerLine = (size_t) readWord (bytes, 12);
    const auto redMask = readWord (bytes, 14);
    const auto greenMask = readWord (bytes, 15);
    const auto blueMask = readWord (bytes, 16);
    const auto colourCount = (size_t) readWord (bytes, 19);

    constexpr juce::uint32 zPixmap = 2;
    if (format != zPixmap || bitsPerPixel != 32 || width <= 0 || height <= 0 || width > 16384 ||
        height > 16384)
        return {};

    const auto pixelsStart = (size_t) headerSize + colourCount * 12;
    if (pixelsStart + bytesPerLine * (size_t) height > dump.getSize() || bytesPerLine < (size_t) width * 4)
        return {};

    juce::Image image (juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < height; ++y)
    {
        const auto* row = bytes + pixelsStart + bytesPerLine * (size_t) y;
        for (int x = 0; x < width; ++x)
        {
            const auto* p = row + x * 4;
            const auto value = byteOrder == 0 ? ((juce::uint32) p[3] << 24) | ((juce::uint32) p[2] << 16) |
                                                    ((juce::uint32) p[1] << 8) | p[0]
                                              : ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) |
                                                    ((juce::uint32) p[2] << 8) | p[3];
            const auto channel = [value] (juce::uint32 mask)
            { return (juce::uint8) ((value & mask) >> shiftOf (mask)); };
            pixels.setPixelColour (x, y,
                                   juce::Colour (channel (redMask), channel (greenMask), channel (blueMask)));
        }
    }

    return image;
}

juce::Image captureWindow (const juce::String& windowId, const juce::String& display)
{
    auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                       .getChildFile ("velmora-xwd-XXXXXX")
                       .getFullPathName()
                       .toStdString();
    const auto descriptor = ::mkstemp (pattern.data());
    if (descriptor < 0)
        return {};
    ::close (descriptor);
    const juce::File dumpFile (pattern);

    juce::ChildProcess xwd;
    juce::Image image;
    juce::StringArray command{juce::String ("xwd"),      "-silent", "-id", windowId, "-out",
                              dumpFile.getFullPathName()};
    if (display.isNotEmpty())
    {
        command.insert (0, "DISPLAY=" + display);
        command.insert (0, "env");
    }
    if (xwd.start (command, juce::ChildProcess::wantStdErr) && xwd.waitForProcessToFinish (30000) &&
        xwd.getExitCode() == 0)
    {
        juce::MemoryBlock dump;
        if (dumpFile.loadFileAsData (dump))
            image = readWindowDump (dump);
    }

    (void) dumpFile.deleteFile();
    return image;
}

bool writePng (const juce::Image& image, const juce::File& target)
{
    if (!image.isValid() || !target.getParentDirectory().createDirectory())
        return false;

    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream stream (temporary.getFile());
        if (!stream.openedOk() || !juce::PNGImageFormat().writeImageToStream (image, stream))
            return false;
    }
    return temporary.overwriteTargetFileWithTemporary();
}
} // namespace velmora::test
