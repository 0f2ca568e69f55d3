// The window's icons: plain shapes in a single light colour on a transparent ground.
// They are drawn large and shown at 24 to 40 pixels, so every stroke is at least a tenth
// of the icon wide, with round ends, and nothing is finer than a stroke.
#include "Artwork.h"
#include "Palette.h"

namespace artwork
{
namespace
{
constexpr float stroke = 0.11f; // of the icon's size

juce::PathStrokeType roundStroke (float width)
{
    return juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
}

// Each shape is drawn in a unit square and scaled to the icon.
juce::Path gear (juce::Point<float> centre, float radius, int teeth)
{
    juce::Path shape;
    const float inner = radius * 0.78f;
    const float toothHalfAngle = juce::MathConstants<float>::pi / (float) teeth * 0.5f;

    for (int tooth = 0; tooth < teeth; ++tooth)
    {
        const float angle = juce::MathConstants<float>::twoPi * (float) tooth / (float) teeth;
        const auto at = [&] (float a, float r)
        { return centre + juce::Point<float> (std::sin (a), -std::cos (a)) * r; };

        // A tooth with sloping flanks, then the gap to the next one.
        const auto gapStart = at (angle - toothHalfAngle * 1.9f, inner);
        if (tooth == 0)
            shape.startNewSubPath (gapStart);
        else
            shape.lineTo (gapStart);
        shape.lineTo (at (angle - toothHalfAngle * 1.1f, radius));
        shape.lineTo (at (angle + toothHalfAngle * 1.1f, radius));
        shape.lineTo (at (angle + toothHalfAngle * 1.9f, inner));
    }

    shape.closeSubPath();
    shape.addEllipse (juce::Rectangle<float> (radius * 0.84f, radius * 0.84f).withCentre (centre));
    shape.setUsingNonZeroWinding (false);
    return shape;
}

void drawIcon (juce::Graphics& g, Icon icon)
{
    switch (icon)
    {
        case Icon::menu:
            for (const float y : {0.28f, 0.5f, 0.72f})
            {
                juce::Path bar;
                bar.startNewSubPath (0.2f, y);
                bar.lineTo (0.8f, y);
                g.strokePath (bar, roundStroke (stroke));
            }
            break;

        case Icon::add:
        {
            juce::Path plus;
            plus.startNewSubPath (0.5f, 0.2f);
            plus.lineTo (0.5f, 0.8f);
            plus.startNewSubPath (0.2f, 0.5f);
            plus.lineTo (0.8f, 0.5f);
            g.strokePath (plus, roundStroke (stroke * 1.25f));
            break;
        }

        case Icon::gears:
            g.fillPath (gear ({0.42f, 0.42f}, 0.33f, 8));
            g.fillPath (gear ({0.77f, 0.77f}, 0.2f, 6));
            break;

        case Icon::cancel:
        {
            juce::Path cross;
            cross.startNewSubPath (0.24f, 0.24f);
            cross.lineTo (0.76f, 0.76f);
            cross.startNewSubPath (0.76f, 0.24f);
            cross.lineTo (0.24f, 0.76f);
            g.strokePath (cross, roundStroke (stroke * 1.2f));
            break;
        }

        case Icon::arrowLeft:
        case Icon::arrowRight:
        {
            juce::Path chevron;
            chevron.startNewSubPath (0.62f, 0.2f);
            chevron.lineTo (0.32f, 0.5f);
            chevron.lineTo (0.62f, 0.8f);
            if (icon == Icon::arrowRight)
                chevron.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, 0.5f, 0.5f));
            g.strokePath (chevron, roundStroke (stroke * 1.25f));
            break;
        }

        case Icon::search:
        {
            juce::Path lens;
            lens.addEllipse (0.17f, 0.17f, 0.46f, 0.46f);
            g.strokePath (lens, roundStroke (stroke));
            juce::Path handle;
            handle.startNewSubPath (0.58f, 0.58f);
            handle.lineTo (0.82f, 0.82f);
            g.strokePath (handle, roundStroke (stroke * 1.45f));
            break;
        }

        case Icon::text:
        {
            // A page with its top right corner folded over, and three lines of text.
            juce::Path page;
            page.startNewSubPath (0.22f, 0.1f);
            page.lineTo (0.56f, 0.1f);
            page.lineTo (0.78f, 0.32f);
            page.lineTo (0.78f, 0.9f);
            page.lineTo (0.22f, 0.9f);
            page.closeSubPath();
            g.strokePath (page, roundStroke (stroke * 0.85f));

            juce::Path fold;
            fold.startNewSubPath (0.56f, 0.1f);
            fold.lineTo (0.56f, 0.32f);
            fold.lineTo (0.78f, 0.32f);
            fold.closeSubPath();
            g.fillPath (fold);
            g.strokePath (fold, roundStroke (stroke * 0.5f));

            for (const auto& [y, right] :
                 {std::pair{0.45f, 0.62f}, std::pair{0.6f, 0.62f}, std::pair{0.75f, 0.52f}})
            {
                juce::Path line;
                line.startNewSubPath (0.38f, y);
                line.lineTo (right, y);
                g.strokePath (line, roundStroke (stroke * 0.7f));
            }
            break;
        }
    }
}
} // namespace

juce::Image paintIcon (Icon icon, int size)
{
    juce::Image image (juce::Image::ARGB, size, size, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale ((float) size));
    g.setColour (palette::icon);
    drawIcon (g, icon);
    return image;
}
} // namespace artwork
