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
} // namespace

std::optional<SoftwareTarget> SoftwareTarget::of (juce::Graphics& g)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());
    if (renderer == nullptr)
        return {};
    const auto* state = StateReader::of (*renderer);
    if (state == nullptr || state->fillType.getOpacity() < 1.0f)
        return {};

    auto image = state->image; // shares the pixels
    if (image.getFormat() != juce::Image::RGB && image.getFormat() != juce::Image::ARGB)
        return {};
    {
        const juce::Image::BitmapData pixels (image, 0, 0, 1, 1, juce::Image::BitmapData::readOnly);
        if (pixels.pixelStride != (image.getFormat() == juce::Image::ARGB ? 4 : 3))
            return {};
    }

    const auto t = state->transform.getTransform();
    if (t.mat01 != 0.0f || t.mat10 != 0.0f || t.mat00 != t.mat11 || t.mat00 < 1.0f || !isWhole (t.mat00) ||
        !isWhole (t.mat02) || !isWhole (t.mat12))
        return {};

    SoftwareTarget target;
    target.image = image;
    target.origin = {(int) t.mat02, (int) t.mat12};
    target.scale = (int) t.mat00;

    // No clip region at all: nothing is visible.
    if (state->clip != nullptr)
    {
        using Rectangles = juce::RenderingHelpers::SoftwareRendererSavedState::RectangleListRegionType;
        const auto* rectangles = dynamic_cast<const Rectangles*> (state->clip.get());
        if (rectangles == nullptr)
            return {};
        target.clip = rectangles->clip;
    }
    target.clip.clipTo (image.getBounds());
    return target;
}
