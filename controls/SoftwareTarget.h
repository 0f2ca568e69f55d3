#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

// The pixels a Graphics draws into, where they may be written directly: the software
// renderer's current image (the window's own, or a transparency layer of a fading
// component), its clip as rectangles and the image pixel under the drawing's origin, for a
// context that only moves and scales by a whole factor and draws opaque. Writing there
// spares the copy of a finished picture that drawImage would make. message thread
struct SoftwareTarget
{
    juce::Image image;             // RGB or ARGB
    juce::RectangleList<int> clip; // in the image's pixels
    juce::Point<int> origin;       // in the image's pixels
    int scale = 1;                 // image pixels per unit of the drawing

    // Nothing for any other renderer, transform or clip shape.
    static std::optional<SoftwareTarget> of (juce::Graphics& g);

    // The same for a context that scales by any factor (without turning or mirroring) and
    // draws opaque, with `transform`: `drawing` (from the drawing's own coordinates)
    // followed by the context's own, composed as the renderer composes them for an image
    // drawn with `drawing`. `scale` is unused. Nothing for any other renderer or clip shape.
    static std::optional<SoftwareTarget> scaledOf (juce::Graphics& g, const juce::AffineTransform& drawing);
    juce::AffineTransform transform;
};
