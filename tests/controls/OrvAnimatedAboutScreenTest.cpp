#include "common/HeadlessUi.h"
#include "FractalResample.h"
#include "FractalUpscale.h"
#include "JuliaEscapeSteps.h"
#include "JuliaStepsAhead.h"
#include "OrvAnimatedAboutScreen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <functional>
#include <cstring>
#include <vector>

namespace
{
// The frame as the about screen first drew it, one point and one colour at a time: the
// slow, obvious twin of the screen's rendering.
juce::Image referenceFrame (double phase, float hueOffset)
{
    juce::Image image (juce::Image::RGB, 512, 256, true);
    const double p = 2.0 * std::sin (phase);
    const double imaginaryStep = 0.27015 * p;
    image.clear (image.getBounds(), juce::Colours::black);
    juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < 256; ++i)
        for (int j = 0; j < 512; ++j)
        {
            double re = (2.0 * j / 512 - 1.0) * 1.5;
            double im = 2.0 * i / 256 - 1.0;
            for (int k = 0; k < 64; ++k)
            {
                const double nextRe = re * re - im * im - 0.7;
                const double nextIm = 2.0 * re * im + imaginaryStep;
                re = nextRe;
                im = nextIm;
                if (re * re + im * im > 4.0)
                {
                    float hue = (float) k / 64.0f * 0.333f + hueOffset;
                    hue -= std::floor (hue);
                    pixels.setPixelColour (j, i, juce::Colour::fromHSV (hue, 1.0f, 1.0f, 1.0f));
                    break;
                }
            }
        }
    return image;
}

bool sameBytes (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData x (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData y (b, juce::Image::BitmapData::readOnly);
    for (int i = 0; i < a.getHeight(); ++i)
        if (std::memcmp (x.getLinePointer (i), y.getLinePointer (i),
                         (size_t) (a.getWidth() * x.pixelStride)) != 0)
            return false;
    return true;
}
} // namespace

TEST (OrvAboutScreen, StartsBlackAndOpaque)
{
    OrvAnimatedAboutScreen screen;
    EXPECT_TRUE (screen.isOpaque());
    EXPECT_EQ (screen.getJuliaImage().getWidth(), 512);
    EXPECT_EQ (screen.getJuliaImage().getHeight(), 256);
    EXPECT_EQ (screen.getJuliaImage().getFormat(), juce::Image::RGB);
    EXPECT_EQ (screen.getJuliaImage().getPixelAt (0, 0), juce::Colours::black);
    EXPECT_FLOAT_EQ (screen.getHueOffset(), 0.1f);
    EXPECT_EQ (screen.getPhase(), 0.0);
    EXPECT_EQ (screen.getTickCounter(), 0);
    EXPECT_TRUE (screen.getAboutText().isEmpty());
}

TEST (OrvAboutScreen, FirstFrameUsesTheRealConstantAndTheFirstHue)
{
    OrvAnimatedAboutScreen screen;
    screen.setSize (512, 256);
    headless::paint (screen);

    const auto& fractal = screen.getJuliaImage();
    // The corner (-1.5, -1) escapes on the first step: hue 0.1.
    EXPECT_TRUE (
        headless::near (fractal.getPixelAt (0, 0), juce::Colour::fromHSV (0.1f, 1.0f, 1.0f, 1.0f), 1));
    // The origin stays bounded under c = -0.7: black.
    EXPECT_EQ (fractal.getPixelAt (256, 128), juce::Colours::black);
    // A point that escapes on step k gets hue k / 64 * 0.333 + 0.1: (-1.5, 0) escapes on
    // the third step (1.55, then 1.7025, then 2.198 > 2).
    EXPECT_TRUE (headless::near (fractal.getPixelAt (0, 128),
                                 juce::Colour::fromHSV (2.0f / 64.0f * 0.333f + 0.1f, 1.0f, 1.0f, 1.0f), 1));

    EXPECT_DOUBLE_EQ (screen.getPhase(), 0.01);
    EXPECT_FLOAT_EQ (screen.getHueOffset(), 0.105f);
}

