#pragma once

#include "Lettering.h"

#include <functional>
#include <vector>

// Every picture the instrument embeds, by file name, with its pixel size, its file kind
// and the function that paints it. The table is the whole generator's contract; the
// painters live in one file per family of pictures.
namespace artwork
{
enum class FileKind
{
    png,
    jpeg
};

struct Picture
{
    // Relative to the output folder. Pictures directly in it are embedded in the
    // instrument; those in sub-folders ship beside it.
    juce::String fileName;
    int width;
    int height;
    FileKind kind;

    /** Paints the picture at exactly width x height. */
    std::function<juce::Image (const Lettering&)> paint;

    /** Set for the manual's pictures of parts of the window, which are rendered from the
        window itself (and so from the other pictures). */
    bool isWindowPicture = false;
};

/** All pictures, in the order they are written. */
std::vector<Picture> allPictures();

/** Encodes a picture as its file kind with the framework's writers: PNG (without an
    alpha channel for opaque pictures), or JPEG at quality 0.85. */
juce::MemoryBlock encode (const juce::Image& image, FileKind kind);

// The painters, one per family.
juce::Image paintMainBackground (const Lettering&);
juce::Image paintSettingsBackground (const Lettering&);
juce::Image paintToneTab (const Lettering&, int tabIndex);
juce::Image paintDamperKnob (const Lettering&);
juce::Image paintSplashScreen (const Lettering&);
juce::Image paintPickupsIllustration (const Lettering&);

enum class Icon
{
    menu,
    add,
    gears,
    cancel,
    arrowLeft,
    arrowRight,
    search,
    text
};

juce::Image paintIcon (Icon icon, int size);

/** The program's icon for the desktop, at one of the sizes desktops ask for. */
juce::Image paintApplicationIcon (int size);

/** The sizes the program's icon is drawn at, as the desktop's icon theme folders name them. */
inline constexpr int applicationIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

/** The program's icon as a Windows icon file (for the program, its installer and
    uninstaller): the sizes Windows shows (windowsIconSizes), each drawn for its size, the
    largest as PNG and the others as 32-bit bitmaps with their transparency mask, which
    every Windows version and every resource tool reads. */
juce::MemoryBlock encodeWindowsIcon();

inline constexpr int windowsIconSizes[] = {16, 24, 32, 48, 64, 256};

enum class WindowPicture
{
    toneTabs,
    amplifier,
    effects,
    wah
};

/** An area of the instrument's window, rendered by the window itself. The window is built
    on first use and kept for the other pictures. */
juce::Image paintWindowPicture (const Lettering&, WindowPicture which, int width, int height);

/** Closes the window the pictures were rendered from; before the framework shuts down. */
void releaseWindow();
} // namespace artwork
