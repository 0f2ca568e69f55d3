#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// The about screen's picture stretched to the screen by a whole factor of 2 or 4 (a screen
// of twice the fractal's size, at one or two physical pixels per point), with the very
// pixels the framework's high-quality drawImage gives, at a fraction of its cost.
//
// That resampling takes each target pixel's centre back to the source in 1/256ths of a
// pixel, half a pixel before it: for a factor f, target column x lies at
// (2x + 1) * 128 / f - 128, between source columns x0 (floor) and x0 + 1, weighted
// 256 - s and s. Inside it averages four pixels, (32768 + sum of weight * value) >> 16 per
// channel; beyond the first or last column or row it averages two along the other
// direction, (128 + ...) >> 8; in a corner it takes the nearest pixel. All of these are one
// sum: a row pass weighted by the column weights (256 and 0 where a column lies outside),
// then a column pass, (32768 + w0 * rowPass0 + w1 * rowPass1) >> 16, exact in integers.
// message thread
class FractalUpscale
{
public:
    // Whether the factor is one this class draws.
    static bool handles (int factor) noexcept { return factor == 2 || factor == 4; }

    // Fills `target` (RGB, factor times the source's size, packed pixels) from `source`
    // (RGB).
    void draw (const juce::Image& source, int factor, juce::Image& target);

private:
    struct Taps
    {
        int first, second;
        float firstWeight, secondWeight;
    };

    // Away from the edges, target column factor * m + phase reads source columns
    // m + shift and m + shift + 1.
    struct Phase
    {
        int shift;
        float firstWeight, secondWeight;
    };

    using Planes = std::array<std::vector<float>, 3>; // red, green, blue

    static std::vector<Taps> tapsFor (int sourceSize, int factor);
    void rowPass (const juce::Image::BitmapData& source, int row, Planes& into);
    template<int fixedFactor>
    void interiorColumns (const float* sourceChannel, float* rowPassChannel, int sourceWidth) const;

    int factor = 0;
    std::vector<Taps> columnTaps, rowTaps;
    std::vector<Phase> phases;
    Planes sourceRow, upper, lower;   // a source row; the row passes of the two source rows in use
    std::vector<juce::uint32> packed; // a target row's pixels
};
