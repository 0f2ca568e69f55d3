#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <limits>

// Small numeric guards shared by the controls. Values reach the controls from the UI
// description, from parameters and from the mouse; none of them may turn a division or
// a float-to-int conversion into undefined behaviour.
namespace ControlMath
{
// (value - minimum) / (maximum - minimum), or 0 for an empty or inverted range.
inline double proportionInRange (double value, double minimum, double maximum)
{
    if (!(maximum > minimum))
        return 0.0;

    const auto p = (value - minimum) / (maximum - minimum);
    return std::isfinite (p) ? p : 0.0;
}

// Conversion toward zero, as a cast does, but defined for every input: non-finite values
// give `fallback` and huge ones saturate at the int range.
inline int truncateToInt (double value, int fallback = 0)
{
    if (std::isnan (value))
        return fallback;

    constexpr auto lowest = (double) std::numeric_limits<int>::min();
    constexpr auto highest = (double) std::numeric_limits<int>::max();
    return (int) juce::jlimit (lowest, highest, value);
}

// A frame count from outside (an absent attribute reads as 0) made usable.
inline int atLeastOneFrame (int numFrames)
{
    return numFrames < 1 ? 1 : numFrames;
}

// Draws frame `frameIndex` of a vertical strip into `destination`, scaling when the sizes
// differ. Only the part of the frame's source rectangle that lies inside the image is
// drawn, so an index past either end of the strip draws nothing.
inline void drawStripFrame (juce::Graphics& g, const juce::Image& strip, int frameIndex, int frameWidth,
                            int frameHeight, juce::Rectangle<int> destination)
{
    if (!strip.isValid() || frameWidth <= 0 || frameHeight <= 0 || destination.isEmpty())
        return;

    const auto frameTop = (juce::int64) frameIndex * frameHeight;
    if (frameTop >= strip.getHeight() || frameTop + frameHeight <= 0)
        return;

    const juce::Rectangle<int> frame (0, (int) frameTop, frameWidth, frameHeight);
    const auto source = frame.getIntersection (strip.getBounds());
    if (source.isEmpty())
        return;

    // Map the visible part of the frame to the matching part of the destination.
    const auto scaleX = (double) destination.getWidth() / frameWidth;
    const auto scaleY = (double) destination.getHeight() / frameHeight;
    const auto destX = destination.getX() + juce::roundToInt ((source.getX() - frame.getX()) * scaleX);
    const auto destY = destination.getY() + juce::roundToInt ((source.getY() - frame.getY()) * scaleY);
    const auto destW = juce::roundToInt (source.getWidth() * scaleX);
    const auto destH = juce::roundToInt (source.getHeight() * scaleY);

    g.drawImage (strip, destX, destY, destW, destH, source.getX(), source.getY(), source.getWidth(),
                 source.getHeight());
}
} // namespace ControlMath