TEST (OrvAboutScreen, PhaseAndHueWrap)
{
    double phase = 0.0;
    int paint = 0;
    while (phase <= 3.14 && paint < 1000)
    {
        const auto next = OrvAnimatedAboutScreen::nextPhase (phase);
        ++paint;
        if (next < phase)
        {
            phase = next;
            break;
        }
        phase = next;
    }
    EXPECT_EQ (paint, 315);           // 315 additions of 0.01 pass 3.14 (at 3.15)...
    EXPECT_NEAR (phase, -3.13, 1e-9); // ...and go on from -3.13

    float hue = 0.1f;
    int steps = 0;
    do
    {
        hue = OrvAnimatedAboutScreen::nextHueOffset (hue);
        ++steps;
    } while (hue > 0.05f && steps < 1000);
    EXPECT_EQ (steps, 181);
    EXPECT_NEAR (hue, 0.005f, 1e-5f);
}

TEST (OrvAboutScreen, TextBoxShowsForTheFirst750TicksOnly)
{
    OrvAnimatedAboutScreen screen;
    screen.setSize (512, 256); // one fractal point per pixel
    screen.show();

    // A corner of the box, clear of the text.
    const int x = 256 - 195;
    const int y = 128 + 95;

    for (int tick = 0; tick < 749; ++tick)
        screen.advanceTick();
    auto image = headless::paint (screen);
    const auto boxed = image.getPixelAt (x, y);
    const auto fractal = screen.getJuliaImage().getPixelAt (x, y);
    EXPECT_TRUE (
        headless::near (boxed, fractal.interpolatedWith (juce::Colour (0xff606666u), 0xe0 / 255.0f), 3))
        << boxed.toDisplayString (true) << " over " << fractal.toDisplayString (true);

    for (int tick = 749; tick < 800; ++tick)
        screen.advanceTick();
    EXPECT_EQ (screen.getTickCounter(), 750);

    image = headless::paint (screen);
    EXPECT_TRUE (headless::near (image.getPixelAt (x, y), screen.getJuliaImage().getPixelAt (x, y), 1));
}

TEST (OrvAboutScreen, ShowBuildsTheTextAndAClickFadesItOut)
{
    juce::Component editor;
    editor.setSize (1024, 512);
    OrvAnimatedAboutScreen screen;
    screen.setBounds (editor.getLocalBounds());
    editor.addChildComponent (screen);

    screen.show();
    EXPECT_TRUE (screen.isVisible());

    const auto& text = screen.getAboutText();
    EXPECT_TRUE (text.startsWith ("\nOrv Velmora\nA Physical Modeling Clavinet Simulation\n"));
    EXPECT_TRUE (text.endsWith (
        "Version: 1.0.0 - build date: " + juce::Time::getCompilationDate().toString (true, false) + " "));
    EXPECT_TRUE (text.contains ("\n\nVersion: "));
    EXPECT_EQ (text, OrvAnimatedAboutScreen::makeAboutText());

    const auto image = headless::paint (screen);
    headless::snapshot (image, "about");
    headless::snapshot (headless::paint (screen, 2.0f), "about-2x");
    // The text is drawn in the centred box, and nowhere outside it.
    EXPECT_GT (headless::countPixels (image, juce::Colour (0xfff0f0fau), {312, 156, 400, 200}), 50);
    EXPECT_EQ (headless::countPixels (image, juce::Colour (0xfff0f0fau), {0, 0, 312, 512}), 0);

    screen.mouseDown (headless::mouseEvent (screen, 10, 10));
    EXPECT_FALSE (screen.isVisible());
}

