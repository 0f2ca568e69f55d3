#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// Surface textures from fixed seeds. Every random number comes from SeededRandom, a
// small generator of our own, so the pictures depend on nothing but the seeds written
// in the painters. Textures vary slowly along a row: that keeps them calm behind the
// controls and lets the PNG filters compress them to a fraction of a noisy surface.
namespace artwork
{
/** splitmix64: tiny, fast and the same on every machine. */
class SeededRandom
{
public:
    explicit SeededRandom (std::uint64_t seed) : state (seed) {}

    std::uint64_t next();
    float nextFloat();  // [0, 1)
    float nextSigned(); // [-1, 1)

private:
    std::uint64_t state;
};

/** A smooth random curve: random values at whole-numbered knots, eased in between, and
    repeating after `knots` knots. */
class SmoothNoise
{
public:
    SmoothNoise (std::uint64_t seed, int knots);

    /** The curve at x (in knots), between -1 and 1. */
    float at (float x) const;

private:
    std::vector<float> values;
};

/** Dark wood grain seen through thick black lacquer: horizontal grain lines that wander
    a little, at a contrast of `contrast` levels (of 255) around `base`. */
struct WoodGrain
{
    juce::Colour base;
    float contrast = 6.0f;
    float grainSpacing = 7.0f; // pixels between grain lines, on average
    std::uint64_t seed = 1;
};

void paintWoodGrain (juce::Image& image, juce::Rectangle<int> area, const WoodGrain& wood);

/** Brushed metal: fine horizontal streaks, each row its own, around `base`. */
struct BrushedMetal
{
    juce::Colour base;
    float contrast = 8.0f;
    std::uint64_t seed = 1;
};

void paintBrushedMetal (juce::Image& image, juce::Rectangle<int> area, const BrushedMetal& metal);
} // namespace artwork
