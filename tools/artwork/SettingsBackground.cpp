// The "SETTINGS" page: the instrument's inside panel, dark brushed metal a shade lighter
// than the top, with a header band for the page title and a field for the sound
// parameters. The page's title, group frame and labels are the window's own.
#include "Artwork.h"
#include "Layout.h"
#include "Palette.h"
#include "ProductInfo.h"
#include "PanelDetails.h"
#include "Texture.h"

namespace artwork
{
namespace
{
namespace area = layout::settings;
}

juce::Image paintSettingsBackground (const Lettering& lettering)
{
    juce::Image image (juce::Image::RGB, layout::width, layout::height, true);
    paintBrushedMetal (image, image.getBounds(), {palette::settingsPanel, 4.0f, 0x5E77B6C3ull});

    juce::Graphics g (image);
    const auto bounds = image.getBounds().toFloat();

    // Light from above, as on the top.
    juce::ColourGradient light (juce::Colours::white.withAlpha (0.04f), 0.0f, 0.0f,
                                juce::Colours::black.withAlpha (0.3f), 0.0f, bounds.getBottom(), false);
    light.addColour (0.4, juce::Colours::transparentWhite);
    g.setGradientFill (light);
    g.fillRect (bounds);

    // Header band behind the page title and the close icon.
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (bounds.withHeight (44.0f));
    paintPinstripe (g, 44.0f, 0.0f, bounds.getWidth(), palette::gold, 0.35f);

    // Field of the global settings on the left, and of the sound parameters' group.
    paintRecess (g, juce::Rectangle<float> (4.0f, 62.0f, 414.0f, 300.0f), 6.0f, juce::Colour (0xFF181817u),
                 0.5f);
    paintRecess (g, area::soundGroup.toFloat().withTrimmedTop (8.0f).reduced (1.0f, 0.0f), 6.0f,
                 juce::Colour (0xFF181817u), 0.5f);

    // The maker's plate in the free corner at the bottom right.
    const juce::Rectangle<float> plate (950.0f, 468.0f, 64.0f, 30.0f);
    paintRecess (g, plate, 4.0f, juce::Colour (0xFF141412u), 0.6f);
    auto name = textPath (ProductInfo::name, lettering.serifBold (15.0f), {0.0f, 0.0f});
    name.applyTransform (juce::AffineTransform::shear (-0.16f, 0.0f));
    const auto nameBounds = name.getBounds();
    name.applyTransform (juce::AffineTransform::translation (plate.getCentreX() - nameBounds.getCentreX(),
                                                             plate.getCentreY() - nameBounds.getCentreY()));
    g.setColour (juce::Colours::black.withAlpha (0.7f));
    g.fillPath (name, juce::AffineTransform::translation (0.0f, 1.0f));
    g.setColour (palette::cream.withAlpha (0.7f));
    g.fillPath (name);

    for (const auto& corner : {juce::Point<float> (9.0f, 502.0f), juce::Point<float> (1015.0f, 502.0f)})
        paintScrew (g, corner, 4.5f, corner.x * 0.01f);

    return image;
}
} // namespace artwork
