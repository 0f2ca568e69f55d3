#include "SoftwareTarget.h"

#include <cmath>

namespace
{
// The renderer keeps its state to itself and its subclasses; a pointer to that member,
// taken inside a subclass, reads it from any renderer.
struct StateReader : juce::LowLevelGraphicsSoftwareRenderer
{
    static juce::RenderingHelpers::SoftwareRendererSavedState*
    of (juce::LowLevelGraphicsSoftwareRenderer& renderer)
    {
        return (renderer.*(&StateReader::stack)).operator->();
    }
};

bool isWhole (float value)
{
    return std::floor (value) == value;
}

// The renderer's state where its image may be written directly: an RGB or ARGB image of
// packed pixels, an opaque fill, a clip of rectangles (or none); and the target without
// its origin and scale.
const juce::RenderingHelpers::SoftwareRendererSavedState* writableState (juce::Graphics& g,
                                                                         SoftwareTarget& target)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return nullptr;
    const auto* state = StateReader::of (*renderer);
    if (state == nullptr || state->fillType.getOpacity() < 1.0f)
        return nullptr;

    auto image = state->image; // shares the pixels
    if (image.getFormat() != juce::Image::RGB && image.getFormat() != juce::Image::ARGB)
        return nullptr;
    {
        const juce::Image::BitmapData pixels (image, 0, 0, 1, 1, juce::Image::BitmapData::readOnly);
        if (pixels.pixelStride != (image.getFormat() == juce::Image::ARGB ? 4 : 3))
            return nullptr;
    }

    // No clip region at all: nothing is visible.
    if (state->clip != nullptr)
    {
        using Rectangles = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;
        const auto* rectangles = dynamic_cast<const Rectangles*> (state->clip.get());
        if (rectangles == nullptr)
            return nullptr;
        target.clip = rectangles->clip;
    }
    target.image = image;
    target.clip.clipTo (image.getBounds());
    return state;
}
} // namespace

std::optional<SoftwareTarget> SoftwareTarget::of (juce::Graphics& g)
{
    SoftwareTarget target;
    const auto* state = writableState (g, target);
    if (state == nullptr)
        return {};

    const auto t = state->transform.getTransform();
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 != t.mat11 || t.mat00 < 1.0f || !isWhole (t.mat00) ||
        !isWhole (t.mat02) || !isWhole (t.mat12))
        return {};

    target.origin = {(int) t.mat02, (int) t.mat12};
    target.scale = (int) t.mat00;
    target.transform = t;
    return target;
}

std::optional<SoftwareTarget> SoftwareTarget::scaledOf (juce::Graphics& g,
                                                        const juce::AffineTransform& drawing)
{
    SoftwareTarget target;
    const auto* state = writableState (g, target);
    if (state == nullptr)
        return {};

    const auto t = state->transform.getTransformWith (drawing);
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || !(t.mat00 > 0.0f) || !(t.mat11 > 0.0f))
        return {};

    target.transform = t;
    return target;
}
