// The six rocker tabs under the string window: four tone tabs and the two pickup tabs.
// Each picture is a strip of two frames, off on top and on below. Off, a tab leans back
// at its top and shows a dark olive face with cream lettering and an unlit lamp; on, it
// rocks forward at its bottom, its face turns ivory (gold for the pickup tabs) with
// dark lettering and its lamp glows, so a row of tabs reads at a glance.
#include "Artwork.h"
#include "Layout.h"
#include "Palette.h"
#include "PanelDetails.h"

namespace artwork
{
namespace
{
struct TabDesign
{
    const char* name;
    float nameHeight;
    bool isPickup;
};

const TabDesign tabs[] = {
    {"BRILLIANT", 11.5f, false}, {"TREBLE", 11.5f, false}, {"MEDIUM", 11.5f, false},
    {"SOFT", 11.5f, false},      {"C / D", 15.0f, true},   {"A / B", 15.0f, true},
};

void paintFrame (juce::Graphics& g, const Lettering& lettering, const TabDesign& design, bool isOn)
{
    const juce::Rectangle<float> body (7.0f, 7.0f, 58.0f, 150.0f);
    constexpr float corner = 5.0f;

    // Seated in the well: a shadow all round, deeper below.
    juce::Path outline;
    outline.addRoundedRectangle (body, corner);
    juce::DropShadow (juce::Colours::black.withAlpha (0.9f), 7, {0, 2}).drawForPath (g, outline);

    // The face: the half that rocks towards the player is longer and catches the light.
    const float pivot =
        isOn ? body.getY() + body.getHeight() * 0.42f : body.getY() + body.getHeight() * 0.58f;
    const auto face = isOn ? (design.isPickup ? palette::gold : palette::ivory) : juce::Colour (0xFF3C3E35u);
    const auto raisedTop = face.brighter (isOn ? 0.08f : 0.25f);
    const auto pressed = face.darker (isOn ? 0.35f : 0.55f);

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);

        const auto upper = body.withBottom (pivot);
        const auto lower = body.withTop (pivot);

        // Off: the upper half faces the light, the lower one leans away; on, the reverse.
        juce::ColourGradient upperFill (isOn ? pressed : raisedTop, 0.0f, upper.getY(),
                                        isOn ? pressed.brighter (0.1f) : face, 0.0f, upper.getBottom(),
                                        false);
        g.setGradientFill (upperFill);
        g.fillRect (upper);

        juce::ColourGradient lowerFill (isOn ? face.brighter (0.05f) : pressed.brighter (0.1f), 0.0f,
                                        lower.getY(), isOn ? face.darker (0.12f) : pressed.darker (0.3f),
                                        0.0f, lower.getBottom(), false);
        g.setGradientFill (lowerFill);
        g.fillRect (lower);

        // The crease where the tab rocks.
        g.setColour (juce::Colours::black.withAlpha (isOn ? 0.35f : 0.5f));
        g.fillRect (juce::Rectangle<float> (body.getX(), pivot - 0.5f, body.getWidth(), 1.5f));
        g.setColour (juce::Colours::white.withAlpha (isOn ? 0.35f : 0.12f));
        g.fillRect (juce::Rectangle<float> (body.getX(), pivot + 1.0f, body.getWidth(), 1.0f));

        // Rounded sides: a little shade along both long edges.
        juce::ColourGradient sides (juce::Colours::black.withAlpha (0.3f), body.getX(), 0.0f,
                                    juce::Colours::black.withAlpha (0.35f), body.getRight(), 0.0f, false);
        sides.addColour (0.15, juce::Colours::transparentBlack);
        sides.addColour (0.85, juce::Colours::transparentBlack);
        g.setGradientFill (sides);
        g.fillRect (body);

