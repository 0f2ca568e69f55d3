/*
 * Tests a rotary knob that is also its own LookAndFeel: the disc outline behind its shadow, the
 * notch's direction, colours kept on the knob's look-and-feel rather than on the component, the
 * inner label's layout and the drag scale. The tests paint the knob to an image and sample single
 * pixels. inkOf then bounds every pixel close to a colour, to measure where text was drawn.
 */
#include "common/GuiTestSupport.h"
#include "OrvCustomKnob.h"

using namespace velmora::test;

namespace
{
// The knob's starting colours, as ColoursLiveInItsOwnLookAndFeel reads them back: background,
// outline and thumb.
const auto disc = juce::Colour (0xff404040);
const auto ring = juce::Colour (0xff606060);
const auto notch = juce::Colour (0xffabab2a);

// A point on the notch's axis at a fraction of the radius from the centre.
juce::Point<int> alongAngle (juce::Point<float> centre, float radius, float angle, float fraction)
{
    // Angles run clockwise from straight up, since screen y grows downward: angle 0 gives a point
    // directly above the centre.
    return (centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (radius * fraction))
        .roundToInt();
}

struct InkBounds
{
    juce::Rectangle<int> area;
    int count = 0;
};

// Pixels within `tolerance` of `colour`, and their bounding box.
InkBounds inkOf (const juce::Image& image, juce::Colour colour, int tolerance = 40)
{
    InkBounds ink;
    // The minimums start at the image size and the maximums at -1, so the area stays empty when no
    // pixel matches.
    int minX = image.getWidth(), minY = image.getHeight(), maxX = -1, maxY = -1;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
        {
            const auto p = image.getPixelAt (x, y);
            // The distance is the sum of the absolute red, green and blue differences; alpha is
            // ignored.
            if (std::abs (p.getRed() - colour.getRed()) + std::abs (p.getGreen() - colour.getGreen()) +
                    std::abs (p.getBlue() - colour.getBlue()) <
                tolerance)
            {
                ++ink.count;
                minX = std::min (minX, x);
                minY = std::min (minY, y);
                maxX = std::max (maxX, x);
                maxY = std::max (maxY, y);
            }
        }
    if (ink.count > 0)
        ink.area = {minX, minY, maxX - minX + 1, maxY - minY + 1};
    return ink;
}
} // namespace

TEST (OrvCustomKnob, ShadowPathIsTheDiscAroundTheIntegerCentre)
{
    struct Case
    {
        int width, height;
        juce::Rectangle<float> expected;
    };
    const Case cases[] = {
        {50, 50, {4.0f, 4.0f, 42.0f, 42.0f}},  // r 21 around (25, 25)
        {51, 50, {4.0f, 4.0f, 42.0f, 42.0f}},  // still (25, 25): integer halves
        {80, 40, {24.0f, 4.0f, 32.0f, 32.0f}}, // r 16 around (40, 20)
    };
    for (const auto& c : cases)
    {
        OrvCustomKnob knob ("k");
        knob.setSize (c.width, c.height);
        // The bounds are those of a circle with radius min(w, h) / 2 - 4 around the integer
        // centre; for 80 x 40 that is 20 - 4 = 16, starting at 40 - 16 = 24.
        EXPECT_EQ (knob.getShadowPath().getBounds(), c.expected) << c.width << " x " << c.height;
    }
}

TEST (OrvCustomKnob, NotchPointsFromStartToEndAngle)
{
    for (bool atMaximum : {false, true})
    {
        OrvCustomKnob knob ("k");
        knob.setSize (51, 50); // painted centre (25.5, 25), r 21
        knob.setRange (0.0, 1.0, 0.0);
        knob.setValue (atMaximum ? 1.0 : 0.0, juce::dontSendNotification);
        const auto params = knob.getRotaryParameters();
        const auto pointed = atMaximum ? params.endAngleRadians : params.startAngleRadians;
        const auto other = atMaximum ? params.startAngleRadians : params.endAngleRadians;

        const auto image = paintToImage (knob);
        const juce::Point<float> centre (25.5f, 25.0f);
        // At 0.85 of the radius, the point along the pointed-to angle lies on the notch.
        const auto tip = alongAngle (centre, 21.0f, pointed, 0.85f);
        EXPECT_TRUE (sameColour (image.getPixelAt (tip.x, tip.y), notch)) << "at maximum: " << atMaximum;
        const auto away = alongAngle (centre, 21.0f, other, 0.85f);
        // The same distance along the other end angle lies on plain disc.
        EXPECT_TRUE (sameColour (image.getPixelAt (away.x, away.y), disc));
        const auto inner = alongAngle (centre, 21.0f, pointed, 0.5f); // the notch covers 30 % only
        EXPECT_TRUE (sameColour (image.getPixelAt (inner.x, inner.y), disc));
    }
}

