#include "OrvAnimatedAboutScreen.h"

#include "JuliaEscapeSteps.h"
#include "ProductInfo.h"
#include "SoftwareTarget.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr int fadeMilliseconds = 250;
} // namespace

OrvAnimatedAboutScreen::OrvAnimatedAboutScreen()
    : juliaImage (juce::Image::RGB, fractalWidth, fractalHeight, true),
      escapeSteps ((size_t) (fractalWidth * fractalHeight))
{
    // Opaque: nothing behind it is repainted. Not buffered to an image: the picture changes
    // on every tick, and such a buffer would only be one more copy of it each time.
    setOpaque (true);
}

OrvAnimatedAboutScreen::~OrvAnimatedAboutScreen() = default;

juce::String OrvAnimatedAboutScreen::makeAboutText()
{
    juce::String text;
    text << "\n"
         << "Orv Velmora\n"
         << "A Physical Modeling Clavinet Simulation\n"
         << "Modelled and built by the Orvane team\n"
         << "www.orvane.example\n\n"
         << "Version: " << ProductInfo::version
         << " - build date: " << juce::Time::getCompilationDate().toString (true, false) << " ";
    return text;
}

void OrvAnimatedAboutScreen::show()
{
    aboutText = makeAboutText();
    toFront (true);
    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMilliseconds);
}

void OrvAnimatedAboutScreen::advanceTick()
{
    tickCounter = juce::jmin (tickCounter + 1, lastTextTick);
    frameDue = true;
}

void OrvAnimatedAboutScreen::mouseDown (const juce::MouseEvent&)
{
    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMilliseconds);
}

void OrvAnimatedAboutScreen::renderFractal()
{
    if (!ahead.take (imaginaryPartOf (phase), escapeSteps))
        JuliaEscapeSteps::compute (imaginaryPartOf (phase), escapeSteps.data());

    // One colour per escape step, the step's hue shifted by the frame's offset; black
    // where the point never escaped.
    for (int k = 0; k < maxIterations; ++k)
    {
        float hue = (float) k / (float) maxIterations * 0.333f + hueOffset;
        hue -= std::floor (hue);
        colours[k] = juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f).getPixelARGB();
    }
    colours[maxIterations] = juce::Colours::black.getPixelARGB();
    imageCurrentFrom = fractalWidth;

    phase = nextPhase (phase);
    hueOffset = nextHueOffset (hueOffset);
    ahead.request (imaginaryPartOf (phase));
}

void OrvAnimatedAboutScreen::colourImageFrom (int column) const
{
    if (column >= imageCurrentFrom)
        return;
    const juce::Image::BitmapData pixels (juliaImage, column, 0, imageCurrentFrom - column, fractalHeight,
                                          juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < fractalHeight; ++i)
    {
        const auto* rowSteps = escapeSteps.data() + i * fractalWidth + column;
        auto* line = pixels.getLinePointer (i);
        for (int j = 0; j < pixels.width; ++j)
            reinterpret_cast<juce::PixelRGB*> (line + j * pixels.pixelStride)->set (colours[rowSteps[j]]);
    }
    imageCurrentFrom = column;
}

const juce::Image& OrvAnimatedAboutScreen::getJuliaImage() const
{
    colourImageFrom (0);
    return juliaImage;
}

double OrvAnimatedAboutScreen::imaginaryPartOf (double phase)
{
    return 0.27015 * (2.0 * std::sin (phase));
}

double OrvAnimatedAboutScreen::nextPhase (double value)
{
    value += 0.01;
    return value > 3.14 ? value - 6.28 : value;
}

float OrvAnimatedAboutScreen::nextHueOffset (float value)
{
    value += 0.005f;
    return value >= 1.0f ? value - 1.0f : value;
}

void OrvAnimatedAboutScreen::drawStretchedByTheFramework (juce::Graphics& g, int fromColumn) const
{
    colourImageFrom (fromColumn);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (juliaImage, 0, 0, getWidth(), getHeight(), 0, 0, fractalWidth, fractalHeight);
}

FractalUpscale::Picture OrvAnimatedAboutScreen::stepsInColour() const
{
    return {escapeSteps.data(), fractalWidth, fractalHeight, colours, maxIterations + 1};
}

void OrvAnimatedAboutScreen::drawStretchedInto (const SoftwareTarget& target, int columns)
{
    const juce::Image::BitmapData pixels (target.image, juce::Image::BitmapData::readWrite);
    const auto picture =
        juce::Rectangle<int> (columns * target.scale, getHeight() * target.scale) + target.origin;
    for (const auto& visible : target.clip)
        upscale.draw (stepsInColour(), 2 * target.scale, pixels,
                      visible.getIntersection (picture) - target.origin, target.origin);

    // The rest is the framework's, whose fill covers it only in part and blends with what
    // lies beneath: it is cleared here first, as the framework clears a window before
    // painting it unless the window is opaque (cmake/framework-patches), so that it never
    // blends with the last frame.
    const auto rest = juce::Rectangle<int> (columns * target.scale, 0, (getWidth() - columns) * target.scale,
                                            getHeight() * target.scale) +
                      target.origin;
    for (const auto& visible : target.clip)
    {
        const auto cleared = visible.getIntersection (rest);
        for (int y = cleared.getY(); y < cleared.getBottom(); ++y)
            std::memset (pixels.getPixelPointer (cleared.getX(), y), 0,
                         (size_t) (cleared.getWidth() * pixels.pixelStride));
    }
}