TEST (OrvAboutScreen, FramesAreThoseOfThePointByPointRendering)
{
    OrvAnimatedAboutScreen screen;
    screen.setSize (1024, 512);
    // The first frames, frames around the widest and the real constant again, and the
    // frames either side of the phase's wrap.
    for (int frame = 0; frame < 330; ++frame)
    {
        const auto phase = screen.getPhase();
        const auto hue = screen.getHueOffset();
        // Every other frame as the thread computed it ahead; the rest as it comes, from
        // the thread or, when it has not finished, from the paint itself.
        if (frame % 2 == 1)
        {
            EXPECT_TRUE (screen.waitForTheNextFrame (60000));
        }
        (void) headless::paint (screen);
        screen.advanceTick();
        if (frame < 3 || frame == 157 || frame == 314 || frame == 315 || frame == 329)
        {
            EXPECT_TRUE (sameBytes (screen.getJuliaImage(), referenceFrame (phase, hue)))
                << "frame " << frame;
        }
    }
}

TEST (JuliaEscapeSteps, EveryPathGivesTheStepsOfOnePointAtATime)
{
    const InstructionSet everySet[] = {InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512};
    std::vector<std::uint8_t> expected (512 * 256), computed (512 * 256);
    int sets = 0;
    // Constants across the sweep, both signs, and one where every point escapes at once;
    // then the screen's own frames either side of the phase's wrap.
    std::vector<double> imaginaryParts{0.0, 0.27015 * 2.0 * std::sin (0.5), -0.5403, 0.11, 3.0};
    double phase = 0.0;
    for (int frame = 0; frame <= 316; ++frame, phase = OrvAnimatedAboutScreen::nextPhase (phase))
        if (frame >= 313)
            imaginaryParts.push_back (OrvAnimatedAboutScreen::imaginaryPartOf (phase));
    for (const double imaginaryPart : imaginaryParts)
    {
        JuliaEscapeSteps::computePointByPoint (imaginaryPart, expected.data());
        int interior = 0;
        for (const auto steps : expected)
            interior += steps == 64 ? 1 : 0;
        if (imaginaryPart == 0.0)
        {
            EXPECT_GT (interior, 1000); // points that never escape are part of the test
        }

        sets = 0;
        for (const auto set : everySet)
        {
            if (!isSupported (set))
                continue;
            ++sets;
            std::fill (computed.begin(), computed.end(), (std::uint8_t) 99);
            JuliaEscapeSteps::compute (imaginaryPart, computed.data(), set);
            EXPECT_TRUE (computed == expected)
                << "instruction set " << (int) set << ", c = -0.7 + " << imaginaryPart << "i";
        }
    }
    EXPECT_GE (sets, 1);
}

// The screen draws the stretch of its picture itself at 1x and 2x: the pixels are those
// of the framework's high-quality drawImage, edges and corners included.
TEST (OrvAboutScreen, TheStretchedPictureIsTheFrameworksOwnAt1xAnd2x)
{
    for (const float scale : {1.0f, 2.0f})
    {
        OrvAnimatedAboutScreen screen;
        screen.setSize (1024, 512);
        for (int tick = 0; tick < OrvAnimatedAboutScreen::lastTextTick; ++tick)
            screen.advanceTick(); // the picture alone, without the text box
        for (int frame = 0; frame < 3; ++frame)
        {
            const auto painted = headless::paint (screen, scale);

            juce::Image expected (juce::Image::ARGB, painted.getWidth(), painted.getHeight(), true);
            {
                juce::Graphics g (expected);
                g.addTransform (juce::AffineTransform::scale (scale));
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (screen.getJuliaImage(), 0, 0, 1024, 512, 0, 0, 512, 256);
            }
            EXPECT_TRUE (sameBytes (painted, expected)) << "scale " << scale << ", frame " << frame;
            screen.advanceTick();
        }
    }
}

