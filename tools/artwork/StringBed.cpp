/*
 * Paints a view along an instrument's strings into a window rectangle. StringBedLayout::forWindow
 * turns the window and scale into x positions for the pins, felt, pickups and bridge, plus the
 * first string's y. stringY spreads the strings evenly between equal top and bottom margins.
 * paintStringBed works out the layout once and paints from back to front, so each layer covers the
 * ones before it: floor, pickups, bridge, strings with their pins, then the felt. Everything after
 * the recess is clipped to the window.
 */
#include "StringBed.h"

#include "Palette.h"
#include "PanelDetails.h"

namespace artwork
{
// Part sizes grow with scale, while positions along the strings are fractions of the width. For a
// window at x 0, 400 wide, at scale 1: pins at 14, felt at 26, neck pickup at 240, bridge pickup
// at 308, bridge at 366.
StringBedLayout StringBedLayout::forWindow (juce::Rectangle<float> window, float scale)
{
    // In proportion to the window, so that any window shows the whole layout; the
    // pickups sit in the last third, nearer the bridge, as on the instrument.
    const float x = window.getX(), w = window.getWidth();
    StringBedLayout layout{};
    layout.pinsX = x + 14.0f * scale;
    layout.feltX = x + 0.065f * w;
    layout.feltWidth = 14.0f * scale;
    layout.pickupWidth = 22.0f * scale;
    layout.neckPickupX = x + 0.6f * w;
    layout.bridgePickupX = x + 0.77f * w;
    layout.bridgeX = window.getRight() - 34.0f * scale;
    layout.firstStringY = window.getY() + 5.0f * scale;
    return layout;
}

// The margin is read back from firstStringY, so the layout must come from forWindow on the same
// window. Example: a window at y 0, 60 high, scale 1, six strings gives margin 5 and gap 50 / 5 =
// 10, so the strings sit at 5, 15, 25, 35, 45 and 55. With one string, jmax stops a division by
// zero and places that string at firstStringY.
float StringBedLayout::stringY (juce::Rectangle<float> window, int strings, int index) const
{
    const float margin = firstStringY - window.getY();
    const float gap = (window.getHeight() - 2.0f * margin) / (float) juce::jmax (1, strings - 1);
    return firstStringY + gap * (float) index;
}

void paintStringBed (juce::Graphics& g, juce::Rectangle<float> window, int strings, float scale)
{
    // This is drawn before the clip below, so it is not held inside the reduced window.
    paintRecess (g, window, 4.0f * scale, juce::Colour (0xFF10110Eu), 1.0f);

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (window.reduced (1.5f).toNearestInt());

    const auto layout = StringBedLayout::forWindow (window, scale);
    const auto stringY = [&] (int i) { return layout.stringY (window, strings, i); };
    // Lower strings are thicker: wound bass strings at the top, plain trebles below.
    const auto thickness = [&] (int i)
    { return scale * (2.1f - 1.1f * (float) i / (float) juce::jmax (1, strings - 1)); };

    const float pinsX = layout.pinsX;
    const float feltX = layout.feltX;
    const float bridgeX = layout.bridgeX;
    const float neckPickupX = layout.neckPickupX;
    const float bridgePickupX = layout.bridgePickupX;
    const float pickupWidth = layout.pickupWidth;

    // The floor under the strings, darker at both ends.
    juce::ColourGradient floor (juce::Colours::black.withAlpha (0.6f), window.getX(), 0.0f,
                                juce::Colours::black.withAlpha (0.6f), window.getRight(), 0.0f, false);
    // The stops at 10% and 90% leave the middle of the floor clear and shade only its ends.
    floor.addColour (0.1, juce::Colours::transparentBlack);
    floor.addColour (0.9, juce::Colours::transparentBlack);
    g.setGradientFill (floor);
    g.fillRect (window);

    // Pickups: long dark bodies under the strings, a pole piece beneath each string.
    for (const float x : {neckPickupX, bridgePickupX})
    {
        const juce::Rectangle<float> body (x, window.getY() + 2.0f * scale, pickupWidth,
                                           window.getHeight() - 4.0f * scale);
        juce::DropShadow (juce::Colours::black.withAlpha (0.9f), juce::roundToInt (5.0f * scale),
                          {juce::roundToInt (2.0f * scale), 0})
            .drawForRectangle (g, body.toNearestInt());
        juce::ColourGradient side (juce::Colour (0xFF2C2D27u), body.getX(), 0.0f, juce::Colour (0xFF0C0C0Au),
                                   body.getRight(), 0.0f, false);
        g.setGradientFill (side);
        g.fillRoundedRectangle (body, 2.5f * scale);
        g.setColour (palette::gold.withAlpha (0.45f));
        g.drawRoundedRectangle (body.reduced (0.5f), 2.5f * scale, 0.8f);

        for (int i = 0; i < strings; ++i)
        {
            // There is one pole per string, centred on that string's line. Its shadow is the same
            // ellipse 0.8 * scale lower, painted first.
            const auto pole = juce::Rectangle<float> (7.0f * scale, 4.6f * scale)
                                  .withCentre ({body.getCentreX(), stringY (i)});
            g.setColour (juce::Colours::black.withAlpha (0.6f));
            g.fillEllipse (pole.translated (0.0f, 0.8f * scale));
            g.setColour (palette::gold.withAlpha (0.8f));
            g.fillEllipse (pole);
        }
    }

    // The bridge: a brass bar the strings rest on.
    {
        const juce::Rectangle<float> bridge (bridgeX, window.getY(), 5.0f * scale, window.getHeight());
        juce::ColourGradient brass (palette::gold.darker (0.2f), bridge.getX(), 0.0f,
                                    palette::gold.darker (1.4f), bridge.getRight(), 0.0f, false);
        g.setGradientFill (brass);
        g.fillRect (bridge);
    }

    // Strings, each with its shadow on the floor and a glint along its length.
    for (int i = 0; i < strings; ++i)
    {
        const float y = stringY (i);
        // Thickness runs from 2.1 * scale on the first string down to 1.0 * scale on the last.
        // With one string it stays at 2.1 * scale.
        const float t = thickness (i);

        g.setColour (juce::Colours::black.withAlpha (0.55f));
        // The shadow sits 1.5 * scale below the string and is painted first, so the string lies
        // over it.
        g.fillRect (juce::Rectangle<float> (pinsX, y + 1.5f * scale, bridgeX - pinsX, t));

        juce::ColourGradient wire (palette::steel.darker (0.9f), pinsX, 0.0f, palette::steel.darker (0.7f),
                                   bridgeX, 0.0f, false);
        // The highlight stop cycles through 0.35, 0.39 and 0.43 with i % 3, so neighbouring glints
        // don't line up.
        wire.addColour (0.35 + 0.04 * (double) (i % 3), palette::steel);
        wire.addColour (0.7, palette::steel.darker (0.5f));
        g.setGradientFill (wire);
        // The string runs 6 * scale past bridgeX, across the 5 * scale bridge, so it shows on top
        // of the bar.
        g.fillRect (juce::Rectangle<float> (pinsX, y - t * 0.5f, bridgeX + 6.0f * scale - pinsX, t));

        // This is integer division: six strings wind the first two, and fewer than three wind
        // none.
        if (i < strings / 3)
        {
            // Wound strings: a fine winding shows as faint ticks.
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            // The start offset and the 0.7 tick width stay unscaled; only the spacing grows with
            // scale.
            for (float x = pinsX + 2.0f; x < bridgeX; x += 2.0f * scale)
                g.fillRect (juce::Rectangle<float> (x, y - t * 0.5f, 0.7f, t));
        }

        // Tuning pin.
        g.setColour (juce::Colours::black.withAlpha (0.7f));
        g.fillEllipse (
            juce::Rectangle<float> (5.0f * scale, 5.0f * scale).withCentre ({pinsX, y + 0.8f * scale}));
        g.setColour (palette::steel.darker (0.2f));
        g.fillEllipse (juce::Rectangle<float> (4.0f * scale, 4.0f * scale).withCentre ({pinsX, y}));
    }

    // The damper: a strip of felt lying across the strings.
    {
        // The felt is painted last, so it and its shadow cover the strings and pins beneath it.
        const juce::Rectangle<float> felt (feltX, window.getY(), layout.feltWidth, window.getHeight());
        juce::DropShadow (juce::Colours::black.withAlpha (0.8f), juce::roundToInt (4.0f * scale),
                          {juce::roundToInt (2.0f * scale), 0})
            .drawForRectangle (g, felt.toNearestInt());
        juce::ColourGradient wool (juce::Colour (0xFF6B4A38u), felt.getX(), 0.0f, juce::Colour (0xFF3B271Du),
                                   felt.getRight(), 0.0f, false);
        g.setGradientFill (wool);
        g.fillRect (felt);
    }
}
} // namespace artwork