void OrvAnimatedAboutScreen::drawStretchedImage (juce::Graphics& g, int factor,
                                                 juce::Rectangle<int> lastColumn)
{
    if (stretched.getWidth() != factor * fractalWidth)
    {
        stretched = juce::Image (juce::Image::RGB, factor * fractalWidth, factor * fractalHeight, false);
        stretchedIsCurrent = false;
    }
    if (!stretchedIsCurrent)
    {
        const juce::Image::BitmapData pixels (stretched, juce::Image::BitmapData::writeOnly);
        upscale.draw (stepsInColour(), factor, pixels, stretched.getBounds(), {});
        stretchedIsCurrent = true;
    }
    const juce::Graphics::ScopedSaveState state (g);
    g.excludeClipRegion (lastColumn);
    g.drawImageTransformed (stretched, juce::AffineTransform::scale (2.0f / (float) factor));
}

bool OrvAnimatedAboutScreen::drawResampledInto (juce::Graphics& g)
{
    // The transform the framework's drawImage of the picture over the screen would use.
    const auto drawing = juce::AffineTransform::scale ((float) getWidth() / (float) fractalWidth,
                                                       (float) getHeight() / (float) fractalHeight)
                             .translated (0.0f, 0.0f);
    const auto target = SoftwareTarget::scaledOf (g, drawing);
    if (!target.has_value() || !FractalResample::handles (target->transform))
        return false;
    // Within a 500th of 1:1 the framework copies the picture pixel for pixel instead.
    const auto& t = target->transform;
    if (std::abs (t.mat00 - 1.0f) < 0.002f && std::abs (t.mat11 - 1.0f) < 0.002f)
        return false;

    const juce::Image::BitmapData pixels (target->image, juce::Image::BitmapData::readWrite);
    resample.draw (stepsInColour(), t, pixels, target->clip);
    return true;
}

void OrvAnimatedAboutScreen::paint (juce::Graphics& g)
{
    // A repaint between two ticks (of the owner, or of a part of the screen) draws the
    // same frame again.
    if (frameDue)
    {
        renderFractal();
        frameDue = false;
        stretchedIsCurrent = false;
    }

    const int w = getWidth();
    const int h = getHeight();

    // At twice the fractal's size on one or two physical pixels per point (the editor's
    // screen at 1x and 2x), the stretch is drawn here, to the same pixels: straight into
    // the pixels the screen shows where they can be written, else into an image of the
    // physical size that is handed over. Any other size is resampled here straight into
    // the pixels the screen shows, the same pixels as the framework's drawImage over black;
    // where they cannot be written, it is left to the framework.
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    const int factor = (int) (2.0f * scale);
    if (w == 2 * fractalWidth && h == 2 * fractalHeight && (float) factor == 2.0f * scale &&
        FractalUpscale::handles (factor))
    {
        // The framework's fill covers its last column only in part (its edge, in
        // 1/256ths of a pixel): that column is left to it.
        const juce::Rectangle<int> lastColumn (w - 1, 0, 1, h);
        const auto target = SoftwareTarget::of (g);
        if (target.has_value() && target->scale * 2 == factor)
        {
            drawStretchedInto (*target, lastColumn.getX());
        }
        else
        {
            drawStretchedImage (g, factor, lastColumn);
            // Black beneath that column: the same colours as over cleared pixels.
            g.setColour (juce::Colours::black);
            g.fillRect (lastColumn);
        }

        // The framework's fill of that column reads the picture's last column and its
        // neighbour only; a few more are coloured to be safe (the tests compare the column
        // with the framework's fill of the whole picture).
        const juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (lastColumn);
        drawStretchedByTheFramework (g, fractalWidth - 4);
    }
    else if (!drawResampledInto (g))
    {
        // Where the fill covers the edges only in part, they blend with black, as with
        // cleared pixels, never with the last frame.
        g.fillAll (juce::Colours::black);
        drawStretchedByTheFramework (g, 0);
    }

    if (tickCounter >= lastTextTick)
        return;

    const juce::Rectangle<int> box (w / 2 - 200, h / 2 - 100, 400, 200);
    g.setColour (juce::Colour (0xe0606666u));
    g.fillRoundedRectangle (box.toFloat(), 10.0f);

    g.setFont (juce::Font (20.0f));
    g.setColour (juce::Colour (0xfff0f0fau));
    g.drawFittedText (aboutText, box, juce::Justification::centred, 0, 0.0f);
}
