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
} // namespace artwork
