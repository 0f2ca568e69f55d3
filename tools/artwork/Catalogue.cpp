#include "Artwork.h"

namespace artwork
{
std::vector<Picture> allPictures()
{
    using K = FileKind;
    const auto tab = [] (int index)
    { return [index] (const Lettering& l) { return paintToneTab (l, index); }; };
    const auto icon = [] (Icon which, int size)
    { return [which, size] (const Lettering&) { return paintIcon (which, size); }; };
    const auto window = [] (WindowPicture which, int w, int h)
    { return [which, w, h] (const Lettering& l) { return paintWindowPicture (l, which, w, h); }; };

    std::vector<Picture> pictures = {
        {"Velmora_Splash.png", 674, 348, K::png, paintSplashScreen},
        {"background.png", 1024, 512, K::png, paintMainBackground},
        {"settings_bkg.png", 1024, 512, K::png, paintSettingsBackground},
        {"a01_brilliant.png", 72, 328, K::png, tab (0)},
        {"a02_treble.png", 72, 328, K::png, tab (1)},
        {"a03_medium.png", 72, 328, K::png, tab (2)},
        {"a04_soft.png", 72, 328, K::png, tab (3)},
        {"a05_cd.png", 72, 328, K::png, tab (4)},
        {"a06_ab.png", 72, 328, K::png, tab (5)},
        {"DamperKnob.png", 30, 66, K::png, paintDamperKnob},
        {"menu.png", 128, 128, K::png, icon (Icon::menu, 128)},
        {"add_w64.png", 64, 64, K::png, icon (Icon::add, 64)},
        {"gears_w128.png", 128, 128, K::png, icon (Icon::gears, 128)},
        {"cancel_w128.png", 128, 128, K::png, icon (Icon::cancel, 128)},
        {"arrow_left_w128.png", 128, 128, K::png, icon (Icon::arrowLeft, 128)},
        {"arrow_right_w128.png", 128, 128, K::png, icon (Icon::arrowRight, 128)},
        {"search_w256.png", 256, 256, K::png, icon (Icon::search, 256)},
        {"text_w256.png", 256, 256, K::png, icon (Icon::text, 256)},
        {"clavi_pickups.jpg", 720, 411, K::jpeg, paintPickupsIllustration},

        // The manual's pictures of parts of the window, rendered from the window itself.
        {"clavi_tabs.jpg", 400, 190, K::jpeg, window (WindowPicture::toneTabs, 400, 190), true},
        {"help_amp.jpg", 400, 91, K::jpeg, window (WindowPicture::amplifier, 400, 91), true},
        {"help_fx.jpg", 400, 241, K::jpeg, window (WindowPicture::effects, 400, 241), true},
        {"help_wah.jpg", 400, 92, K::jpeg, window (WindowPicture::wah, 400, 92), true},
    };

    // The program's icon for the desktop's menus, one picture per size.
    for (const auto size : applicationIconSizes)
        pictures.push_back ({"icons/velmora-" + juce::String (size) + ".png", size, size, K::png,
                             [size] (const Lettering&) { return paintApplicationIcon (size); }});

    return pictures;
}

juce::MemoryBlock encode (const juce::Image& image, FileKind kind)
{
    juce::MemoryOutputStream out;

    if (kind == FileKind::jpeg)
    {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality (0.85f);
        jpeg.writeImageToStream (image, out);
    }
    else
    {
        juce::PNGImageFormat png;
        png.writeImageToStream (image, out);
    }

    return out.getMemoryBlock();
}
} // namespace artwork
