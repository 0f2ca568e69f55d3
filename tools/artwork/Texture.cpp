/*
 * Builds deterministic textures by writing pixels directly. SeededRandom turns a 64-bit seed into
 * a repeatable stream. SmoothNoise fills a ring of knot values from one such stream and eases
 * between them. Each painter derives several curves from consecutive seeds (seed, seed + 1, ...),
 * combines them per pixel into a level added to the base colour, and clamps the result into bytes.
 * The same seed and area always give the same pixels.
 */
#include "Texture.h"

#include <cmath>

namespace artwork
{
// The state only advances by a constant. The output is a mixed copy of it, so each call depends on
// nothing but the seed and the call count.
std::uint64_t SeededRandom::next()
{
    state += 0x9E3779B97F4A7C15ull;
    auto z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float SeededRandom::nextFloat()
{
    // Only the top 24 bits are kept, then scaled by 2^-24. Twenty-four bits fit a float exactly,
    // so the result never rounds up to 1.
    return (float) (next() >> 40) * (1.0f / 16777216.0f);
}

float SeededRandom::nextSigned()
{
    return nextFloat() * 2.0f - 1.0f;
}

SmoothNoise::SmoothNoise (std::uint64_t seed, int knots)
{
    SeededRandom random (seed);
    // Fewer than two knots becomes two, so there is always a neighbour to ease towards.
    values.resize ((size_t) juce::jmax (2, knots));

    for (auto& value : values)
        value = random.nextSigned();
}

float SmoothNoise::at (float x) const
{
    const auto count = (int) values.size();
    const auto floorX = std::floor (x);
    const auto t = x - floorX;
    // Smoothstep easing gives a flat slope at every knot. For example, t = 0.25 eases to 0.15625,
    // and t = 0.5 stays at 0.5.
    const auto eased = t * t * (3.0f - 2.0f * t);

    // C++ % keeps the sign of its operand, so negative x needs the correction below. For example,
    // x = -0.5 with 64 knots gives floor -1, index 63, and b taken from values[0].
    auto index = (int) floorX % count;
    if (index < 0)
        index += count;

    const auto a = values[(size_t) index];
    const auto b = values[(size_t) ((index + 1) % count)];
    return a + (b - a) * eased;
}

namespace
{
juce::uint8 toByte (float value)
{
    // Rounding and clamping keep levels past 0 or 255 from wrapping into the opposite colour.
    return (juce::uint8) juce::jlimit (0, 255, (int) std::lround (value));
}

void writePixel (juce::Image::BitmapData& pixels, int x, int y, float red, float green, float blue)
{
    pixels.setPixelColour (x, y, juce::Colour (toByte (red), toByte (green), toByte (blue)));
}
} // namespace

void paintWoodGrain (juce::Image& image, juce::Rectangle<int> area, const WoodGrain& wood)
{
    // Clipping the area to the image keeps every write inside the bitmap.
    area = area.getIntersection (image.getBounds());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    // The grain runs along x; its lines wander up and down with two slow curves, and
    // their strength changes along each line so that no line runs dead straight.
    const SmoothNoise wander (wood.seed, 64);
    const SmoothNoise ripple (wood.seed + 1, 97);
    const SmoothNoise lines (wood.seed + 2, 257);
    const SmoothNoise strength (wood.seed + 3, 61);
    const SmoothNoise figure (wood.seed + 4, 29);

    const float red = wood.base.getRed(), green = wood.base.getGreen(), blue = wood.base.getBlue();

    for (int x = area.getX(); x < area.getRight(); ++x)
    {
        // Each column shifts its grain vertically by up to about 17 px, from a slow curve plus a
        // faster one.
        const float shift = 14.0f * wander.at ((float) x / 230.0f) + 3.0f * ripple.at ((float) x / 61.0f);
        const float fade = 0.6f + 0.4f * strength.at ((float) x / 170.0f);

        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const float u = ((float) y + shift) / wood.grainSpacing;
            const float line = lines.at (u);
            // Grain lines are thin and dark: only the low part of the curve darkens.
            const float dark = juce::jmax (0.0f, -line - 0.2f) * 1.6f * fade;
            const float broad = 0.35f * figure.at ((float) x / 300.0f + (float) y / 90.0f);
            const float level = (broad - dark) * wood.contrast;

            // Wood under lacquer keeps a warm cast: red moves most, blue least.
            writePixel (pixels, x, y, red + level * 1.1f, green + level, blue + level * 0.8f);
        }
    }
}

void paintBrushedMetal (juce::Image& image, juce::Rectangle<int> area, const BrushedMetal& metal)
{
    area = area.getIntersection (image.getBounds());
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    SeededRandom random (metal.seed);
    const SmoothNoise streaks (metal.seed + 1, 509);
    const SmoothNoise sheen (metal.seed + 2, 23);

    const float red = metal.base.getRed(), green = metal.base.getGreen(), blue = metal.base.getBlue();
    float previousRow = 0.0f;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Neighbouring rows are related, as the brush's bristles leave them.
        const float row = 0.55f * previousRow + 0.45f * random.nextSigned();
        previousRow = row;
        // The offset spans the 509-knot period of streaks, and each knot covers 18 to 58 px along
        // the row.
        const float offset = random.nextFloat() * 509.0f;
        const float length = 18.0f + 40.0f * random.nextFloat();

        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const float streak = streaks.at (offset + (float) x / length);
            const float level = metal.contrast * (0.6f * row + 0.4f * streak) +
                                0.5f * metal.contrast * sheen.at ((float) x / 220.0f);
            writePixel (pixels, x, y, red + level, green + level, blue + level);
        }
    }
}
} // namespace artwork
