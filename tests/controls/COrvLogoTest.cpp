/*
 * Tests the logo component: the boxes and symbol area it lays out from its size, what it draws,
 * how far the symbol turns on each paint, the colour and turn it takes from an output level, its
 * clicks, and how it recovers from a tiny size. Each layout test paints before reading the boxes,
 * symbol area or symbol path back. The helpers below measure the symbol's turn from the angle of
 * its path's first point about the symbol area's centre.
 */
#include "COrvLogo.h"
#include "common/HeadlessUi.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Returns the start of the path's first element; the rotation test follows this one point to
// measure how far the symbol turned.
juce::Point<float> firstPointOf (const juce::Path& path)
{
    juce::Path::Iterator it (path);
    it.next();
    return {it.x1, it.y1};
}

float angleAbout (juce::Point<float> point, juce::Point<float> centre)
{
    // Gives an angle in radians in (-pi, pi], as atan2 does; a point straight right of the centre
    // gives 0.
    return std::atan2 (point.y - centre.y, point.x - centre.x);
}

// Gives the signed turn between two angles, wrapped into [-pi, pi] so that a turn across the atan2
// seam is not read as nearly a full circle: from 3.1 to -3.1 the raw -6.2 becomes -6.2 + 2pi,
// about 0.083.
float turnedBy (float from, float to)
{
    auto difference = to - from;
    while (difference > juce::MathConstants<float>::pi)
        difference -= juce::MathConstants<float>::twoPi;
    while (difference < -juce::MathConstants<float>::pi)
        difference += juce::MathConstants<float>::twoPi;
    return difference;
}
} // namespace

TEST (OrvLogo, LaysOutThreeSquaresAndTheSymbolAreaFromItsWidth)
{
    COrvLogo logo;
    logo.setSize (150, 50);
    logo.colour = juce::Colour (0x40ffffffu);
    headless::paint (logo);

    const auto& boxes = logo.getBoxes();
    // At 150 x 50 each square gets a third of the width, 50 pixels, inset by 2 on every side:
    // 2..48, 52..98 and 102..148, each 46 high from y = 2.
    EXPECT_EQ (boxes[0], juce::Rectangle<float> (2.0f, 2.0f, 46.0f, 46.0f));
    EXPECT_EQ (boxes[1], juce::Rectangle<float> (52.0f, 2.0f, 46.0f, 46.0f));
    EXPECT_EQ (boxes[2], juce::Rectangle<float> (102.0f, 2.0f, 46.0f, 46.0f));
    // The area starts at the third square's centre (125, 25) and is 21 square, so it ends at 146,
    // inside the box edge at 148.
    EXPECT_EQ (logo.getSymbolArea(), juce::Rectangle<float> (125.0f, 25.0f, 21.0f, 21.0f));

    const auto font = COrvLogo::letterFont (150.0f);
    EXPECT_NEAR (font.getHeight(), 26.2857f, 1e-3f);
    EXPECT_TRUE (font.isBold());

    // The symbol fits its area, proportions kept.
    const auto bounds = logo.getSymbol().getBounds();
    const auto area = logo.getSymbolArea();
    // The small expansion absorbs float rounding in the path bounds; a larger side of 21 shows the
    // symbol was scaled to fill the area without stretching.
    EXPECT_TRUE (area.expanded (0.01f).contains (bounds));
    EXPECT_NEAR (juce::jmax (bounds.getWidth(), bounds.getHeight()), 21.0f, 0.01f);
}

TEST (OrvLogo, DrawsOutlinesLettersAndSymbolInItsColour)
{
    COrvLogo logo;
    logo.setSize (150, 50);
    logo.colour = juce::Colour (0xff40c0ffu);
    const auto image = headless::paint (logo);
    headless::snapshot (image, "logo");
    headless::snapshot (headless::paint (logo, 2.0f), "logo-2x");

    // Thin outlines: the left edge of each square is inked, just inside it is not.
    for (const int left : {2, 52, 102})
    {
        // Row 38 is low in the square, below the letter, so only the outline meets this column;
        // three pixels in must already be clear.
        EXPECT_GT (image.getPixelAt (left, 38).getAlpha(), 0) << left;
        EXPECT_EQ (image.getPixelAt (left + 3, 38).getAlpha(), 0) << left;
    }

    // A letter in the top left of each square, inside the square.
    for (const int left : {2, 52, 102})
    {
        // The search box starts 2 pixels inside each square and ends above row 34; ink starting
        // left of left + 12 puts the letter at the square's left side.
        const auto ink = headless::inkBounds (image, {left + 2, 4, 40, 30});
        EXPECT_FALSE (ink.isEmpty()) << left;
        EXPECT_LT (ink.getX(), left + 12) << left;
    }

    // The symbol fills part of the lower right quarter of the third square.
    EXPECT_GT (headless::countPixels (image, logo.colour, {125, 25, 21, 21}), 20);
}

