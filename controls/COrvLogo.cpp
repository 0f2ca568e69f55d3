#include "COrvLogo.h"

#include "COrvLogoSymbol.h"

#include <cmath>

COrvLogo::COrvLogo()
{
    juce::MemoryInputStream data (COrvLogoSymbol::pathData, sizeof (COrvLogoSymbol::pathData), false);
    symbol.loadPathFromStream (data);
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

COrvLogo::~COrvLogo() = default;

juce::Colour COrvLogo::colourForLevel (float level)
{
    return juce::Colour::fromFloatRGBA (juce::jlimit (0.35f, 1.0f, level), 0.35f,
                                        juce::jlimit (0.35f, 0.5f, std::sin (2.0f * level)), 1.0f);
}

void COrvLogo::showLevel (float displayPeak)
{
    // Set, not accumulated: the paint does the turning.
    rotation = displayPeak * 0.05f;
    colour = colourForLevel (displayPeak);
    repaint();
}

juce::Font COrvLogo::letterFont (float logoWidth)
{
    const float side = logoWidth / 3.0f - 4.0f;
    return juce::Font (side / 1.75f, juce::Font::bold);
}

void COrvLogo::mouseUp (const juce::MouseEvent& e)
{
    if (const auto handler = onClick)
        handler (e);
}

void COrvLogo::paint (juce::Graphics& g)
{
    const float w = (float) getWidth();
    const float c = w / 3.0f - 4.0f;

    g.setColour (colour);

    boxes = {juce::Rectangle<float> (2.0f, 2.0f, c, c), juce::Rectangle<float> (c + 6.0f, 2.0f, c, c),
             juce::Rectangle<float> (2.0f * c + 10.0f, 2.0f, c, c)};
    symbolArea = {2.5f * c + 10.0f, 0.5f * c + 2.0f, 0.5f * c - 2.0f, 0.5f * c - 2.0f};

    const float corner = w / 40.0f;
    const float thickness = juce::jmax (w / 200.0f, 1.0f);
    for (const auto& box : boxes)
        g.drawRoundedRectangle (box, corner, thickness);

    g.setFont (letterFont (w));
    const char* letters[] = {"O", "r", "v"};
    for (size_t i = 0; i < boxes.size(); ++i)
        g.drawText (letters[i], boxes[i], juce::Justification::topLeft, true);

    // The path keeps every transform, so each paint turns the symbol further by
    // rotation; the refit works on the turned shape, which lets its size breathe a little.
    if (!symbol.isEmpty() && !symbolArea.isEmpty())
    {
        symbol.applyTransform (
            symbol.getTransformToScaleToFit (symbolArea, true, juce::Justification::centred));
        if (rotation > 0.0f)
            symbol.applyTransform (
                juce::AffineTransform::rotation (rotation, symbolArea.getCentreX(), symbolArea.getCentreY()));
        g.fillPath (symbol);
    }
}
