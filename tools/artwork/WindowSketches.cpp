// PLACEHOLDERS. The manual shows four parts of the "MAIN" page: the tabs, the wah and
// amplifier groups and the effects. They are to be rendered from the window itself once
// the window can be built here; until then these sketches stand in for them: the real
// page background and tabs, with plain stand-ins for the controls the window draws
// itself, at the pictures' final sizes.
#include "Artwork.h"
#include "Layout.h"
#include "Palette.h"

namespace artwork
{
namespace
{
// This grey fills the lit half of each rocker sketch.
const juce::Colour switchBlock{0xFFA0A0A0u};
const juce::Colour comboText{0xFFD8D0D0u};

// Draws simple control shapes onto a page through one Graphics. It holds only references, so the
// Lettering and Graphics must outlive it.
class PageSketch
{
public:
    PageSketch (const Lettering& l, juce::Graphics& graphics) : lettering (l), g (graphics) {}

    // The title is cut into the frame's top edge: area is trimmed 10 px at the top and 3 px at the
    // sides and bottom.
    void group (juce::Rectangle<int> area, const juce::String& title)
    {
        const auto font = lettering.sans (15.0f);
        const auto r = area.toFloat().reduced (3.0f, 0.0f).withTrimmedTop (10.0f).withTrimmedBottom (3.0f);
        const float titleWidth = font.getStringWidthFloat (title) + 8.0f;

        juce::Path outline;
        // The outline starts just right of the title's gap and runs clockwise. It has corners of
        // radius 5 and stops 9 px in from the left, leaving titleWidth open for the text.
        outline.startNewSubPath (r.getX() + 9.0f + titleWidth, r.getY());
        outline.lineTo (r.getRight() - 5.0f, r.getY());
        outline.quadraticTo (r.getRight(), r.getY(), r.getRight(), r.getY() + 5.0f);
        outline.lineTo (r.getRight(), r.getBottom() - 5.0f);
        outline.quadraticTo (r.getRight(), r.getBottom(), r.getRight() - 5.0f, r.getBottom());
        outline.lineTo (r.getX() + 5.0f, r.getBottom());
        outline.quadraticTo (r.getX(), r.getBottom(), r.getX(), r.getBottom() - 5.0f);
        outline.lineTo (r.getX(), r.getY() + 5.0f);
        outline.quadraticTo (r.getX(), r.getY(), r.getX() + 5.0f, r.getY());
        outline.lineTo (r.getX() + 9.0f, r.getY());
        g.setColour (palette::cream.darker (0.8f));
        g.strokePath (outline, juce::PathStrokeType (2.0f));

        g.setColour (palette::cream);
        g.setFont (font);
        // The title sits at the area's top, 18 px tall, so it straddles the line drawn 10 px
        // lower.
        g.drawText (title, juce::Rectangle<float> (r.getX() + 13.0f, (float) area.getY(), titleWidth, 18.0f),
                    juce::Justification::centredLeft, false);
    }

    void label (juce::Rectangle<int> control, const juce::String& text, bool centred = false)
    {
        g.setColour (palette::cream);
        g.setFont (lettering.sans (15.0f));
        // The label goes in a 19 px band ending 2 px above the control, inset 4 px at each side.
        g.drawText (
            text,
            control.toFloat().withY ((float) control.getY() - 21.0f).withHeight (19.0f).reduced (4.0f, 0.0f),
            centred ? juce::Justification::centred : juce::Justification::centredLeft, false);
    }

    void rocker (juce::Rectangle<int> area, bool isOn)
    {
        const auto r = area.toFloat();
        shadow (r, 10);
        g.setColour (palette::olive);
        g.fillRoundedRectangle (r, 3.0f);
        // On lights the right half of the rocker; off lights the left half.
        const auto block =
            isOn ? r.withTrimmedLeft (r.getWidth() * 0.5f) : r.withTrimmedRight (r.getWidth() * 0.5f);
        g.setColour (switchBlock);
        g.fillRoundedRectangle (block.reduced (1.0f), 3.0f);
        g.setColour (juce::Colours::black);
        g.setFont (lettering.sans (14.0f));
        g.drawText (isOn ? "ON" : "OFF", block, juce::Justification::centred, false);
    }