TEST (OrvLogo, SymbolTurnsByTheRotationOnEveryPaint)
{
    COrvLogo logo;
    logo.setSize (150, 50);
    logo.colour = juce::Colours::white;
    // This is the centre of the symbol area, (125 + 21 / 2, 25 + 21 / 2), about which the turn is
    // measured.
    const auto centre = juce::Point<float> (135.5f, 35.5f);

    headless::paint (logo);
    auto angle = angleAbout (firstPointOf (logo.getSymbol()), centre);

    for (int paint = 0; paint < 3; ++paint) // rotation 0: the symbol stands still
    {
        headless::paint (logo);
        const auto now = angleAbout (firstPointOf (logo.getSymbol()), centre);
        EXPECT_NEAR (turnedBy (angle, now), 0.0f, 1e-4f);
        angle = now;
    }

    // The rotation is the turn added on each paint, in radians, so three paints move the first
    // point by 0.05 each time.
    logo.rotation = 0.05f;
    for (int paint = 0; paint < 3; ++paint)
    {
        headless::paint (logo);
        const auto now = angleAbout (firstPointOf (logo.getSymbol()), centre);
        EXPECT_NEAR (turnedBy (angle, now), 0.05f, 1e-3f);
        angle = now;
    }

    logo.rotation = 0.0f; // stops at the angle it reached
    headless::paint (logo);
    EXPECT_NEAR (turnedBy (angle, angleAbout (firstPointOf (logo.getSymbol()), centre)), 0.0f, 1e-4f);
}

TEST (OrvLogo, ColourAndTurnFollowTheOutputLevel)
{
    struct Case
    {
        float level;
        float red;
        float blue;
    };
    // From the cases, green is always 0.35, red is the level held between 0.35 and 1, and blue is
    // sin (2 × level) held between 0.35 and 0.5. At level 3, red 3 is capped to 1 and sin 6, about
    // -0.28, is raised to 0.35.
    const Case cases[] = {
        {0.0f, 0.35f, 0.35f},           // silence: grey
        {0.1f, 0.35f, 0.35f},           // sin 0.2 = 0.199, raised to 0.35
        {0.2f, 0.35f, std::sin (0.4f)}, // 0.389
        {0.5f, 0.5f, 0.5f},             // sin 1 = 0.84, capped
        {1.0f, 1.0f, 0.5f},             // full level
        {3.0f, 1.0f, 0.35f},            // sin 6 < 0, raised
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.level);
        const auto expected = juce::Colour::fromFloatRGBA (c.red, 0.35f, c.blue, 1.0f);
        EXPECT_EQ (COrvLogo::colourForLevel (c.level), expected);

        COrvLogo logo;
        logo.showLevel (c.level);
        EXPECT_EQ (logo.colour, expected);
        // showLevel also sets the turn per paint to level × 0.05, so a louder level turns the
        // symbol faster.
        EXPECT_FLOAT_EQ (logo.rotation, c.level * 0.05f);
    }
}

TEST (OrvLogo, EveryReleaseClicks)
{
    COrvLogo logo;
    logo.setSize (150, 50);
    int clicks = 0;
    logo.onClick = [&clicks] (const juce::MouseEvent&) { ++clicks; };

    headless::Pointer right;
    right.mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    headless::Pointer dragged;
    dragged.dragged = true;
    // A plain release, a right-button release and a release after a drag each count as a click.
    for (const auto& pointer : {headless::Pointer(), right, dragged})
        logo.mouseUp (headless::mouseEvent (logo, 20, 20, pointer));

    EXPECT_EQ (clicks, 3);
    EXPECT_TRUE (logo.getMouseCursor() == juce::MouseCursor::PointingHandCursor);

    // With no callback set, a release must still be handled without calling anything.
    logo.onClick = nullptr;
    logo.mouseUp (headless::mouseEvent (logo, 20, 20));
}

TEST (OrvLogo, TinyLogoPaintsWithoutLosingItsSymbol)
{
    COrvLogo logo;
    // Painting at 10 x 4 leaves almost no room for the symbol; after the resize, the next paint
    // must rebuild it to its full 21 width.
    logo.setSize (10, 4);
    headless::paint (logo);
    logo.setSize (150, 50);
    headless::paint (logo);
    EXPECT_NEAR (logo.getSymbol().getBounds().getWidth(), 21.0f, 0.01f);
}
