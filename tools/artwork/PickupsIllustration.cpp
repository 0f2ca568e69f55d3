// The manual's picture of what sounds: strings struck by tangents, damped by felt at one
// end and sensed by two pickups near the bridge, each of which can be moved along the
// strings from the settings page.
#include "Artwork.h"
#include "Palette.h"
#include "PanelDetails.h"
#include "StringBed.h"
#include "Texture.h"

namespace artwork
{
namespace
{
// Draws a leader line and a 5-pixel dot on the target, then the label centred on the label point.
// With labelAbove the line starts 8 pixels below the label's centre, otherwise 8 above, so it
// clears the 16-pixel-high text.
void callout (juce::Graphics& g, const Lettering& lettering, const juce::String& text,
              juce::Point<float> target, juce::Point<float> label, bool labelAbove)
{
    g.setColour (palette::cream.withAlpha (0.7f));
    g.drawLine ({label.withY (labelAbove ? label.y + 8.0f : label.y - 8.0f), target}, 1.2f);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (target));

    const auto font = lettering.sansBold (13.0f).withExtraKerningFactor (0.12f);
    // Four pixels of slack around the measured width leave the text room inside its area.
    const float width = font.getStringWidthFloat (text) + 4.0f;
    const auto area = juce::Rectangle<float> (width, 16.0f).withCentre (label);
    paintPrintedText (g, text, font, area, juce::Justification::centred, palette::cream);
}

// Two gold arrows point outward from a 12-pixel gap at centreX, each 32 pixels long. "position" is
// written below them in the same colour, because drawText uses the colour already set.
void positionArrow (juce::Graphics& g, const Lettering& lettering, float centreX, float y)
{
    juce::Path arrow;
    arrow.addArrow ({centreX - 6.0f, y, centreX - 38.0f, y}, 2.0f, 9.0f, 8.0f);
    arrow.addArrow ({centreX + 6.0f, y, centreX + 38.0f, y}, 2.0f, 9.0f, 8.0f);
    g.setColour (palette::gold.withAlpha (0.85f));
    g.fillPath (arrow);

    g.setFont (lettering.sans (12.0f));
    g.drawText ("position", juce::Rectangle<float> (centreX - 50.0f, y + 8.0f, 100.0f, 16.0f),
                juce::Justification::centred, false);
}
} // namespace

juce::Image paintPickupsIllustration (const Lettering& lettering)
{
    // Sized on its own rather than from the page layout.
    constexpr int width = 720, height = 411;
    juce::Image image (juce::Image::RGB, width, height, true);
    paintWoodGrain (image, image.getBounds(), {juce::Colour (0xFF15150Fu), 6.0f, 8.0f, 0x91C7B2E5ull});

    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();
    // A vertical light: faint white at the top, falling to 0.4 black at the bottom.
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.05f), bounds.getCentreX(), 0.0f,
                                juce::Colours::black.withAlpha (0.4f), bounds.getCentreX(),
                                bounds.getBottom(), false);
    g.setGradientFill (light);
    g.fillRect (bounds);

    // The same scale must reach StringBedLayout::forWindow, or the tangents and callouts would
    // miss what paintStringBed drew.
    constexpr float scale = 2.2f;
    constexpr int strings = 11;
    const juce::Rectangle<float> window (30.0f, 84.0f, 660.0f, 232.0f);
    paintStringBed (g, window, strings, scale);
    const auto layout = StringBedLayout::forWindow (window, scale);

    // Tangents: where the keys strike, each string at its own point between the felt
    // and the pickups.
    const float tangentsX = window.getX() + 0.22f * window.getWidth();
    // Tangents step 11 pixels right per string from 22% of the window; with x 30 and width 660 the
    // first is at 175.2 and the eleventh at 285.2.
    for (int i = 0; i < strings; ++i)
    {
        const float y = layout.stringY (window, strings, i);
        const float x = tangentsX + 11.0f * (float) i;
        // A dark copy 1.5 right and 2 down gives each tangent its shadow.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRoundedRectangle (juce::Rectangle<float> (6.0f, 13.0f).withCentre ({x + 1.5f, y + 2.0f}), 1.5f);
        g.setColour (palette::gold.darker (0.2f));
        g.fillRoundedRectangle (juce::Rectangle<float> (6.0f, 13.0f).withCentre ({x, y}), 1.5f);
    }

    const float top = window.getY();
    const float bottom = window.getBottom();
    // Each callout target is the middle of its part: its left edge plus half its width.
    const float neckCentre = layout.neckPickupX + layout.pickupWidth * 0.5f;
    const float bridgeCentre = layout.bridgePickupX + layout.pickupWidth * 0.5f;
    const float feltCentre = layout.feltX + layout.feltWidth * 0.5f;

    // The top labels are staggered between y 40 and 62, and every leader ends 14 pixels inside the
    // window's top.
    callout (g, lettering, "DAMPER FELT", {feltCentre, top + 14.0f}, {feltCentre + 20.0f, 40.0f}, true);
    callout (g, lettering, "TANGENTS", {tangentsX, top + 14.0f}, {tangentsX + 50.0f, 62.0f}, true);
    callout (g, lettering, "NECK PICKUP", {neckCentre, top + 14.0f}, {neckCentre, 40.0f}, true);
    callout (g, lettering, "BRIDGE PICKUP", {bridgeCentre, top + 14.0f}, {bridgeCentre + 20.0f, 62.0f}, true);
    // The bottom labels sit 32 pixels below the window; with labelAbove false their lines start 8
    // pixels above the label's centre.
    callout (g, lettering, "BRIDGE", {layout.bridgeX + 2.0f, bottom - 14.0f},
             {layout.bridgeX + 48.0f, bottom + 32.0f}, false);
    callout (g, lettering, "STRINGS", {window.getX() + 150.0f, bottom - 16.0f},
             {window.getX() + 120.0f, bottom + 32.0f}, false);

    // An arrow sits under each pickup's centre, 26 pixels below the window.
    positionArrow (g, lettering, neckCentre, bottom + 26.0f);
    positionArrow (g, lettering, bridgeCentre, bottom + 26.0f);
    return image;
}
} // namespace artwork
