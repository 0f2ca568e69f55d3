#include "ResourceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

// The window's pictures, the splash screen and the manual's pictures as the instrument
// embeds them: names, file kinds, pixel sizes, the tab strips' frames, and what the
// pictures must do for the player: backgrounds calm and dark where controls sit, tabs
// that read off or on at a glance, icons that survive being shrunk onto their buttons.
using namespace velmora::test;

namespace
{
enum class Kind
{
    png,
    jpeg
};

struct ExpectedPicture
{
    const char* fileName;
    Kind kind;
    int width;
    int height;
};

const ExpectedPicture pictures[] = {
    {"Velmora_Splash.png", Kind::png, 674, 348},
    {"background.png", Kind::png, 1024, 512},
    {"settings_bkg.png", Kind::png, 1024, 512},
    {"a01_brilliant.png", Kind::png, 72, 328},
    {"a02_treble.png", Kind::png, 72, 328},
    {"a03_medium.png", Kind::png, 72, 328},
    {"a04_soft.png", Kind::png, 72, 328},
    {"a05_cd.png", Kind::png, 72, 328},
    {"a06_ab.png", Kind::png, 72, 328},
    {"DamperKnob.png", Kind::png, 30, 66},
    {"menu.png", Kind::png, 128, 128},
    {"add_w64.png", Kind::png, 64, 64},
    {"gears_w128.png", Kind::png, 128, 128},
    {"cancel_w128.png", Kind::png, 128, 128},
    {"arrow_left_w128.png", Kind::png, 128, 128},
    {"arrow_right_w128.png", Kind::png, 128, 128},
    {"search_w256.png", Kind::png, 256, 256},
    {"text_w256.png", Kind::png, 256, 256},
    {"clavi_pickups.jpg", Kind::jpeg, 720, 411},
    {"clavi_tabs.jpg", Kind::jpeg, 400, 190},
    {"help_amp.jpg", Kind::jpeg, 400, 91},
    {"help_fx.jpg", Kind::jpeg, 400, 241},
    {"help_wah.jpg", Kind::jpeg, 400, 92},
};

const char* const tabStrips[] = {"a01_brilliant.png", "a02_treble.png", "a03_medium.png",
                                 "a04_soft.png",      "a05_cd.png",     "a06_ab.png"};
constexpr int tabFrameHeight = 164;

const char* const icons[] = {"menu.png",        "add_w64.png",         "gears_w128.png",
                             "cancel_w128.png", "arrow_left_w128.png", "arrow_right_w128.png",
                             "search_w256.png", "text_w256.png"};

bool hasSignature (const juce::MemoryBlock& data, Kind kind)
{
    static const juce::uint8 png[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    static const juce::uint8 jpeg[] = {0xFF, 0xD8, 0xFF};
    const auto* signature = kind == Kind::png ? png : jpeg;
    const size_t length = kind == Kind::png ? sizeof (png) : sizeof (jpeg);
    return data.getSize() >= length && std::memcmp (data.getData(), signature, length) == 0;
}

// Relative luminance as the web's contrast rules define it (sRGB made linear).
double luminance (juce::Colour colour)
{
    const auto linear = [] (juce::uint8 component)
    {
        const double c = component / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear (colour.getRed()) + 0.7152 * linear (colour.getGreen()) +
           0.0722 * linear (colour.getBlue());
}

double contrastRatio (juce::Colour a, juce::Colour b)
{
    const double la = luminance (a), lb = luminance (b);
    return (juce::jmax (la, lb) + 0.05) / (juce::jmin (la, lb) + 0.05);
}

struct AreaStatistics
{
    juce::Colour mean;
    double spread = 0.0; // standard deviation of the grey level, 0..255
    int maximumAlpha = 0;
    int opaquePixels = 0; // alpha of at least half
};

AreaStatistics measure (const juce::Image& image, juce::Rectangle<int> area)
{
    double red = 0, green = 0, blue = 0, grey = 0, greySquared = 0;
    AreaStatistics statistics;
    const auto count = (double) area.getWidth() * area.getHeight();

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            const double level = 0.299 * pixel.getRed() + 0.587 * pixel.getGreen() + 0.114 * pixel.getBlue();
            red += pixel.getRed();
            green += pixel.getGreen();
            blue += pixel.getBlue();
            grey += level;
            greySquared += level * level;
            statistics.maximumAlpha = juce::jmax (statistics.maximumAlpha, (int) pixel.getAlpha());
            statistics.opaquePixels += pixel.getAlpha() >= 128 ? 1 : 0;
        }

    statistics.mean = juce::Colour ((juce::uint8) juce::roundToInt (red / count),
                                    (juce::uint8) juce::roundToInt (green / count),
                                    (juce::uint8) juce::roundToInt (blue / count));
    statistics.spread = std::sqrt (juce::jmax (0.0, greySquared / count - (grey / count) * (grey / count)));
    return statistics;
}

// The mean brightness of the pixels a frame actually shows (alpha above half).
double meanVisibleLevel (const juce::Image& image, juce::Rectangle<int> area)
{
    double sum = 0;
    int count = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() < 128)
                continue;
            sum += 0.299 * pixel.getRed() + 0.587 * pixel.getGreen() + 0.114 * pixel.getBlue();
            ++count;
        }