TEST (OrvCustomKnob, ColoursLiveInItsOwnLookAndFeel)
{
    OrvCustomKnob knob ("k");
    knob.setSize (50, 50);
    EXPECT_TRUE (sameColour (knob.getKnobColour (juce::Slider::backgroundColourId), disc));
    EXPECT_TRUE (sameColour (knob.getKnobColour (juce::Slider::textBoxOutlineColourId), ring));
    EXPECT_TRUE (sameColour (knob.getKnobColour (juce::Slider::thumbColourId), notch));
    // The knob serves as its own look-and-feel.
    EXPECT_EQ (&knob.getLookAndFeel(), static_cast<juce::LookAndFeel*> (&knob));

    // A colour on the component does not reach the drawing.
    knob.setColour (juce::Slider::backgroundColourId, juce::Colours::red);
    // The centre pixel keeps the look-and-feel's disc colour despite the red set on the component.
    EXPECT_TRUE (sameColour (paintToImage (knob).getPixelAt (25, 25), disc));

    knob.setKnobColour (juce::Slider::backgroundColourId, juce::Colour (0xff0000c0));
    knob.setKnobColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff00ff00));
    const auto image = paintToImage (knob);
    EXPECT_TRUE (sameColour (image.getPixelAt (25, 25), juce::Colour (0xff0000c0)));
    // The ring straddles the rim at x = 4 (centre 25, r 21).
    const auto rim = image.getPixelAt (4, 25);
    EXPECT_GT (rim.getGreen(), 100);
    // A green channel above 100 with red at 0 shows the outline drawn in the new green colour.
    EXPECT_EQ (rim.getRed(), 0);
}

TEST (OrvCustomKnob, InnerLabelIsCentredInTheDiscAndShortenedWhenTooLong)
{
    const auto labelColour = juce::Colours::white;
    // The test uses the knob's own static label font to predict how wide the label should be.
    const auto font = OrvCustomKnob::innerLabelFont();

    struct Case
    {
        juce::String text;
        bool fits;
    };
    for (const auto& c : {Case{"", true}, Case{"Tone", true}, Case{"Brilliant treble boost", false}})
    {
        SCOPED_TRACE (c.text.toStdString());
        OrvCustomKnob knob ("k");
        knob.setSize (50, 50);
        knob.setKnobColour (juce::Slider::textBoxTextColourId, labelColour);
        knob.setKnobColour (juce::Slider::thumbColourId, disc); // keep the notch out of the ink
        knob.setInnerLabel (c.text);

        // A wide tolerance of 200 also catches antialiased edges, where white text blends with the
        // dark disc.
        const auto ink = inkOf (paintToImage (knob), labelColour, 200);
        // This is the disc's square for a 50 x 50 knob: centre 25, radius 21.
        const juce::Rectangle<int> labelArea (4, 4, 42, 42);
        if (c.text.isEmpty())
        {
            EXPECT_EQ (ink.count, 0);
            continue;
        }

        ASSERT_GT (ink.count, 0);
        EXPECT_TRUE (labelArea.contains (ink.area)) << ink.area.toString();
        const auto fullWidth = font.getStringWidthFloat (c.text);
        // Confirms each case's premise: only the long text is wider than the disc's 42 pixels.
        EXPECT_EQ (fullWidth <= 42.0f, c.fits);
        if (c.fits)
        {
            // Whole and centred: equal margins on both sides.
            EXPECT_NEAR ((float) ink.area.getWidth(), fullWidth, 3.0f);
            EXPECT_NEAR (ink.area.getX() - labelArea.getX(), labelArea.getRight() - ink.area.getRight(), 2);
        }
        else
        {
            EXPECT_LT ((float) ink.area.getWidth(), fullWidth); // shortened, not overflowing
        }
    }
}

TEST (OrvCustomKnob, DragsOver256PixelsAndHandsBackItsLookAndFeel)
{
    auto knob = std::make_unique<OrvCustomKnob> ("k");
    knob->setSize (50, 50);
    knob->setRange (0.0, 1.0, 0.0);
    knob->setTextBoxStyle (juce::Slider::TextBoxBelow, false, 50, 20);

    knob->mouseDown (mouseEvent (*knob, {25, 25}, juce::ModifierKeys::leftButtonModifier, {25, 25}));
    // The mouse moves 64 pixels up, from y 25 to -39, which raises the value by 64 / 256 = 0.25 of
    // the 0 to 1 range.
    knob->mouseDrag (mouseEvent (*knob, {25, -39}, juce::ModifierKeys::leftButtonModifier, {25, 25}, true));
    EXPECT_DOUBLE_EQ (knob->getValue(), 0.25);
    knob->mouseUp (mouseEvent (*knob, {25, -39}, {}, {25, 25}, true));

    // With its text box built on its own look-and-feel, destruction must still be clean.
    knob.reset();
}
