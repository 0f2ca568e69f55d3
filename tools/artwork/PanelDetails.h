#pragma once

#include <juce_graphics/juce_graphics.h>

// The small physical details the panels are made of: areas set into the top, slots,
// screws, pinstripes and lettering that sits in the surface. The light always comes
// from above, so upper inner edges are in shadow and lower edges catch a highlight.
namespace artwork
{
/** An area set a little into the surface: a darker fill, a soft shadow under its upper
    edge and a faint highlight along its lower lip. `depth` (0..1) scales the shadow. */
void paintRecess (juce::Graphics& g, juce::Rectangle<float> area, float cornerSize, juce::Colour fill,
                  float depth);

/** A hairline with a dark line under it, as an inlaid strip of metal. */
void paintPinstripe (juce::Graphics& g, float y, float x1, float x2, juce::Colour colour, float alpha);

/** A flat screw head with its slot at `slotAngle` radians. */
void paintScrew (juce::Graphics& g, juce::Point<float> centre, float radius, float slotAngle);

/** Text printed onto the surface: a faint dark shadow one pixel down, then the text. */
void paintPrintedText (juce::Graphics& g, const juce::String& text, const juce::Font& font,
                       juce::Rectangle<float> area, juce::Justification justification, juce::Colour colour);

/** The outline of text laid out along a baseline from `origin`, as a path. */
juce::Path textPath (const juce::String& text, const juce::Font& font, juce::Point<float> origin);

/** A soft glow: a blurred copy of `shape` in `colour`. */
void paintGlow (juce::Graphics& g, const juce::Path& shape, juce::Colour colour, int radius);
} // namespace artwork
