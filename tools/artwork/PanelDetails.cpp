/*
 * Paints the small panel details onto a caller's Graphics: recessed areas, pinstripes, screw
 * heads, printed text, text outlines and glows. Most of them leave the context's colour, fill or
 * font changed, so a caller sets its own before painting again. paintRecess is the only one that
 * saves and restores state, and only around its clipped shadow.
 */
#include "PanelDetails.h"

namespace artwork
{
void paintRecess (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour fill,
                  float depth)
{
    juce::Path hole;
    hole.addRoundedRectangle (area, cornerSize);

    g.setColour (fill);
    g.fillPath (hole);

    // The shadow is cast by the surface around the hole onto its floor.
    {
        // Clipping to the hole keeps the shadow on its floor and off the surface around it.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (hole);

        // This is a frame 40 pixels wider than the hole with the hole cut out by even-odd winding,
        // so its shadow falls inward onto the floor.
        juce::Path surround;
        surround.addRectangle (area.expanded (40.0f));
        surround.addRoundedRectangle (area, cornerSize);
        surround.setUsingNonZeroWinding (false);

        // Depth sets strength, blur and downward offset: at depth 0.5 they are 0.425 alpha, radius
        // 9 and 2 pixels; at depth 1 they are 0.85, 12 and 3.
        juce::DropShadow (juce::Colours::black.withAlpha (0.85f * depth),
                          juce::roundToInt (6.0f + 6.0f * depth), {0, juce::roundToInt (1.0f + 2.0f * depth)})
            .drawForPath (g, surround);
    }

    // Lower lip: the light from above catches the far edge.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.0f), 0.0f, area.getY(),
                                             juce::Colours::white.withAlpha (0.10f * depth + 0.03f), 0.0f,
                                             area.getBottom(), false));
    // The whole outline is stroked, but the gradient is transparent at the top, so only the lower
    // lip shows the highlight.
    g.strokePath (hole, juce::PathStrokeType (1.0f));
    juce::Path upper;
    upper.addRoundedRectangle (area.reduced (0.5f), cornerSize);
    // The upper inner edge darkens over at most 12 pixels, or over half the height for shallow
    // areas (8 for a height of 16), so the fade never reaches the lower lip.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.6f * depth), 0.0f, area.getY(),
                                             juce::Colours::black.withAlpha (0.0f), 0.0f,
                                             area.getY() + juce::jmin (12.0f, area.getHeight() * 0.5f),
                                             false));
    g.strokePath (upper, juce::PathStrokeType (1.0f));
}

void paintPinstripe (juce::Graphics& g, float y, float x1, float x2, juce::Colour colour, float alpha)
{
    // Fades out at both ends, as an inlay catching the light along its middle.
    juce::ColourGradient line (colour.withAlpha (0.0f), x1, y, colour.withAlpha (0.0f), x2, y, false);
    // Full alpha runs from 8% to 92% of the length; from x 14 to 1010 that is about 94 to 930.
    line.addColour (0.08, colour.withAlpha (alpha));
    line.addColour (0.92, colour.withAlpha (alpha));
    g.setGradientFill (line);
    g.fillRect (juce::Rectangle<float> (x1, y, x2 - x1, 1.0f));

    g.setColour (juce::Colours::black.withAlpha (0.6f * alpha));
    // The dark line is inset 8 pixels at each end, and its alpha follows the stripe's.
    g.fillRect (juce::Rectangle<float> (x1 + 8.0f, y + 1.0f, x2 - x1 - 16.0f, 1.0f));
}

void paintScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle)
{
    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    // Countersunk: a dark ring where the head meets the surface.
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The ring is 1.2 pixels wider than the head and is filled first, so the head covers all of it
    // but its rim.
    g.fillEllipse (head.expanded (1.2f));

    // A radial gradient lit from above left of the centre darkens toward the lower right.
    juce::ColourGradient dome (juce::Colour (0xFF8C8E86u), centre.x - radius * 0.4f, centre.y - radius * 0.6f,
                               juce::Colour (0xFF2A2B27u), centre.x + radius * 0.5f, centre.y + radius, true);
    g.setGradientFill (dome);
    g.fillEllipse (head);

    // The slot reaches 78% of the radius each way along slotAngle; an angle of 0 gives a
    // horizontal slot.
    const auto along = juce::Point<float> (std::cos (slotAngle), std::sin (slotAngle)) * (radius * 0.78f);
    const juce::Line<float> slot (centre - along, centre + along);
    g.setColour (juce::Colours::black.withAlpha (0.85f));
    // The slot is 28% of the radius wide but never under 1.2 pixels; at radius 4.5 it is 1.26.
    g.drawLine (slot, juce::jmax (1.2f, radius * 0.28f));
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.drawLine (slot.withShortenedStart (radius * 0.2f).withShortenedEnd (radius * 0.2f), 0.6f);
}

void paintPrintedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                       juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour)
{
    g.setFont (font);
    // The shadow's alpha scales with the colour's, so faded text gets a fainter shadow.
    g.setColour (juce::Colours::black.withAlpha (0.7f * colour.getFloatAlpha()));
    g.drawText (text, area.translated (0.0f, 1.0f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

juce::Path textPath (const juce::String& text, const juce::Font& font, juce::Point<float> origin)
{
    juce::GlyphArrangement glyphs;
    // origin is where the baseline starts, so with 0,0 the glyphs rise above y 0 and callers
    // translate the path afterwards.
    glyphs.addLineOfText (font, text, origin.x, origin.y);
    juce::Path path;
    glyphs.createPath (path);
    return path;
}

void paintGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius)
{
    // With no offset the blurred copy sits right under the shape, so callers fill the shape after
    // it.
    juce::DropShadow (colour, radius, {}).drawForPath (g, shape);
}
} // namespace artwork
