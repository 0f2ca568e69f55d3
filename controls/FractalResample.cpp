#include "FractalResample.h"

#include <cstring>
#include <utility>

FractalResample::FractalResample (InstructionSet set) : loops (fractalUpscaleLoopsFor (set)) {}

bool FractalResample::handles (const juce::AffineTransform& t) noexcept
{
    return t.mat01 == 0.0f && t.mat10 == 0.0f && t.mat00 > 0.0f && t.mat11 > 0.0f && !t.isSingularity();
}

void FractalResample::prepare (const FractalUpscale::Picture& newPicture,
                               const juce::AffineTransform& newTransform, juce::Image::PixelFormat format)
{
    const bool sameShape = picture != nullptr && picture->width == newPicture.width &&
                           picture->height == newPicture.height && transform == newTransform &&
                           targetFormat == format;
    picture = &newPicture;
    if (!sameShape)
    {
        transform = newTransform;
        inverse = newTransform.inverted();
        targetFormat = format;
        bytesPerPixel = format == juce::Image::ARGB ? 4 : 3;
        spans.clear();
    }
    else
    {
        // The colours are the frame's: every pass made with the last ones is stale.
        for (auto& span : spans)
            span.upperRow = span.lowerRow = -1;
    }

    FractalUpscale::makeColourWords (*picture, targetFormat, colourWords);
}

void FractalResample::positions (int x, int y, int count, std::vector<int>& into) const
{
    // The span's first pixel centre and the one past its last, taken back to the source
    // with the same float operations as the framework's span interpolator.
    float endX = (float) x + 0.5f, endY = (float) y + 0.5f;
    float startX = endX, startY = endY;
    endX += (float) count;
    inverse.transformPoints (startX, startY, endX, endY);
    const int from = (int) (startX * 256.0f), to = (int) (endX * 256.0f);

    // From `from` to `to` in `count` whole steps, the remainder spread evenly, half a
    // pixel early.
    int step = (to - from) / count, remainder = (to - from) % count, modulo = remainder;
    int n = from - 128;
    if (modulo <= 0)
    {
        modulo += count;
        remainder += count;
        --step;
    }
    modulo -= count;
    into.resize ((size_t) count);
    for (auto& position : into)
    {
        position = n;
        modulo += remainder;
        n += step;
        if (modulo > 0)
        {
            modulo -= count;
            ++n;
        }
    }
}

FractalResample::Row FractalResample::rowAt (int y) const
{
    float startX = 0.5f, startY = (float) y + 0.5f, endX = 1.5f, endY = startY;
    inverse.transformPoints (startX, startY, endX, endY);
    const int position = (int) (startY * 256.0f) - 128;
    const int row = position >> 8, last = picture->height - 1;
    if (row >= 0 && row < last)
        return {row, row + 1, (std::uint32_t) (position & 255)};
    const int edge = juce::jlimit (0, last, row);
    return {edge, edge, 0};
}

FractalResample::Span& FractalResample::spanAt (int x, int count)
{
    for (auto& span : spans)
        if (span.x == x && span.count == count)
            return span;

    // A clip of many rectangles gives many span shapes; past a few, start again.
    if (spans.size() >= 64)
        spans.clear();
    auto& span = spans.emplace_back();
    span.x = x;
    span.count = count;
    positions (x, 0, count, stepped);
    const int last = picture->width - 1;
    for (const int position : stepped)
    {
        const int column = position >> 8;
        if (column >= 0 && column < last)
        {
            span.left.push_back (column);
            span.weight.push_back ((std::uint16_t) (position & 255));
        }
        else
        {
            // The edge column alone: its right neighbour is weighted 0.
            span.left.push_back (juce::jlimit (0, last, column));
            span.weight.push_back (0);
        }
    }
    // One lane more: the last pixel's word is written whole.
    const auto lanes = (size_t) (bytesPerPixel * count + 1);
    span.upper.assign (lanes, 0);
    span.lower.assign (lanes, 0);
    return span;
}

void FractalResample::rowPass (Span& span, int row, std::vector<std::uint16_t>& into)
{
    // The row's colours first (its last repeated once), then two of them a pixel. Every lane
    // of a colour word is at most 255, so each lane of the weighted sum stays below 65536
    // and the four channels are summed in one 64-bit product.
    const auto* indices = picture->indices + (size_t) row * (size_t) picture->width;
    const auto width = (size_t) picture->width;
    rowWords.resize (width + 1);
    for (size_t c = 0; c < width; ++c)
        rowWords[c] = colourWords[indices[c]];
    rowWords[width] = rowWords[width - 1];

    const auto* words = rowWords.data();
    const auto* left = span.left.data();
    const auto* weight = span.weight.data();
    auto* out = into.data();
    for (size_t i = 0; i < (size_t) span.count; ++i, out += bytesPerPixel)
    {
        const std::uint64_t w = weight[i];
        const auto sum = (256 - w) * words[left[i]] + w * words[left[i] + 1];
        std::memcpy (out, &sum, sizeof (sum));
    }
}

void FractalResample::render (Span& span, std::uint8_t* into)
{
    const auto& row = currentRow;
    if (span.upperRow != row.first)
    {
        // Moving down, the lower row of before is the upper one now.
        if (span.lowerRow == row.first)
        {
            std::swap (span.upper, span.lower);
            std::swap (span.upperRow, span.lowerRow);
        }
        else
        {
            rowPass (span, row.first, span.upper);
            span.upperRow = row.first;
        }
    }
    const auto* lower = span.upper.data();
    if (row.weight != 0)
    {
        if (span.lowerRow != row.second)
        {
            rowPass (span, row.second, span.lower);
            span.lowerRow = row.second;
        }
        lower = span.lower.data();
    }
    loops.resampleColumn (row.weight, span.upper.data(), lower, into, (size_t) (bytesPerPixel * span.count));
}