// The stretch on every instruction-set path the machine has gives the pixels of the
// framework's high-quality drawImage of the picture's image, at both factors and into both
// target formats, all but the last column (which the screen leaves to the framework).
// Colours at random, black and white among them, reach the largest and smallest sums.
TEST (FractalUpscale, EveryPathGivesTheFrameworksPixels)
{
    juce::Random random (26);
    juce::PixelARGB colours[256];
    for (auto& colour : colours)
        colour = juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u).getPixelARGB();
    colours[0] = juce::Colours::black.getPixelARGB();
    colours[255] = juce::Colours::white.getPixelARGB();
    std::vector<std::uint8_t> indices (512 * 256);
    for (auto& index : indices)
        index = (std::uint8_t) random.nextInt (256);
    const FractalUpscale::Picture picture{indices.data(), 512, 256, colours, 256};

    juce::Image noise (juce::Image::RGB, 512, 256, false);
    for (int y = 0; y < noise.getHeight(); ++y)
        for (int x = 0; x < noise.getWidth(); ++x)
            noise.setPixelAt (x, y, juce::Colour (colours[indices[(size_t) (y * 512 + x)]]));

    int sets = 0;
    for (const auto set : {InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512})
    {
        if (!isSupported (set))
            continue;
        ++sets;
        for (const int factor : {2, 4})
            for (const auto format : {juce::Image::ARGB, juce::Image::RGB})
            {
                const int w = 512 * factor, h = 256 * factor, columns = w - factor / 2;
                juce::Image painted (format, w, h, true);
                {
                    const juce::Image::BitmapData pixels (painted, juce::Image::BitmapData::readWrite);
                    FractalUpscale (set).draw (picture, factor, pixels, {columns, h}, {});
                }
                juce::Image expected (format, w, h, true);
                {
                    juce::Graphics g (expected);
                    g.addTransform (juce::AffineTransform::scale ((float) factor / 2.0f));
                    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                    g.drawImage (noise, 0, 0, 1024, 512, 0, 0, 512, 256);
                }
                const juce::Image::BitmapData a (painted, juce::Image::BitmapData::readOnly);
                const juce::Image::BitmapData b (expected, juce::Image::BitmapData::readOnly);
                int rowsDiffering = 0;
                for (int y = 0; y < h; ++y)
                    rowsDiffering += std::memcmp (a.getLinePointer (y), b.getLinePointer (y),
                                                  (size_t) (columns * a.pixelStride)) != 0
                                         ? 1
                                         : 0;
                EXPECT_EQ (rowsDiffering, 0) << "instruction set " << (int) set << ", factor " << factor
                                             << (format == juce::Image::RGB ? ", RGB" : ", ARGB");
            }
    }
    EXPECT_GE (sets, 1);
}