    void combo (juce::Rectangle<int> area, const juce::String& text)
    {
        const auto r = area.toFloat();
        shadow (r, 10);
        g.setColour (palette::olive);
        g.fillRect (r);
        g.setColour (comboText);
        g.setFont (lettering.sans (19.0f));
        g.drawText (text, r.reduced (4.0f, 0.0f), juce::Justification::centredLeft, false);
    }

    void slider (juce::Rectangle<int> area, juce::Colour colour, float value)
    {
        const auto r = area.toFloat();
        shadow (r, 15);
        g.setColour (colour.darker (1.0f).darker (1.0f));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (colour);
        g.drawRoundedRectangle (r.reduced (0.5f), 4.0f, 1.0f);
        // The value runs 0 to 1 across the width minus 4 px padding each side and a 24 px thumb.
        // For example, a 230 px slider at 0.5 puts the thumb at x + 4 + 198 * 0.5 = x + 103.
        const float thumbX = r.getX() + 4.0f + (r.getWidth() - 8.0f - 24.0f) * value;
        g.fillRoundedRectangle (juce::Rectangle<float> (thumbX, r.getY() + 3.0f, 24.0f, r.getHeight() - 6.0f),
                                4.0f);
    }

    void knob (juce::Rectangle<int> area, juce::Colour colour, float value, const juce::String& inner = {})
    {
        const auto r = area.toFloat().reduced (3.0f);
        shadow (r, 10);
        g.setColour (colour);
        g.fillEllipse (r);
        // The value maps 0 to 1 onto -2.4 to 2.4 radians. The (sin, -cos) direction makes 0
        // radians point straight up, so 0.5 points up.
        const float angle = juce::jmap (value, -2.4f, 2.4f);
        const auto centre = r.getCentre();
        const auto tip =
            centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (r.getWidth() * 0.45f);
        // The pointer runs from 25% to 45% of the knob's width out from the centre.
        const auto foot =
            centre + juce::Point<float> (std::sin (angle), -std::cos (angle)) * (r.getWidth() * 0.25f);
        g.setColour (juce::Colour (0xFF282020u));
        g.drawLine ({foot, tip}, 3.0f);

        if (inner.isNotEmpty())
        {
            g.setFont (lettering.sans (12.0f));
            g.drawText (inner, r, juce::Justification::centred, false);
        }
    }

private:
    void shadow (juce::Rectangle<float> r, int radius)
    {
        // Every shadow falls 1 px right and 1 px down at half opacity.
        juce::DropShadow (juce::Colours::black.withAlpha (0.5f), radius, {1, 1})
            .drawForRectangle (g, r.toNearestInt());
    }