const std::uint8_t* FractalResample::render (Span& span)
{
    const auto bytes = (size_t) (bytesPerPixel * span.count);
    if (line.size() < bytes)
        line.resize (bytes);
    render (span, line.data());
    return line.data();
}

// The edge table's callbacks, as the framework's image fill answers them: whole spans are
// written, everything covered in part (and single pixels, which the framework steps on
// their own) goes through the framework's own pixel blend over black.
struct FractalResample::Edges
{
    FractalResample& owner;
    const juce::Image::BitmapData& target;
    std::uint8_t* linePixels = nullptr;
    int y = 0;

    void setEdgeTableYPos (int newY) noexcept
    {
        y = newY;
        linePixels = target.getLinePointer (y);
        owner.currentRow = owner.rowAt (y);
    }

    template<class Target>
    void blendAll (int x, int count, int alphaLevel, bool overBlack)
    {
        const auto* bytes = owner.render (owner.spanAt (x, count));
        auto* pixel = reinterpret_cast<Target*> (linePixels + x * target.pixelStride);
        for (int i = 0; i < count; ++i, ++pixel, bytes += owner.bytesPerPixel)
        {
            juce::PixelRGB source;
            source.setARGB (255, bytes[Target::indexR], bytes[Target::indexG], bytes[Target::indexB]);
            if (overBlack)
                pixel->setARGB (255, 0, 0, 0);
            pixel->blend (source, (juce::uint32) alphaLevel);
        }
    }

    void blend (int x, int count, int alphaLevel, bool overBlack)
    {
        if (owner.targetFormat == juce::Image::ARGB)
            blendAll<juce::PixelARGB> (x, count, alphaLevel, overBlack);
        else
            blendAll<juce::PixelRGB> (x, count, alphaLevel, overBlack);
    }

    // The fill's opacity is whole (256 as the framework counts it), so a level is its own.
    void handleEdgeTablePixel (int x, int alphaLevel) { blend (x, 1, alphaLevel, true); }
    void handleEdgeTablePixelFull (int x) { blend (x, 1, 256, false); }

    void handleEdgeTableLine (int x, int width, int alphaLevel)
    {
        if (alphaLevel < 0xfe)
            blend (x, width, alphaLevel, true);
        else
            handleEdgeTableLineFull (x, width);
    }

    void handleEdgeTableLineFull (int x, int width)
    {
        // Opaque over anything: the bytes themselves (alpha 255 in an ARGB target).
        owner.render (owner.spanAt (x, width), linePixels + x * target.pixelStride);
    }

    void handleEdgeTableRectangle (int x, int top, int width, int height, int alphaLevel)
    {
        for (int row = top; row < top + height; ++row)
        {
            setEdgeTableYPos (row);
            handleEdgeTableLine (x, width, alphaLevel);
        }
    }

    void handleEdgeTableRectangleFull (int x, int top, int width, int height)
    {
        for (int row = top; row < top + height; ++row)
        {
            setEdgeTableYPos (row);
            handleEdgeTableLineFull (x, width);
        }
    }
};

void FractalResample::draw (const FractalUpscale::Picture& newPicture,
                            const juce::AffineTransform& newTransform, const juce::Image::BitmapData& target,
                            const juce::RectangleList<int>& clip)
{
    jassert (handles (newTransform));
    jassert (target.pixelFormat == juce::Image::RGB || target.pixelFormat == juce::Image::ARGB);
    jassert (target.pixelStride == (target.pixelFormat == juce::Image::ARGB ? 4 : 3));
    auto visible = clip;
    visible.clipTo (juce::Rectangle<int> (target.width, target.height));
    if (visible.isEmpty())
        return;
    prepare (newPicture, newTransform, target.pixelFormat);

    // Black first where the picture covers pixels in part or not at all, within a pixel of
    // it: what lies beneath its edges is then always the same.
    const auto outline = juce::Rectangle<float> ((float) picture->width, (float) picture->height)
                             .transformedBy (transform)
                             .getSmallestIntegerContainer();
    auto rim = visible;
    rim.clipTo (outline);
    rim.subtract (outline.reduced (1));
    for (const auto& r : rim)
        for (int row = r.getY(); row < r.getBottom(); ++row)
        {
            auto* pixel = target.getPixelPointer (r.getX(), row);
            for (int i = 0; i < r.getWidth(); ++i, pixel += target.pixelStride)
            {
                pixel[0] = pixel[1] = pixel[2] = 0;
                if (target.pixelFormat == juce::Image::ARGB)
                    pixel[juce::PixelARGB::indexA] = 255;
            }
        }

    // The picture's outline within the clip, as the framework builds it for drawImage.
    juce::Path outlinePath;
    outlinePath.addRectangle (juce::Rectangle<int> (picture->width, picture->height));
    juce::EdgeTable edges (visible);
    edges.clipToEdgeTable (juce::EdgeTable (edges.getMaximumBounds(), outlinePath, transform));
    if (edges.isEmpty())
        return;
    Edges callbacks{*this, target};
    edges.iterate (callbacks);
}
