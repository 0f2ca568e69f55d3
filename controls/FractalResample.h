#pragma once

#include "FractalUpscale.h"
#include "FractalUpscalePaths.h"
#include "InstructionSet.h"

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

// The about screen's picture stretched to the screen at any scale (a window of any size,
// a desktop at 1.25x or 1.5x), with the very pixels the framework's high-quality
// drawImage of an RGB image of the picture gives over opaque black, at a fraction of its
// cost. FractalUpscale serves the whole factors 2 and 4 faster still.
//
// The framework fills the picture's outline (an edge table of its rectangle under the
// transform, clipped to the clip) span by span; for each span it steps the target pixels'
// centres back to the source in 1/256ths of a pixel, half a pixel before them, from the
// span's first to past its last pixel in whole steps with the remainder spread Bresenham's
// way, so that a pixel's position depends on the span it lies in; it averages the four
// source pixels around each, (32768 + sum of weight * value) >> 16 per channel, or two or
// one at the picture's edges, which is the same sum over a picture whose first and last
// rows and columns are repeated. Here the same edge table is iterated, each span's
// positions stepped the same way (once per span shape: the spans of a rectangle clip are
// alike from row to row), and the sum split into a row pass per source row, exact in 16
// bits, then a column pass in 32 bits; pixels the outline covers only in part are blended
// over black as the framework blends them. message thread
class FractalResample
{
public:
    explicit FractalResample (InstructionSet set = widestSupportedInstructionSet());

    // Whether `transform` (picture pixels to target pixels) is one this class draws: a
    // scale and a move, nothing turned or mirrored.
    static bool handles (const juce::AffineTransform& transform) noexcept;

    // Draws the picture under `transform` into `target` (RGB or ARGB) within `clip` (target
    // pixels). The target's pixels the picture covers wholly are the picture's, those it
    // covers in part are the picture blended over black, the rest of the clip within a
    // pixel of the picture is black.
    void draw (const FractalUpscale::Picture& picture, const juce::AffineTransform& transform,
               const juce::Image::BitmapData& target, const juce::RectangleList<int>& clip);

private:
    struct Edges; // the edge table's callbacks

    // The source columns and weights of one span's pixels, and the row passes over them.
    struct Span
    {
        int x = 0, count = 0;
        std::vector<int> left;             // source columns
        std::vector<std::uint16_t> weight; // of the column right of it, 0..256 (0 at the edges)
        int upperRow = -1, lowerRow = -1;  // the source rows whose passes upper and lower hold
        std::vector<std::uint16_t> upper, lower;
    };

    struct Row
    {
        int first, second;
        std::uint32_t weight; // of the second, 0..256
    };

    void prepare (const FractalUpscale::Picture& picture, const juce::AffineTransform& transform,
                  juce::Image::PixelFormat format);
    Span& spanAt (int x, int count);
    Row rowAt (int y) const;
    // The stepped source positions, in 1/256ths, of `count` pixels from x on row y.
    void positions (int x, int y, int count, std::vector<int>& into) const;
    void rowPass (Span& span, int row, std::vector<std::uint16_t>& into);
    // The span's pixels of the current row, as the target's bytes: into `into`, or into a
    // line of its own.
    void render (Span& span, std::uint8_t* into);
    const std::uint8_t* render (Span& span);

    FractalUpscaleLoops loops;
    const FractalUpscale::Picture* picture = nullptr;
    juce::AffineTransform transform, inverse;
    juce::Image::PixelFormat targetFormat = juce::Image::UnknownFormat;
    int bytesPerPixel = 0;
    std::vector<Span> spans;
    Row currentRow{0, 0, 0}; // the source rows of the edge table's current row
    std::vector<int> stepped;
    std::vector<std::uint8_t> line;
    std::vector<std::uint64_t> colourWords; // as FractalUpscale's
    std::vector<std::uint64_t> rowWords;    // a source row's colour words
};