    const Lettering& lettering;
    juce::Graphics& g;
};

// The whole "MAIN" page with every control in a typical position.
juce::Image sketchMainPage (const Lettering& lettering)
{
    namespace area = layout::main;
    // The sketch draws over the painted background, so everything here lands on top of it.
    auto page = paintMainBackground (lettering);
    juce::Graphics g (page);
    PageSketch sketch (lettering, g);

    sketch.group (area::wahGroup, "WAH WAH EFFECT");
    sketch.label ({40, 180, 80, 30}, "SWITCH");
    sketch.rocker ({40, 180, 80, 30}, true);
    sketch.label ({140, 180, 100, 30}, "TYPE");
    sketch.combo ({140, 180, 100, 30}, "LFO");
    sketch.label ({260, 180, 230, 30}, "RATE / SENS");
    sketch.slider ({260, 180, 230, 30}, palette::cream, 0.5f);

    sketch.group (area::ampGroup, "AMPLIFIER");
    sketch.label ({540, 180, 80, 30}, "SWITCH");
    sketch.rocker ({540, 180, 80, 30}, true);
    sketch.label ({640, 180, 100, 30}, "TYPE");
    sketch.combo ({640, 180, 100, 30}, "TWIN");
    sketch.label ({760, 180, 230, 30}, "DRIVE");
    sketch.slider ({760, 180, 230, 30}, palette::cream, 0.3f);

    sketch.label ({610, 290, 80, 30}, "PHASER");
    sketch.rocker ({610, 290, 80, 30}, false);
    sketch.label ({620, 350, 60, 60}, "RATE", true);
    sketch.knob ({620, 350, 60, 60}, palette::cream, 0.2f);
    sketch.label ({620, 440, 60, 60}, "DEPTH", true);
    sketch.knob ({620, 440, 60, 60}, palette::cream, 0.9f);

    const std::pair<const char*, float> delay[] = {
        {"DELAY LEVEL", 0.3f}, {"TIME", 0.6f}, {"REPEAT", 0.4f}, {"SPREAD", 1.0f}};
    const std::pair<const char*, float> reverb[] = {
        {"REVERB LEVEL", 0.3f}, {"DECAY", 0.5f}, {"DAMP", 0.5f}, {"SIZE", 0.5f}};
    for (int row = 0; row < 4; ++row)
    {
        const int y = 290 + 60 * row;
        sketch.label ({700, y, 150, 30}, delay[row].first);
        sketch.slider ({700, y, 150, 30}, palette::gold, delay[row].second);
        sketch.label ({860, y, 150, 30}, reverb[row].first);
        sketch.slider ({860, y, 150, 30}, palette::gold, reverb[row].second);
    }

    // The real tabs, some on and some off, and the damper's real thumb.
    for (int tab = 0; tab < 6; ++tab)
    {
        // Tabs 1 and 4 are drawn off; the other four are on.
        const bool isOn = tab != 1 && tab != 4;
        const auto strip = paintToneTab (lettering, tab);
        // The strip holds off above and on below, so the source y of tabHeight picks the on frame.
        g.drawImage (strip, area::toneTabs.getX() + tab * area::tabWidth, area::toneTabs.getY(),
                     area::tabWidth, area::tabHeight, 0, isOn ? area::tabHeight : 0, area::tabWidth,
                     area::tabHeight);
    }

    const auto thumb = paintDamperKnob (lettering);
    // The thumb is placed 70% of the way down its free travel. The integer arithmetic truncates.
    const int travel = area::damper.getHeight() - thumb.getHeight();
    g.drawImageAt (thumb, area::damper.getX(), area::damper.getY() + travel * 7 / 10);
    return page;
}

// Returns rectangles in page pixels for each picture; any other value gives an empty rectangle.
juce::Rectangle<int> sketchArea (WindowSketch sketch)
{
    switch (sketch)
    {
        case WindowSketch::toneTabs:
            return {34, 250, 560, 266};
        case WindowSketch::amplifier:
            return {514, 134, 502, 114};
        case WindowSketch::effects:
            return {594, 258, 426, 254};
        case WindowSketch::wah:
            return {14, 134, 502, 115};
    }

    return {};
}
} // namespace

juce::Image paintWindowSketch (const Lettering& lettering, WindowSketch sketch, int width, int height)
{
    // The whole page is painted again on every call.
    const auto page = sketchMainPage (lettering);
    // The part of the page, widened or heightened to the picture's proportions.
    auto source = sketchArea (sketch).toFloat();
    const float aspect = (float) width / (float) height;
    // One side of the area is kept and the other shrinks to the picture's proportions. For
    // example, toneTabs at 560 x 266 into an 800 x 300 picture (aspect about 2.67) keeps 560 and
    // cuts the height to 210, centred.
    if (source.getWidth() / source.getHeight() > aspect)
        source = source.withSizeKeepingCentre (source.getHeight() * aspect, source.getHeight());
    else
        source = source.withSizeKeepingCentre (source.getWidth(), source.getWidth() / aspect);

    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    // Translating first and then scaling maps the chosen area onto the whole picture.
    g.drawImageTransformed (
        page, juce::AffineTransform::translation (-source.getX(), -source.getY())
                  .scaled ((float) width / source.getWidth(), (float) height / source.getHeight()));
    return image;
}
} // namespace artwork