        // A finger grip: fine ribs on the half that rocks forward.
        const float ribsTop = isOn ? body.getBottom() - 50.0f : body.getY() + 50.0f;
        for (int rib = 0; rib < 5; ++rib)
        {
            const float y = ribsTop + 5.0f * (float) rib;
            g.setColour (juce::Colours::black.withAlpha (isOn ? 0.16f : 0.3f));
            g.fillRect (juce::Rectangle<float> (body.getX() + 12.0f, y, body.getWidth() - 24.0f, 1.0f));
            g.setColour (juce::Colours::white.withAlpha (isOn ? 0.3f : 0.07f));
            g.fillRect (
                juce::Rectangle<float> (body.getX() + 12.0f, y + 1.0f, body.getWidth() - 24.0f, 1.0f));
        }
    }

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.drawRoundedRectangle (body.reduced (0.5f), corner, 1.0f);

    // The name, across the top of the face.
    auto font = lettering.sansBold (design.nameHeight).withExtraKerningFactor (0.06f);
    const float available = body.getWidth() - 8.0f;
    const float natural = font.getStringWidthFloat (design.name);
    if (natural > available)
        font.setHorizontalScale (available / natural);

    const auto nameArea = juce::Rectangle<float> (body.getX(), body.getY() + (isOn ? 12.0f : 16.0f),
                                                  body.getWidth(), design.nameHeight + 4.0f);
    g.setFont (font);
    g.setColour (isOn ? juce::Colours::white.withAlpha (0.4f) : juce::Colours::black.withAlpha (0.7f));
    g.drawText (design.name, nameArea.translated (0.0f, 1.0f), juce::Justification::centred, false);
    g.setColour (isOn ? juce::Colour (0xFF25261Fu) : palette::cream.withAlpha (0.92f));
    g.drawText (design.name, nameArea, juce::Justification::centred, false);

    // The lamp near the foot of the tab.
    const auto lamp =
        juce::Rectangle<float> (11.0f, 11.0f).withCentre ({body.getCentreX(), body.getBottom() - 14.0f});
    juce::Path lampShape;
    lampShape.addEllipse (lamp);

    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillEllipse (lamp.expanded (1.5f));

    if (isOn)
    {
        paintGlow (g, lampShape, palette::amber, 12);
        paintGlow (g, lampShape, palette::amber, 5);
        juce::ColourGradient lit (juce::Colour (0xFFFFF8DCu), lamp.getCentreX() - 1.0f,
                                  lamp.getCentreY() - 1.0f, juce::Colour (0xFFE89A2Cu), lamp.getRight(),
                                  lamp.getBottom(), true);
        g.setGradientFill (lit);
        g.fillEllipse (lamp);
    }
    else
    {
        juce::ColourGradient unlit (juce::Colour (0xFF4A3A1Eu), lamp.getCentreX() - 1.5f,
                                    lamp.getCentreY() - 1.5f, juce::Colour (0xFF15110Au), lamp.getRight(),
                                    lamp.getBottom(), true);
        g.setGradientFill (unlit);
        g.fillEllipse (lamp);
        g.setColour (juce::Colours::white.withAlpha (0.35f));
        g.fillEllipse (
            juce::Rectangle<float> (2.5f, 2.0f).withCentre ({lamp.getX() + 3.8f, lamp.getY() + 3.5f}));
    }
}
} // namespace

juce::Image paintToneTab (const Lettering& lettering, int tabIndex)
{
    const auto& design = tabs[juce::jlimit (0, (int) std::size (tabs) - 1, tabIndex)];
    constexpr int frameWidth = layout::main::tabWidth;
    constexpr int frameHeight = layout::main::tabHeight;

    juce::Image strip (juce::Image::ARGB, frameWidth, 2 * frameHeight, true);
    juce::Graphics g (strip);

    for (const bool isOn : {false, true})
    {
        juce::Graphics::ScopedSaveState state (g);
        const int top = isOn ? frameHeight : 0;
        g.reduceClipRegion (0, top, frameWidth, frameHeight);
        g.setOrigin (0, top);
        paintFrame (g, lettering, design, isOn);
    }

    return strip;
}
} // namespace artwork
