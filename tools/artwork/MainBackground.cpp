// The "MAIN" page: a black lacquered top over dark wood, the name board along the top,
// a window onto the strings and pickups, and the fields, wells and slots the controls
// sit in. Everything a control draws itself (group frames and titles, labels above the
// sliders and knobs) is left to the control.
#include "Artwork.h"
#include "Layout.h"
#include "Palette.h"
#include "ProductInfo.h"
#include "PanelDetails.h"
#include "StringBed.h"
#include "Texture.h"

namespace artwork
{
namespace
{
namespace area = layout::main;

void paintLacquerLight (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // Light from above and a little to the left: the top of the lacquer glows faintly,
    // the front edge falls away into the dark.
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.06f), 0.0f, 0.0f,
                                juce::Colours::black.withAlpha (0.35f), 0.0f, bounds.getBottom(), false);
    light.addColour (0.35, juce::Colours::transparentWhite);
    g.setGradientFill (light);
    g.fillRect (bounds);

    // A broad, soft reflection on the lacquer.
    juce::ColourGradient sheen (juce::Colours::white.withAlpha (0.045f), 260.0f, 40.0f,
                                juce::Colours::transparentWhite, 520.0f, 380.0f, true);
    g.setGradientFill (sheen);
    g.fillRect (bounds);

    juce::ColourGradient vignette (juce::Colours::transparentBlack, bounds.getCentreX(), bounds.getCentreY(),
                                   juce::Colours::black.withAlpha (0.45f), 0.0f, 0.0f, true);
    vignette.addColour (0.6, juce::Colours::transparentBlack);
    g.setGradientFill (vignette);
    g.fillRect (bounds);
}

void paintNameBoard (juce::Graphics& g, const Lettering& lettering)
{
    // The name, in a heavy serif leaning forward, with the maker's gold rule under it.
    auto name = textPath (ProductInfo::name, lettering.serifBold (44.0f).withExtraKerningFactor (0.01f),
                          {0.0f, 0.0f});
    name.applyTransform (juce::AffineTransform::shear (-0.16f, 0.0f).translated (28.0f, 47.0f));

    g.setColour (juce::Colours::black.withAlpha (0.8f));
    g.fillPath (name, juce::AffineTransform::translation (0.0f, 2.0f));
    juce::ColourGradient face (palette::cream.brighter (0.1f), 0.0f, 14.0f, palette::cream.darker (0.25f),
                               0.0f, 48.0f, false);
    g.setGradientFill (face);
    g.fillPath (name);

    const auto nameRight = name.getBounds().getRight();
    paintPinstripe (g, 56.0f, 24.0f, nameRight + 40.0f, palette::gold, 0.7f);

    g.setFont (lettering.sansBold (8.5f).withExtraKerningFactor (0.28f));
    g.setColour (palette::gold.withAlpha (0.75f));
    g.drawText ("ELECTROMECHANICAL CLAVINET", juce::Rectangle<float> (28.0f, 58.0f, 320.0f, 11.0f),
                juce::Justification::centredLeft, false);

    // The top's edge: a long rule under the whole name board.
    paintPinstripe (g, 72.0f, 14.0f, (float) layout::width - 14.0f, palette::gold, 0.28f);
}

void paintStringWindow (juce::Graphics& g)
{
    // A window onto the strings seen along their length: the damper's felt near the
    // tuning pins, the two pickups under the strings near the bridge.
    const juce::Rectangle<float> window (20.0f, 82.0f, 826.0f, 46.0f);
    paintStringBed (g, window, 7, 1.0f);
}

void paintGroupField (juce::Graphics& g, juce::Rectangle<int> group)
{
    // The group's frame is drawn by the window; the field under it is set a little
    // into the top so that the controls inside read as one unit.
    paintRecess (g, group.toFloat().withTrimmedTop (8.0f).reduced (1.0f, 0.0f), 6.0f,
                 juce::Colour (0xFF121310u).withAlpha (0.92f), 0.55f);
}

