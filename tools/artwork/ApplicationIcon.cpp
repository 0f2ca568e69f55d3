// The program's icon in the desktop's menus and task bar: the instrument seen from above,
// its strings crossed by a pickup over a short run of keys, on the black lacquer of its
// top. It is drawn for each size a desktop asks for rather than scaled from one picture:
// the small sizes keep fewer strings and keys so that every line stays a whole pixel or
// more apart.
#include "Artwork.h"
#include "Palette.h"

namespace artwork
{
namespace
{
// Whole pixels at this size: lines that fall between pixels turn to grey smears when small.
float snap (float value)
{
    return std::round (value);
}
} // namespace

juce::Image paintApplicationIcon (int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);

    const auto s = (float) size;
    const bool small = size < 32;
    const auto margin = small ? 0.0f : snap (s * 0.04f);
    const auto body = juce::Rectangle<float> (margin, margin, s - 2.0f * margin, s - 2.0f * margin);
    const auto corner = s * (small ? 0.12f : 0.16f);

    // The top: lacquer, lighter toward the player, with an olive rim.
    g.setGradientFill (juce::ColourGradient (palette::lacquer, 0.0f, body.getY(), palette::oliveDeep, 0.0f,
                                             body.getBottom(), false));
    g.fillRoundedRectangle (body, corner);
    g.setColour (palette::olive);
    g.drawRoundedRectangle (body.reduced (0.5f), corner, juce::jmax (1.0f, snap (s * 0.02f)));

    const auto inner = body.reduced (snap (s * (small ? 0.14f : 0.12f)));
    const auto keysTop = snap (inner.getY() + inner.getHeight() * 0.56f);

    // The strings run across the top half.
    const int strings = small ? 3 : 5;
    const auto stringWidth = juce::jmax (1.0f, snap (s * 0.025f));
    const auto stringArea = inner.withBottom (keysTop - snap (s * 0.08f));
    g.setColour (palette::steel);
    for (int string = 0; string < strings; ++string)
    {
        const auto y =
            snap (stringArea.getY() + stringArea.getHeight() * (float) string / (float) (strings - 1));
        g.fillRect (stringArea.getX(), y, stringArea.getWidth(), stringWidth);
    }

    // The pickup lies across them, lit amber as the window's lamps are.
    const auto pickupWidth = juce::jmax (2.0f, snap (s * 0.1f));
    const auto pickup =
        juce::Rectangle<float> (snap (inner.getX() + inner.getWidth() * 0.62f), stringArea.getY() - 1.0f,
                                pickupWidth, stringArea.getHeight() + stringWidth + 2.0f);
    g.setColour (palette::amber);
    g.fillRoundedRectangle (pickup, small ? 0.0f : pickupWidth * 0.25f);

    // The keys: ivory, a gap of lacquer between them, black keys over their joins.
    const int whiteKeys = small ? 3 : 5;
    const auto gap = juce::jmax (1.0f, snap (s * 0.015f));
    const auto keys = inner.withTop (keysTop);
    const auto keyWidth = (keys.getWidth() + gap) / (float) whiteKeys;
    g.setColour (palette::ivory);
    for (int key = 0; key < whiteKeys; ++key)
    {
        const auto x = snap (keys.getX() + keyWidth * (float) key);
        const auto right = snap (keys.getX() + keyWidth * (float) (key + 1) - gap);
        g.fillRect (juce::Rectangle<float> (x, keys.getY(), right - x, keys.getHeight()));
    }

    g.setColour (palette::recess);
    const auto blackWidth = juce::jmax (1.0f, snap (keyWidth * 0.5f));
    for (int join = 1; join < whiteKeys; ++join)
    {
        if (!small && join == 3)
            continue; // no black key between E and F
        const auto centre = keys.getX() + keyWidth * (float) join - gap * 0.5f;
        g.fillRect (juce::Rectangle<float> (snap (centre - blackWidth * 0.5f), keys.getY(), blackWidth,
                                            snap (keys.getHeight() * 0.58f)));
    }

    return image;
}

namespace
{
void writeLittleEndian (juce::MemoryOutputStream& out, unsigned value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.writeByte ((char) ((value >> (8 * i)) & 0xFF));
}

// A bitmap as an icon holds it: the header, with the height of colour and mask together;
// straight (not premultiplied) blue, green, red, alpha rows from the bottom up; then the
// one-bit mask, set where the icon is fully transparent, rows padded to four bytes.
juce::MemoryBlock iconBitmap (const juce::Image& image)
{
    const auto size = image.getWidth();
    const auto maskRowBytes = ((size + 31) / 32) * 4;
    juce::MemoryOutputStream out;
    writeLittleEndian (out, 40, 4);
    writeLittleEndian (out, (unsigned) size, 4);
    writeLittleEndian (out, (unsigned) size * 2, 4);
    writeLittleEndian (out, 1, 2);  // planes
    writeLittleEndian (out, 32, 2); // bits per pixel
    writeLittleEndian (out, 0, 4);  // no compression
    writeLittleEndian (out, (unsigned) (size * size * 4 + maskRowBytes * size), 4);
    for (int i = 0; i < 4; ++i)
        writeLittleEndian (out, 0, 4); // resolution and colour table: none

    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x)
        {
            const auto c = image.getPixelAt (x, y);
            out.writeByte ((char) c.getBlue());
            out.writeByte ((char) c.getGreen());
            out.writeByte ((char) c.getRed());
            out.writeByte ((char) c.getAlpha());
        }

    for (int y = size - 1; y >= 0; --y)
    {
        std::vector<unsigned char> row ((size_t) maskRowBytes, 0);
        for (int x = 0; x < size; ++x)
            if (image.getPixelAt (x, y).getAlpha() == 0)
                row[(size_t) (x / 8)] |= (unsigned char) (0x80 >> (x % 8));
        out.write (row.data(), row.size());
    }
    return out.getMemoryBlock();
}
} // namespace

juce::MemoryBlock encodeWindowsIcon()
{
    std::vector<juce::MemoryBlock> entries;
    for (const auto size : windowsIconSizes)
    {
        const auto image = paintApplicationIcon (size);
        if (size >= 256)
        {
            juce::MemoryOutputStream png;
            juce::PNGImageFormat().writeImageToStream (image, png);
            entries.push_back (png.getMemoryBlock());
        }
        else
        {
            entries.push_back (iconBitmap (image));
        }
    }

    // The directory: a 6-byte header and a 16-byte entry per picture, the pictures after it.
    juce::MemoryOutputStream out;
    writeLittleEndian (out, 0, 2);
    writeLittleEndian (out, 1, 2); // an icon, not a cursor
    writeLittleEndian (out, (unsigned) entries.size(), 2);
    auto offset = 6 + 16 * (unsigned) entries.size();
    for (size_t i = 0; i < entries.size(); ++i)
    {
        const auto size = (unsigned) windowsIconSizes[i];
        writeLittleEndian (out, size >= 256 ? 0 : size, 1); // 0 means 256
        writeLittleEndian (out, size >= 256 ? 0 : size, 1);
        writeLittleEndian (out, 0, 1); // no palette
        writeLittleEndian (out, 0, 1);
        writeLittleEndian (out, 1, 2);  // planes
        writeLittleEndian (out, 32, 2); // bits per pixel
        writeLittleEndian (out, (unsigned) entries[i].getSize(), 4);
        writeLittleEndian (out, offset, 4);
        offset += (unsigned) entries[i].getSize();
    }
    for (const auto& entry : entries)
        out.write (entry.getData(), entry.getSize());
    return out.getMemoryBlock();
}
} // namespace artwork
