// The standalone program's splash screen: the name on the lacquered top, a wide window
// onto the strings and pickups below it, and the maker's mark.
#include "Artwork.h"
#include "COrvLogoSymbol.h"
#include "Palette.h"
#include "ProductInfo.h"
#include "PanelDetails.h"
#include "StringBed.h"
#include "Texture.h"

namespace artwork
{
namespace
{
// Builds the symbol from its stored path data and scales it to fit area with its proportions kept.
juce::Path makerSymbol (juce::Rectangle<float> area)
{
    juce::Path symbol;
    symbol.loadPathFromData (COrvLogoSymbol::pathData, sizeof (COrvLogoSymbol::pathData));
    symbol.applyTransform (symbol.getTransformToScaleToFit (area, true));
    return symbol;
}
} // namespace

juce::Image paintSplashScreen (const Lettering& lettering)
{
    // Sized on its own rather than from the page layout.
    constexpr int width = 674, height = 348;
    juce::Image image (juce::Image::RGB, width, height, true);
    paintWoodGrain (image, image.getBounds(), {palette::lacquer, 7.0f, 7.5f, 0x5B1A5C0Dull});

    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();

    // A radial light centred at the top middle, 40 pixels down, whose radius reaches the bottom
    // left corner, where it is 0.5 black.
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.08f), bounds.getCentreX(), 40.0f,
                                juce::Colours::black.withAlpha (0.5f), 0.0f, bounds.getBottom(), true);
    g.setGradientFill (light);
    g.fillRect (bounds);

    // A double gold rule round the edge.
    g.setColour (palette::gold.withAlpha (0.55f));
    // The outer rule is 7 pixels in and brighter; the inner one is 3 pixels further in and
    // fainter.
    g.drawRect (bounds.reduced (7.0f), 1.0f);
    g.setColour (palette::gold.withAlpha (0.25f));
    g.drawRect (bounds.reduced (10.0f), 1.0f);

    // The name.
    auto name = textPath (ProductInfo::name, lettering.serifBold (92.0f).withExtraKerningFactor (0.01f),
                          {0.0f, 0.0f});
    // The shear is applied before measuring, so the centring below uses the slanted bounds.
    name.applyTransform (juce::AffineTransform::shear (-0.16f, 0.0f));
    const auto nameBounds = name.getBounds();
    // This centres the name across the image and puts its vertical centre at y 112.
    name.applyTransform (juce::AffineTransform::translation (bounds.getCentreX() - nameBounds.getCentreX(),
                                                             112.0f - nameBounds.getCentreY()));
    // Order matters: the shadow 3 pixels down, then the gold glow, then the face on top, so
    // neither darkens the lettering.
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    g.fillPath (name, juce::AffineTransform::translation (0.0f, 3.0f));
    paintGlow (g, name, palette::gold.withAlpha (0.16f), 18);
    // The face gradient spans the name's own height, from lighter cream at the top to darker cream
    // at the bottom.
    juce::ColourGradient face (palette::cream.brighter (0.15f), 0.0f, name.getBounds().getY(),
                               palette::cream.darker (0.3f), 0.0f, name.getBounds().getBottom(), false);
    g.setGradientFill (face);
    g.fillPath (name);

    // What it is, between two rules.
    const auto taglineFont = lettering.sansBold (12.0f).withExtraKerningFactor (0.32f);
    const juce::String tagline ("ELECTROMECHANICAL CLAVINET");
    // Measured once, so the same width sizes the text area and the gap between the rules.
    const float taglineWidth = taglineFont.getStringWidthFloat (tagline);
    const float taglineY = 176.0f;
    paintPrintedText (
        g, tagline, taglineFont,
        juce::Rectangle<float> (taglineWidth + 10.0f, 16.0f).withCentre ({bounds.getCentreX(), taglineY}),
        juce::Justification::centred, palette::gold.withAlpha (0.9f));
    // The gap is half the tagline's width plus 18 on each side of centre, so each rule stops 18
    // pixels short of the text.
    const float gap = taglineWidth * 0.5f + 18.0f;
    paintPinstripe (g, taglineY, 60.0f, bounds.getCentreX() - gap, palette::gold, 0.6f);
    paintPinstripe (g, taglineY, bounds.getCentreX() + gap, bounds.getWidth() - 60.0f, palette::gold, 0.6f);

    // The string bed spans the width less 40 pixels on each side, 84 high, with 9 strings at 1.6
    // scale.
    paintStringBed (g, juce::Rectangle<float> (40.0f, 206.0f, bounds.getWidth() - 80.0f, 84.0f), 9, 1.6f);

    // The maker's mark, bottom right.
    const juce::Rectangle<float> symbolArea (bounds.getRight() - 126.0f, 304.0f, 20.0f, 20.0f);
    // The symbol and the maker's name share this colour; the name starts 6 pixels right of the
    // 20-pixel symbol.
    g.setColour (palette::cream.withAlpha (0.6f));
    g.fillPath (makerSymbol (symbolArea));
    g.setFont (lettering.sansBold (11.0f).withExtraKerningFactor (0.35f));
    g.drawText (juce::String (ProductInfo::maker).toUpperCase(),
                juce::Rectangle<float> (symbolArea.getRight() + 6.0f, symbolArea.getY(), 90.0f, 20.0f),
                juce::Justification::centredLeft, false);

    // The left caption is dimmer than the maker's name and shares its row at y 304.
    g.setFont (lettering.sans (11.0f).withExtraKerningFactor (0.08f));
    g.setColour (palette::cream.withAlpha (0.45f));
    g.drawText ("sixty strings, two pickups", juce::Rectangle<float> (40.0f, 304.0f, 300.0f, 20.0f),
                juce::Justification::centredLeft, false);
    return image;
}
} // namespace artwork
