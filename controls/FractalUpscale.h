#pragma once

#include "FractalUpscalePaths.h"
#include "InstructionSet.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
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
// sum over a source whose first and last rows and columns are repeated once outside it.
// Every weight is a multiple of 128 / f, so the sum shrinks by (128 / f)^2 to small whole
// numbers: (2f^2 + sum of k * value) >> log2 (4f^2), with the k of a row and of a column
// each summing to 2f. A row pass then a column pass, each a plain loop over 16-bit
// channels laid out as the target's bytes, that the compiler runs as whole vectors, as
// wide as the processor allows (FractalUpscaleKernel.h). message thread
class FractalUpscale
{
public:
    // The instruction set of the loops: the widest the processor runs, or any other it
    // runs (for tests; one it cannot run gives the SSE2 form).
    explicit FractalUpscale (InstructionSet set = widestSupportedInstructionSet());

    // Whether the factor is one this class draws.
    static bool handles (int factor) noexcept { return factor == 2 || factor == 4; }

    // A picture as one colour index a pixel, row by row, and the colours: an RGB image of
    // those colours is what is stretched. Each pixel's colour is looked up as its row is
    // read, so the picture is never made into an image first.
    struct Picture
    {
        const std::uint8_t* indices;
        int width, height;
        const juce::PixelARGB* colours; // opaque; indexed by every value in indices
        int numColours;
    };

    // Each of the picture's colours as four 16-bit lanes in the byte order of `format`
    // (opaque alpha in ARGB): what the stretches blend. With three bytes to an RGB pixel
    // the fourth lane is overwritten by the next pixel.
    static void makeColourWords (const Picture& picture, juce::Image::PixelFormat format,
                                 std::vector<std::uint64_t>& words);

    // Draws the part `area` of the stretched picture (times `factor`) into `target` (RGB
    // or ARGB, made opaque), picture pixel (x, y) on target pixel (x, y) + `offset`.
    void draw (const Picture& picture, int factor, const juce::Image::BitmapData& target,
               juce::Rectangle<int> area, juce::Point<int> offset);

private:
    // Target row or column f * m + phase reads source m + shift (k0) and m + shift + 1 (k1).
    struct Phase
    {
        int shift;
        std::uint16_t k0, k1;
    };

    void prepare (int sourceWidth, int newFactor, juce::Image::PixelFormat format);
    // The row pass of one source row: one 16-bit sum per target byte.
    void rowPass (const Picture& picture, int row, std::vector<std::uint16_t>& into);

    FractalUpscaleLoops loops;
    int factor = 0, width = 0;
    juce::Image::PixelFormat targetFormat = juce::Image::UnknownFormat;
    int bytesPerPixel = 0;
    std::vector<Phase> phases;
    // A source row with each pixel repeated f times, the first and last once more outside,
    // as the target's bytes.
    std::vector<std::uint16_t> repeated;
    // Per target byte, the k of the repeated row f pixels before, at and f pixels after.
    std::vector<std::uint16_t> before, at, after;
    std::vector<std::uint16_t> upper, lower; // the row passes of the two source rows in use
    std::vector<std::uint64_t> colourWords;  // makeColourWords
};
