// The damper fader's cap: a ribbed metal cap with an index line across its middle,
// light against the dark slot so that its position reads from across the room.
#include "Artwork.h"
#include "Palette.h"

namespace artwork
{
juce::Image paintDamperKnob (const Lettering&)
{
    juce::Image image (juce::Image::ARGB, 30, 66, true);
    juce::Graphics g (image);

    const juce::Rectangle<float> cap (1.5f, 1.5f, 27.0f, 63.0f);
    constexpr float corner = 4.0f;

    // Rounded like a cylinder lying across the slot: bright along the upper third.
    juce::ColourGradient metal (juce::Colour (0xFF6F716Au), 0.0f, cap.getY(), juce::Colour (0xFF34352Fu),
                                0.0f, cap.getBottom(), false);
    metal.addColour (0.18, juce::Colour (0xFFD9DBCCu));
    metal.addColour (0.42, juce::Colour (0xFFB4B6A8u));
    metal.addColour (0.58, juce::Colour (0xFF9C9E91u));
    metal.addColour (0.85, juce::Colour (0xFF5C5E55u));
    g.setGradientFill (metal);
    g.fillRoundedRectangle (cap, corner);

    // Ribs for the finger, above and below the index line.
    for (int rib = 0; rib < 12; ++rib)
    {
        const int step = rib < 6 ? rib : rib + 2;
        const float y = cap.getY() + 6.0f + 4.0f * (float) step;
        g.setColour (juce::Colours::black.withAlpha (0.35f));
        g.fillRect (juce::Rectangle<float> (cap.getX() + 3.0f, y, cap.getWidth() - 6.0f, 1.0f));
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.fillRect (juce::Rectangle<float> (cap.getX() + 3.0f, y + 1.0f, cap.getWidth() - 6.0f, 1.0f));
    }

    // The index line sits exactly in the middle, where the scale marks point.
    const float middle = (float) image.getHeight() * 0.5f;
    g.setColour (juce::Colour (0xFF1A1A16u));
    g.fillRect (juce::Rectangle<float> (cap.getX(), middle - 1.5f, cap.getWidth(), 3.0f));
    g.setColour (palette::gold);
    g.fillRect (juce::Rectangle<float> (cap.getX() + 1.0f, middle - 0.5f, cap.getWidth() - 2.0f, 1.0f));

    g.setColour (juce::Colours::black.withAlpha (0.75f));
    g.drawRoundedRectangle (cap, corner, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.3f));
    g.drawRoundedRectangle (cap.reduced (1.0f), corner - 1.0f, 0.8f);
    return image;
}
} // namespace artwork
