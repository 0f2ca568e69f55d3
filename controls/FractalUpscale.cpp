#include "FractalUpscale.h"

#include <cstring>
#include <utility>

// Every sum below stays under 2^24, so single-precision floats hold it exactly and the
// loops run as whole vectors; the final shift by 16 is a multiplication by 2^-16 and a
// truncation.

std::vector<FractalUpscale::Taps> FractalUpscale::tapsFor (int sourceSize, int factor)
{
    const int last = sourceSize - 1;
    std::vector<Taps> taps ((size_t) (sourceSize * factor));
    for (int x = 0; x < sourceSize * factor; ++x)
    {
        const int position = (2 * x + 1) * 128 / factor - 128; // in 1/256ths, may be negative
        const int whole = position >= 0 ? position / 256 : -((-position + 255) / 256);
        const auto fraction = (float) (position - whole * 256);

        if (whole >= 0 && whole < last)
            taps[(size_t) x] = {whole, whole + 1, 256.0f - fraction, fraction};
        else
            taps[(size_t) x] = {whole < 0 ? 0 : last, whole < 0 ? 0 : last, 256.0f, 0.0f};
    }
    return taps;
}

void FractalUpscale::rowPass (const juce::Image::BitmapData& source, int row, Planes& into)
{
    // The source row's channels side by side.
    const auto* line = source.getLinePointer (row);
    for (int m = 0; m < source.width; ++m)
    {
        const auto* pixel = reinterpret_cast<const juce::PixelRGB*> (line + m * source.pixelStride);
        sourceRow[0][(size_t) m] = pixel->getRed();
        sourceRow[1][(size_t) m] = pixel->getGreen();
        sourceRow[2][(size_t) m] = pixel->getBlue();
    }

    // Target column factor * m + phase reads source columns m + shift and m + shift + 1
    // with the phase's weights, wherever both lie inside; the columns near the edges take
    // their own taps.
    const int width = (int) columnTaps.size();
    for (int c = 0; c < 3; ++c)
    {
        const float* p = sourceRow[c].data();
        float* h = into[c].data();
        for (const int x : {0, width - factor})
            for (int edge = x; edge < x + factor; ++edge)
            {
                const auto& tap = columnTaps[(size_t) edge];
                h[edge] = tap.firstWeight * p[tap.first] + tap.secondWeight * p[tap.second];
            }
        if (factor == 2)
            interiorColumns<2> (p, h, source.width);
        else
            interiorColumns<4> (p, h, source.width);
    }
}

template<int fixedFactor>
void FractalUpscale::interiorColumns (const float* p, float* h, int sourceWidth) const
{
    // The phases' weights and shifts as constants of the loop, so that it runs as whole
    // vectors.
    float a[fixedFactor], b[fixedFactor];
    int shift[fixedFactor];
    for (int r = 0; r < fixedFactor; ++r)
    {
        a[r] = phases[(size_t) r].firstWeight;
        b[r] = phases[(size_t) r].secondWeight;
        shift[r] = phases[(size_t) r].shift;
    }
    for (int m = 1; m < sourceWidth - 1; ++m)
        for (int r = 0; r < fixedFactor; ++r)
            h[fixedFactor * m + r] = a[r] * p[m + shift[r]] + b[r] * p[m + shift[r] + 1];
}

void FractalUpscale::draw (const juce::Image& source, int newFactor, juce::Image& target)
{
    const int width = source.getWidth() * newFactor;
    const int height = source.getHeight() * newFactor;
    jassert (target.getWidth() == width && target.getHeight() == height &&
             target.getFormat() == juce::Image::RGB);

    if ((int) columnTaps.size() != width || (int) rowTaps.size() != height || factor != newFactor)
    {
        factor = newFactor;
        columnTaps = tapsFor (source.getWidth(), factor);
        rowTaps = tapsFor (source.getHeight(), factor);
        phases.clear();
        // Away from the edges every phase reads the same pair of neighbours relative to m.
        for (int phase = 0; phase < factor; ++phase)
        {
            const auto& tap = columnTaps[(size_t) (factor * (source.getWidth() / 2) + phase)];
            phases.push_back ({tap.first - source.getWidth() / 2, tap.firstWeight, tap.secondWeight});
        }
        for (auto* planes : {&upper, &lower})
            for (auto& plane : *planes)
                plane.assign ((size_t) width, 0.0f);
        for (auto& plane : sourceRow)
            plane.assign ((size_t) source.getWidth(), 0.0f);
        packed.assign ((size_t) width, 0u);
    }
    int upperRow = -1, lowerRow = -1;

    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (target, juce::Image::BitmapData::writeOnly);
    const float unit = 1.0f / 65536.0f;

    for (int y = 0; y < height; ++y)
    {
        const auto& tap = rowTaps[(size_t) y];
        if (upperRow != tap.first)
        {
            // Moving down, the lower row of before is the upper one now.
            if (lowerRow == tap.first)
            {
                std::swap (upper, lower);
                std::swap (upperRow, lowerRow);
            }
            else
            {
                rowPass (from, tap.first, upper);
                upperRow = tap.first;
            }
        }
        if (lowerRow != tap.second)
        {
            rowPass (from, tap.second, lower);
            lowerRow = tap.second;
        }

        const float w0 = tap.firstWeight, w1 = tap.secondWeight;
        const float *red0 = upper[0].data(), *green0 = upper[1].data(), *blue0 = upper[2].data();
        const float *red1 = lower[0].data(), *green1 = lower[1].data(), *blue1 = lower[2].data();
        // Each pixel as a 32-bit word whose first three bytes are the pixel; the words are
        // stored three bytes apart, each one's fourth byte overwritten by the next pixel.
        juce::uint32* words = packed.data();
        for (int x = 0; x < width; ++x)
        {
            const auto red = (juce::uint32) (int) ((32768.0f + w0 * red0[x] + w1 * red1[x]) * unit);
            const auto green = (juce::uint32) (int) ((32768.0f + w0 * green0[x] + w1 * green1[x]) * unit);
            const auto blue = (juce::uint32) (int) ((32768.0f + w0 * blue0[x] + w1 * blue1[x]) * unit);
            words[x] = (red << (8 * juce::PixelRGB::indexR)) | (green << (8 * juce::PixelRGB::indexG)) |
                       (blue << (8 * juce::PixelRGB::indexB));
        }
        auto* line = to.getLinePointer (y);
        for (int x = 0; x < width - 1; ++x)
            std::memcpy (line + 3 * x, words + x, 4);
        std::memcpy (line + 3 * (width - 1), words + width - 1, 3);
    }
}