    return count > 0 ? sum / count : 0.0;
}

juce::Image scaledDown (const juce::Image& image, int size)
{
    juce::Image small (juce::Image::ARGB, size, size, true);
    juce::Graphics g (small);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image, 0, 0, size, size, 0, 0, image.getWidth(), image.getHeight());
    return small;
}

struct ControlArea
{
    const char* what;
    juce::Rectangle<int> area;
};

// Where the window's description puts controls and the labels above them, with the
// lettering colour the controls use on that page.
const ControlArea mainPageControls[] = {
    {"menu icon", {356, 20, 32, 32}},      {"program selector", {392, 20, 240, 32}},
    {"save icon", {638, 20, 32, 32}},      {"previous icon", {672, 20, 32, 32}},
    {"next icon", {710, 20, 32, 32}},      {"volume knob", {865, 78, 50, 50}},
    {"help icon", {920, 85, 40, 40}},      {"settings icon", {970, 85, 40, 40}},
    {"wah switch", {40, 160, 80, 50}},     {"wah type", {140, 160, 100, 50}},
    {"wah rate", {260, 160, 230, 50}},     {"amp switch", {540, 160, 80, 50}},
    {"amp type", {640, 160, 100, 50}},     {"drive", {760, 160, 230, 50}},
    {"phaser switch", {610, 270, 80, 50}}, {"phaser rate", {620, 330, 60, 80}},
    {"phaser depth", {620, 420, 60, 80}},  {"delay level", {700, 270, 150, 50}},
    {"delay time", {700, 330, 150, 50}},   {"delay repeat", {700, 390, 150, 50}},
    {"delay spread", {700, 450, 150, 50}}, {"reverb level", {860, 270, 150, 50}},
    {"reverb decay", {860, 330, 150, 50}}, {"reverb damp", {860, 390, 150, 50}},
    {"reverb size", {860, 450, 150, 50}},
};

const ControlArea settingsPageControls[] = {
    {"page title", {5, 5, 400, 30}},
    {"close icon", {978, 5, 40, 40}},
    {"tuning", {10, 80, 200, 50}},
    {"midi channel", {10, 150, 200, 50}},
    {"wah controller", {10, 220, 200, 50}},
    {"octave shift", {10, 290, 200, 50}},
    {"program change", {230, 80, 180, 50}},
    {"aftertouch", {230, 150, 180, 50}},
    {"pitch bend", {230, 220, 180, 50}},
    {"string quality", {450, 80, 300, 50}},
    {"hammer tips", {450, 150, 300, 50}},
    {"release", {450, 220, 300, 50}},
    {"wood noise", {450, 290, 300, 50}},
    {"bridge pickup", {450, 360, 300, 50}},
    {"neck pickup", {450, 430, 300, 50}},
    {"pickup feedback", {800, 80, 120, 140}},
    {"feedback warning", {800, 220, 120, 30}},
    {"device settings", {10, 430, 140, 30}},
};
} // namespace

TEST (Artwork, EveryPictureIsEmbeddedWithItsKindAndSize)
{
    for (const auto& expected : pictures)
    {
        SCOPED_TRACE (expected.fileName);
        const auto data = embeddedFile (expected.fileName);
        ASSERT_FALSE (data.isEmpty());
        EXPECT_TRUE (hasSignature (data, expected.kind));

        const auto image = juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), expected.width);
        EXPECT_EQ (image.getHeight(), expected.height);
    }
}

// Two frames of 72 x 164 stacked, off above on; the on frame is far brighter where the
// tab shows, and both frames leave their corners clear so the tab sits in its well.
TEST (Artwork, TabStripsHoldAnOffFrameAboveABrighterOnFrame)
{
    for (const auto* fileName : tabStrips)
    {
        SCOPED_TRACE (fileName);
        const auto strip = embeddedPicture (fileName);
        ASSERT_TRUE (strip.isValid());
        ASSERT_EQ (strip.getHeight() / 2, tabFrameHeight);
        ASSERT_EQ (strip.getHeight() % 2, 0);

        const juce::Rectangle<int> off (0, 0, strip.getWidth(), tabFrameHeight);
        const auto on = off.translated (0, tabFrameHeight);
        EXPECT_GT (meanVisibleLevel (strip, on), meanVisibleLevel (strip, off) + 60.0);

        for (const auto& frame : {off, on})
            for (const auto& corner : {frame.getTopLeft(), frame.getBottomRight() - juce::Point<int> (1, 1)})
                EXPECT_EQ (strip.getPixelAt (corner.x, corner.y).getAlpha(), 0) << corner.toString();
    }
}