namespace
{
// The framework's high-quality drawing of `picture` under `transform` into an image of
// `format` and `size` filled with another colour, clipped to `clip` (its pixels), with black
// beneath the picture's outline (its smallest pixel container): what a picture drawn at
// any scale must equal.
juce::Image frameworksDrawing (const juce::Image& picture, const juce::AffineTransform& transform,
                               juce::Image::PixelFormat format, juce::Rectangle<int> size,
                               const juce::RectangleList<int>& clip)
{
    juce::Image image (format, size.getWidth(), size.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::darkseagreen);
    g.reduceClipRegion (clip);
    g.setColour (juce::Colours::black);
    g.fillRect (picture.getBounds().toFloat().transformedBy (transform).getSmallestIntegerContainer());
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImageTransformed (picture, transform);
    return image;
}

int rowsDiffering (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData x (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData y (b, juce::Image::BitmapData::readOnly);
    int rows = 0;
    for (int i = 0; i < a.getHeight(); ++i)
        rows += std::memcmp (x.getLinePointer (i), y.getLinePointer (i),
                             (size_t) (a.getWidth() * x.pixelStride)) != 0
                    ? 1
                    : 0;
    return rows;
}
} // namespace

// At any other scale (a window of any size, a desktop at 1.25x or 1.5x) the screen
// resamples its picture itself, straight into the pixels it is painted into: they are
// those of the framework's high-quality drawImage over black, edges and corners included,
// as the editor places the screen (scaled whole, centred with bands above and below).
TEST (OrvAboutScreen, TheStretchedPictureIsTheFrameworksOwnAtAnyScale)
{
    struct Case
    {
        const char* name;
        juce::AffineTransform placement; // the screen in the target's pixels
        int width, height;               // the target's
    };
    const auto editorAt = [] (int width, int height)
    {
        const auto scale = juce::jmin ((float) height / 512.0f, (float) width / 1024.0f);
        return juce::AffineTransform::scale (scale).translated ((float) (width - 1024 * scale) / 2.0f,
                                                                (float) (height - 512 * scale) / 2.0f);
    };
    const Case cases[] = {
        {"1.25x", juce::AffineTransform::scale (1.25f), 1280, 640},
        {"1.5x", juce::AffineTransform::scale (1.5f), 1536, 768},
        {"3x", juce::AffineTransform::scale (3.0f), 3072, 1536},
        {"0.75x", juce::AffineTransform::scale (0.75f), 768, 384},
        {"1380 x 740", editorAt (1380, 740), 1380, 740},
        {"1900 x 1000", editorAt (1900, 1000), 1900, 1000},
        {"moved by parts of a pixel", juce::AffineTransform::scale (1.3f, 1.7f).translated (3.25f, 7.6f),
         1340, 880},
    };

    OrvAnimatedAboutScreen screen;
    screen.setSize (1024, 512);
    for (int tick = 0; tick < OrvAnimatedAboutScreen::lastTextTick; ++tick)
        screen.advanceTick(); // the picture alone, without the text box
    for (const auto& c : cases)
        for (int frame = 0; frame < 2; ++frame)
        {
            juce::Image painted (juce::Image::ARGB, c.width, c.height, true);
            {
                juce::Graphics g (painted);
                g.fillAll (juce::Colours::darkseagreen);
                g.addTransform (c.placement);
                screen.paint (g);
            }
            const auto expected = frameworksDrawing (
                screen.getJuliaImage(), juce::AffineTransform::scale (2.0f).followedBy (c.placement),
                juce::Image::ARGB, painted.getBounds(), painted.getBounds());
            EXPECT_EQ (rowsDiffering (painted, expected), 0) << c.name << ", frame " << frame;
            screen.advanceTick();
        }
}

// The resampling on every instruction-set path the machine has gives the framework's
// pixels for a picture of random colours (black and white among them, the largest and
// smallest sums) at scales up and down, moved by parts of a pixel, into both target
// formats and through a clip of several rectangles, whose spans the framework steps one
// by one.
TEST (FractalResample, EveryPathGivesTheFrameworksPixels)
{
    juce::Random random (37);
    juce::PixelARGB colours[256];
    for (auto& colour : colours)
        colour = juce::Colour ((juce::uint32) random.nextInt() | 0xff000000u).getPixelARGB();
    colours[0] = juce::Colours::black.getPixelARGB();
    colours[255] = juce::Colours::white.getPixelARGB();
    std::vector<std::uint8_t> indices (512 * 256);
    for (auto& index : indices)
        index = (std::uint8_t) random.nextInt (256);
    const FractalUpscale::Picture picture{indices.data(), 512, 256, colours, 256};

    juce::Image noise (juce::Image::RGB, 512, 256, false);
    for (int y = 0; y < noise.getHeight(); ++y)
        for (int x = 0; x < noise.getWidth(); ++x)
            noise.setPixelAt (x, y, juce::Colour (colours[indices[(size_t) (y * 512 + x)]]));

    juce::RectangleList<int> rectangles ({0, 0, 700, 300});
    rectangles.add ({700, 40, 900, 500});
    rectangles.add ({30, 350, 500, 400});
    const struct
    {
        juce::AffineTransform transform;
        juce::RectangleList<int> clip; // the whole target if empty
    } cases[] = {
        {juce::AffineTransform::scale (3.7109375f).translated (0.0f, 25.0f), {}},
        {juce::AffineTransform::scale (2.5f), {}},
        {juce::AffineTransform::scale (1.3f, 2.2f).translated (0.4f, 0.9f), {}},
        {juce::AffineTransform::scale (0.6f).translated (10.5f, 3.0f), {}},
        {juce::AffineTransform::scale (2.70f).translated (1.5f, 0.0f), rectangles},
    };

    int sets = 0;
    for (const auto set : {InstructionSet::sse2, InstructionSet::avx2, InstructionSet::avx512})
    {
        if (!isSupported (set))
            continue;
        ++sets;
        FractalResample resample (set);
        for (const auto& c : cases)
            for (const auto format : {juce::Image::ARGB, juce::Image::RGB})
            {
                const juce::Rectangle<int> size (1920, 1000);
                const auto clip = c.clip.isEmpty() ? juce::RectangleList<int> (size) : c.clip;
                juce::Image painted (format, size.getWidth(), size.getHeight(), true);
                {
                    juce::Graphics g (painted);
                    g.fillAll (juce::Colours::darkseagreen);
                }
                {
                    const juce::Image::BitmapData pixels (painted, juce::Image::BitmapData::readWrite);
                    resample.draw (picture, c.transform, pixels, clip);
                }
                const auto expected = frameworksDrawing (noise, c.transform, format, size, clip);
                EXPECT_EQ (rowsDiffering (painted, expected), 0)
                    << "instruction set " << (int) set << ", scale " << c.transform.mat00 << " x "
                    << c.transform.mat11 << (format == juce::Image::RGB ? ", RGB" : ", ARGB");
            }
    }
    EXPECT_GE (sets, 1);
}

// Without the framework's buffered image, a repaint between two ticks (a part of the
// editor beneath, a window passing over) must not step the animation.
TEST (OrvAboutScreen, APaintBetweenTicksDrawsTheSameFrameAgain)
{
    OrvAnimatedAboutScreen screen;
    screen.setSize (1024, 512);
    const auto first = headless::paint (screen);
    const auto phase = screen.getPhase();
    const auto again = headless::paint (screen);
    EXPECT_EQ (screen.getPhase(), phase);
    EXPECT_TRUE (sameBytes (first, again));

    screen.advanceTick();
    const auto next = headless::paint (screen);
    EXPECT_DOUBLE_EQ (screen.getPhase(), phase + 0.01);
    EXPECT_FALSE (sameBytes (first, next));
}

// The picture written straight into the target's pixels, or through an image where they
// cannot be, is the framework's own under every drawing state the window may give: moved,
// clipped to several rectangles or to a shape, inside the transparency layer of a fade, at
// 2x, into an RGB target. Where a clip's rectangle ends inside the picture, the framework
// steps its sampling positions along each clipped span and may land a 1/256th of a pixel
// off: there the expected pixels are those of the whole, unclipped picture. The last
// column, which the framework's fill covers only in part, is as the framework draws it over
// cleared pixels, whatever the target held: an opaque window is not cleared before it is
// painted.
TEST (OrvAboutScreen, ThePictureIsTheFrameworksOwnUnderEveryDrawingState)
{
    struct Case
    {
        const char* name;
        juce::Image::PixelFormat format;
        float scale;
        juce::Point<int> origin;
        juce::RectangleList<int> rectangles; // a clip of the moved drawing at 1x; none if empty
        bool shape, layer;
    };
    juce::RectangleList<int> two ({10, 20, 300, 200});
    two.add ({500, 100, 523, 400});
    const Case cases[] = {
        {"moved", juce::Image::ARGB, 1.0f, {7, 5}, {}, false, false},
        {"two rectangles", juce::Image::ARGB, 1.0f, {3, 2}, two, false, false},
        {"a shape", juce::Image::ARGB, 1.0f, {}, {}, true, false},
        {"fading", juce::Image::ARGB, 1.0f, {4, 4}, {}, false, true},
        {"2x, moved", juce::Image::ARGB, 2.0f, {3, 1}, {}, false, false},
        {"RGB", juce::Image::RGB, 1.0f, {}, juce::RectangleList<int> ({100, 50, 700, 300}), false, false},
    };

    const juce::Rectangle<float> shapeBounds (20.0f, 10.0f, 900.0f, 480.0f);

    OrvAnimatedAboutScreen screen;
    screen.setSize (1024, 512);
    for (int tick = 0; tick < OrvAnimatedAboutScreen::lastTextTick; ++tick)
        screen.advanceTick(); // the picture alone, without the text box
    for (const auto& c : cases)
    {
        // The picture's last column in the target's pixels, where it is visible.
        auto lastColumn = juce::RectangleList<int> (
            juce::Rectangle<int> ((c.origin.x + 1023) * (int) c.scale, c.origin.y * (int) c.scale,
                                  (int) c.scale, 512 * (int) c.scale));
        if (!c.rectangles.isEmpty())
        {
            auto visible = c.rectangles;
            visible.offsetAll (c.origin);
            lastColumn.clipTo (visible);
        }
        if (c.shape)
            lastColumn.clipTo (shapeBounds.toNearestIntEdges());
        const auto clearLastColumn = [&c, &lastColumn] (juce::Image& image)
        {
            if (!c.layer) // a transparency layer starts cleared
                for (const auto& r : lastColumn)
                    image.clear (r);
        };

        const auto draw =
            [&c, &clearLastColumn, &shapeBounds] (const std::function<void (juce::Graphics&)>& picture,
                                                  bool clipped, bool cleared)
        {
            juce::Image image (c.format, 2060, 1040, true);
            juce::Graphics g (image);
            g.fillAll (juce::Colours::darkseagreen);
            if (cleared)
                clearLastColumn (image);
            g.addTransform (juce::AffineTransform::scale (c.scale));
            g.setOrigin (c.origin);
            g.reduceClipRegion (0, 0, 1024, 512); // as the component's bounds clip its paint
            if (clipped && !c.rectangles.isEmpty())
                g.reduceClipRegion (c.rectangles);
            if (c.shape)
            {
                juce::Path shape;
                shape.addRoundedRectangle (shapeBounds, 40.0f);
                g.reduceClipRegion (shape);
            }
            if (c.layer)
                g.beginTransparencyLayer (0.5f);
            picture (g);
            if (c.layer)
                g.endTransparencyLayer();
            return image;
        };
        const auto painted = draw ([&screen] (juce::Graphics& g) { screen.paint (g); }, true, false);
        const auto whole = draw (
            [&screen] (juce::Graphics& g)
            {
                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (screen.getJuliaImage(), 0, 0, 1024, 512, 0, 0, 512, 256);
            },
            false, true);
        // The whole picture seen through the clip, copied pixel for pixel.
        auto expected = whole;
        if (!c.rectangles.isEmpty())
        {
            expected = juce::Image (c.format, whole.getWidth(), whole.getHeight(), true);
            juce::Graphics g (expected);
            g.fillAll (juce::Colours::darkseagreen);
            clearLastColumn (expected);
            auto visible = c.rectangles;
            visible.clipTo (juce::Rectangle<int> (1024, 512));
            visible.offsetAll (c.origin);
            g.reduceClipRegion (visible);
            g.drawImageAt (whole, 0, 0);
        }
        EXPECT_TRUE (sameBytes (painted, expected)) << c.name;
        screen.advanceTick();
    }
}

TEST (JuliaStepsAhead, HandsOverOnlyTheFinishedStepsOfTheConstantAskedFor)
{
    const double imaginaryPart = OrvAnimatedAboutScreen::imaginaryPartOf (0.8);
    std::vector<std::uint8_t> expected (512 * 256), steps (512 * 256, 99);
    JuliaEscapeSteps::computePointByPoint (imaginaryPart, expected.data());

    JuliaStepsAhead ahead;
    EXPECT_FALSE (ahead.take (imaginaryPart, steps)); // nothing asked for yet

    ahead.request (imaginaryPart);
    ASSERT_TRUE (ahead.waitUntilFinished (60000));
    EXPECT_FALSE (ahead.take (imaginaryPart + 0.01, steps)); // another constant: dropped
    EXPECT_FALSE (ahead.take (imaginaryPart, steps));        // and gone
    EXPECT_EQ (steps, std::vector<std::uint8_t> (512 * 256, 99));

    ahead.request (imaginaryPart);
    ASSERT_TRUE (ahead.waitUntilFinished (60000));
    EXPECT_TRUE (ahead.take (imaginaryPart, steps));
    EXPECT_TRUE (steps == expected);
}
