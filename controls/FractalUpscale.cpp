#include "FractalUpscale.h"

#include <cstring>
#include <utility>

FractalUpscale::FractalUpscale (InstructionSet set) : loops (fractalUpscaleLoopsFor (set)) {}

void FractalUpscale::prepare (int sourceWidth, int newFactor, juce::Image::PixelFormat format)
{
    factor = newFactor;
    width = sourceWidth;
    targetFormat = format;
    bytesPerPixel = format == juce::Image::ARGB ? 4 : 3;
    const int unit = 128 / factor;

    phases.clear();
    for (int phase = 0; phase < factor; ++phase)
    {
        const int position = (2 * phase + 1) * 128 / factor - 128; // in 1/256ths, -128..128
        const int shift = position < 0 ? -1 : 0;
        const int fraction = position - 256 * shift;
        jassert (fraction % unit == 0);
        phases.push_back (
            {shift, (std::uint16_t) ((256 - fraction) / unit), (std::uint16_t) (fraction / unit)});
    }

    // Target pixel f * m + phase is pixel f * (m + 1) + phase of the repeated row (which
    // starts one source pixel early), and that holds source pixel m; source pixel
    // m + shift lies f * shift pixels away from it.
    const auto bytes = (size_t) (bytesPerPixel * factor * width);
    before.assign (bytes, 0);
    at.assign (bytes, 0);
    after.assign (bytes, 0);
    for (size_t q = 0; q < bytes; ++q)
    {
        const auto& p = phases[(q / (size_t) bytesPerPixel) % (size_t) factor];
        if (p.shift < 0)
        {
            before[q] = p.k0;
            at[q] = p.k1;
        }
        else
        {
            at[q] = p.k0;
            after[q] = p.k1;
        }
    }
    // One lane more: the last pixel's word is written whole.
    repeated.assign ((size_t) (bytesPerPixel * factor * (width + 2) + 1), 0);
    upper.assign (bytes, 0);
    lower.assign (bytes, 0);
}

void FractalUpscale::rowPass (const Picture& picture, int row, std::vector<std::uint16_t>& into)
{
    const auto* indices = picture.indices + (size_t) row * (size_t) width;
    const auto* words = colourWords.data();
    const int copies = factor, step = bytesPerPixel;
    auto* out = repeated.data();
    const auto repeat = [&out, copies, step] (std::uint64_t word)
    {
        for (int copy = 0; copy < copies; ++copy, out += step)
            std::memcpy (out, &word, sizeof (word));
    };
    repeat (words[indices[0]]);
    for (int m = 0; m < width; ++m)
        repeat (words[indices[m]]);
    repeat (words[indices[width - 1]]);

    const auto apart = (size_t) (bytesPerPixel * factor);
    loops.rowSums (repeated.data() + apart, into.data(), apart * (size_t) width, apart, before.data(),
                   at.data(), after.data());
}

void FractalUpscale::makeColourWords (const Picture& picture, juce::Image::PixelFormat format,
                                      std::vector<std::uint64_t>& words)
{
    int lane[4] = {juce::PixelRGB::indexR, juce::PixelRGB::indexG, juce::PixelRGB::indexB, 3};
    std::uint64_t alpha = 0;
    if (format == juce::Image::ARGB)
    {
        lane[0] = juce::PixelARGB::indexR;
        lane[1] = juce::PixelARGB::indexG;
        lane[2] = juce::PixelARGB::indexB;
        alpha = (std::uint64_t) 255 << (16 * juce::PixelARGB::indexA);
    }
    words.resize ((size_t) picture.numColours);
    for (int i = 0; i < picture.numColours; ++i)
    {
        const auto& colour = picture.colours[i];
        words[(size_t) i] = alpha | ((std::uint64_t) colour.getRed() << (16 * lane[0])) |
                            ((std::uint64_t) colour.getGreen() << (16 * lane[1])) |
                            ((std::uint64_t) colour.getBlue() << (16 * lane[2]));
    }
}

void FractalUpscale::draw (const Picture& picture, int newFactor, const juce::Image::BitmapData& target,
                           juce::Rectangle<int> area, juce::Point<int> offset)
{
    const int height = picture.height;
    jassert (target.pixelFormat == juce::Image::RGB || target.pixelFormat == juce::Image::ARGB);
    jassert (target.pixelStride == (target.pixelFormat == juce::Image::ARGB ? 4 : 3));
    area = area.getIntersection ({picture.width * newFactor, height * newFactor});
    jassert (juce::Rectangle<int> (target.width, target.height).contains (area + offset));
    if (area.isEmpty())
        return;

    if (factor != newFactor || width != picture.width || targetFormat != target.pixelFormat)
        prepare (picture.width, newFactor, target.pixelFormat);

    makeColourWords (picture, targetFormat, colourWords);

    int upperRow = -1, lowerRow = -1; // the source rows whose passes upper and lower hold
    const auto rounding = (std::uint16_t) (2 * factor * factor);
    const int shift = factor == 2 ? 4 : 6; // log2 (4f^2)
    const auto firstByte = (size_t) (bytesPerPixel * area.getX());
    const auto bytes = (size_t) (bytesPerPixel * area.getWidth());

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        const auto& phase = phases[(size_t) (y % factor)];
        const int m = y / factor + phase.shift;
        const int first = juce::jlimit (0, height - 1, m);
        const int second = juce::jlimit (0, height - 1, m + 1);
        if (upperRow != first)
        {
            // Moving down, the lower row of before is the upper one now.
            if (lowerRow == first)
            {
                std::swap (upper, lower);
                std::swap (upperRow, lowerRow);
            }
            else
            {
                rowPass (picture, first, upper);
                upperRow = first;
            }
        }
        if (lowerRow != second)
        {
            rowPass (picture, second, lower);
            lowerRow = second;
        }

        loops.column (phase.k0, phase.k1, upper.data() + firstByte, lower.data() + firstByte,
                      target.getPixelPointer (area.getX() + offset.x, y + offset.y), bytes, rounding, shift);
    }
}