// Under every control and its label the page is dark and even: the controls' cream
// lettering stands out at a contrast of 7:1 or more and no texture fights it.
TEST (Artwork, PagesAreOpaqueAndCalmWhereControlsSit)
{
    const auto cream = juce::Colour (0xFFE3E8C8u);
    const auto settingsGrey = juce::Colour (0xFFC8C8CAu);

    const auto check = [] (const char* fileName, const auto& controls, juce::Colour lettering)
    {
        SCOPED_TRACE (fileName);
        const auto page = embeddedPicture (fileName);
        ASSERT_TRUE (page.isValid());
        EXPECT_FALSE (page.hasAlphaChannel());

        for (const auto& control : controls)
        {
            const auto statistics = measure (page, control.area);
            EXPECT_LE (statistics.spread, 8.0) << control.what;
            EXPECT_GE (contrastRatio (lettering, statistics.mean), 7.0)
                << control.what << ": mean " << statistics.mean.toDisplayString (false);
        }
    };

    check ("background.png", mainPageControls, cream);
    check ("settings_bkg.png", settingsPageControls, settingsGrey);

    const auto splash = embeddedPicture ("Velmora_Splash.png");
    ASSERT_TRUE (splash.isValid());
    EXPECT_FALSE (splash.hasAlphaChannel());
}

// Shrunk to the 24 pixels of the smallest button, every icon still has solid strokes:
// a hairline would fade to a faint smudge.
TEST (Artwork, IconsStayCrispWhenShrunkOntoTheirButtons)
{
    for (const auto* fileName : icons)
    {
        SCOPED_TRACE (fileName);
        const auto icon = embeddedPicture (fileName);
        ASSERT_TRUE (icon.isValid());
        ASSERT_TRUE (icon.hasAlphaChannel());

        const auto full = icon.getBounds();
        EXPECT_EQ (icon.getPixelAt (0, 0).getAlpha(), 0);
        EXPECT_EQ (icon.getPixelAt (full.getRight() - 1, full.getBottom() - 1).getAlpha(), 0);

        const auto small = scaledDown (icon, 24);
        const auto statistics = measure (small, small.getBounds());
        EXPECT_GE (statistics.maximumAlpha, 240);
        EXPECT_GE (statistics.opaquePixels, 24 * 24 / 12);
    }
}

// All pictures on one sheet, for a reviewer: build/<stage>/test-artefacts/resources_tests.
TEST (Artwork, ContactSheetForReview)
{
    constexpr int margin = 12, labelHeight = 16, sheetWidth = 1600;
    juce::Array<juce::Rectangle<int>> places;
    int x = margin, y = margin, rowHeight = 0;

    for (const auto& picture : pictures)
    {
        if (x + picture.width + margin > sheetWidth)
        {
            x = margin;
            y += rowHeight + labelHeight + margin;
            rowHeight = 0;
        }

        places.add ({x, y, picture.width, picture.height});
        x += picture.width + margin;
        rowHeight = juce::jmax (rowHeight, picture.height);
    }

    juce::Image sheet (juce::Image::RGB, sheetWidth, y + rowHeight + labelHeight + margin, true);
    juce::Graphics g (sheet);
    g.fillAll (juce::Colour (0xFF3A3A3Au));
    g.setFont (12.0f);

    for (int i = 0; i < (int) std::size (pictures); ++i)
    {
        const auto place = places[i];
        // Transparent pictures are shown on a checkerboard, so their edges can be seen.
        g.fillCheckerBoard (place.toFloat(), 8.0f, 8.0f, juce::Colour (0xFF202020u),
                            juce::Colour (0xFF2C2C2Cu));
        g.drawImageAt (embeddedPicture (pictures[i].fileName), place.getX(), place.getY());
        g.setColour (juce::Colours::white);
        g.drawText (pictures[i].fileName, place.getX(), place.getBottom() + 2,
                    juce::jmax (place.getWidth(), 160), labelHeight - 2, juce::Justification::centredLeft);
    }

    const auto file = artefactFolder().getChildFile ("contact-sheet.png");
    juce::MemoryOutputStream png;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (sheet, png));
    EXPECT_TRUE (file.replaceWithData (png.getData(), png.getDataSize()));
}