void paintTabWell (juce::Graphics& g, const Lettering& lettering)
{
    const auto tabs = area::toneTabs.getUnion (area::pickupTabs).toFloat();
    paintRecess (g, tabs.expanded (6.0f, 6.0f), 6.0f, palette::recess, 1.0f);

    // Legends over the two families of tabs, with brackets that span them.
    const auto legend = [&] (juce::Rectangle<int> span, const juce::String& text)
    {
        const auto s = span.toFloat().reduced (8.0f, 0.0f);
        const float y = tabs.getY() - 20.0f;
        const auto font = lettering.sansBold (10.0f).withExtraKerningFactor (0.3f);
        const float textWidth = font.getStringWidthFloat (text) + 16.0f;
        const auto textArea = juce::Rectangle<float> (textWidth, 12.0f).withCentre ({s.getCentreX(), y});

        paintPrintedText (g, text, font, textArea, juce::Justification::centred,
                          palette::cream.withAlpha (0.85f));

        g.setColour (palette::gold.withAlpha (0.55f));
        g.fillRect (juce::Rectangle<float> (s.getX(), y, textArea.getX() - s.getX(), 1.0f));
        g.fillRect (
            juce::Rectangle<float> (textArea.getRight(), y, s.getRight() - textArea.getRight(), 1.0f));
        g.fillRect (juce::Rectangle<float> (s.getX(), y, 1.0f, 6.0f));
        g.fillRect (juce::Rectangle<float> (s.getRight() - 1.0f, y, 1.0f, 6.0f));
    };

    legend (area::toneTabs, "TONE");
    legend (area::pickupTabs, "PICKUPS");
}

void paintDamperSlot (juce::Graphics& g, const Lettering& lettering)
{
    const auto fader = area::damper.toFloat();
    const float centreX = fader.getCentreX();
    const float half = (float) area::damperThumbHeight * 0.5f;
    const float top = fader.getY() + half;         // thumb centre at the maximum
    const float bottom = fader.getBottom() - half; // thumb centre at the minimum

    paintRecess (g, juce::Rectangle<float> (centreX - 4.0f, top - 18.0f, 8.0f, bottom - top + 36.0f), 4.0f,
                 juce::Colours::black, 1.0f);

    // A scale on both sides: long marks at the ends and the middle.
    for (int step = 0; step <= 10; ++step)
    {
        const float y = std::round (bottom - (bottom - top) * (float) step / 10.0f) + 0.5f;
        const bool major = step % 5 == 0;
        const float length = major ? 9.0f : 5.0f;
        g.setColour (palette::cream.withAlpha (major ? 0.7f : 0.4f));
        g.fillRect (juce::Rectangle<float> (fader.getX() - 4.0f - length, y - 0.5f, length, 1.0f));
        g.fillRect (juce::Rectangle<float> (fader.getRight() + 4.0f, y - 0.5f, length, 1.0f));
    }

    paintPrintedText (g, "DAMPER", lettering.sansBold (10.0f).withExtraKerningFactor (0.3f),
                      juce::Rectangle<float> (centreX - 40.0f, fader.getBottom() + 3.0f, 80.0f, 12.0f),
                      juce::Justification::centred, palette::cream.withAlpha (0.85f));
}

void paintEffectsField (juce::Graphics& g)
{
    const auto effects = area::effects.toFloat();
    paintRecess (g,
                 juce::Rectangle<float> (effects.getX() - 12.0f, effects.getY() - 32.0f,
                                         effects.getWidth() + 15.0f, effects.getHeight() + 38.0f),
                 6.0f, juce::Colour (0xFF121310u).withAlpha (0.92f), 0.55f);
}

void paintScrews (juce::Graphics& g)
{
    // One in each corner; the one bottom left sits on the hidden button.
    const float inset = 8.0f;
    const float w = (float) layout::width, h = (float) layout::height;
    paintScrew (g, {inset, inset}, 4.5f, 0.6f);
    paintScrew (g, {w - inset, inset}, 4.5f, 2.1f);
    paintScrew (g, {inset, h - inset}, 4.5f, 1.2f);
    paintScrew (g, {w - inset, h - inset}, 4.5f, -0.4f);
}
} // namespace

juce::Image paintMainBackground (const Lettering& lettering)
{
    juce::Image image (juce::Image::RGB, layout::width, layout::height, true);
    paintWoodGrain (image, image.getBounds(), {palette::lacquer, 8.0f, 6.5f, 0x5E1C0A7Bull});

    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();
    paintLacquerLight (g, bounds);
    paintNameBoard (g, lettering);
    paintStringWindow (g);
    paintGroupField (g, area::wahGroup);
    paintGroupField (g, area::ampGroup);
    paintTabWell (g, lettering);
    paintDamperSlot (g, lettering);
    paintEffectsField (g);
    paintScrews (g);
    return image;
}
} // namespace artwork
