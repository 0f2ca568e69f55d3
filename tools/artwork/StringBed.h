#pragma once

#include <juce_graphics/juce_graphics.h>

namespace artwork
{
/** Where the parts of a string bed lie in its window, as x positions. */
struct StringBedLayout
{
    float pinsX, feltX, feltWidth, neckPickupX, bridgePickupX, pickupWidth, bridgeX, firstStringY;

    static StringBedLayout forWindow (juce::Rectangle<float> window, float scale);

    /** The height of string `index` of `strings`, the first at the top. */
    float stringY (juce::Rectangle<float> window, int strings, int index) const;
};

/** A view into the instrument along its strings, as through a window in the top:
    `strings` strings running left to right, tuning pins on the left, the damper's felt
    across them, the neck and bridge pickups under them and the bridge on the right.
    `scale` sizes the parts (1 for the page's narrow window, larger for pictures). */
void paintStringBed (juce::Graphics& g, juce::Rectangle<float> window, int strings, float scale);
} // namespace artwork
