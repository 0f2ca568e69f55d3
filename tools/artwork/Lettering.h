#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace artwork
{
/** The typefaces every picture letters with, read from font files at fixed paths.

    Fonts are never looked up by family name: which fonts a machine has installed, and
    which of them the system would pick, must not change a single pixel. The files come
    from Debian's fonts-dejavu-core package (tools/install-deps.sh installs it); their
    licence lets anyone use them, and the licence page of the manual names them. */
class Lettering
{
public:
    /** Loads every typeface; null with `error` set when a file is missing or unusable. */
    static std::unique_ptr<Lettering> load (juce::String& error);

    juce::Font sans (float height) const { return make (sansRegular, height); }
    juce::Font sansBold (float height) const { return make (sansBoldFace, height); }
    juce::Font serifBold (float height) const { return make (serifBoldFace, height); }

    /** The folder the font files are read from. */
    static juce::File fontFolder();

private:
    Lettering() = default;
    static juce::Font make (const juce::Typeface::Ptr& typeface, float height);

    juce::Typeface::Ptr sansRegular, sansBoldFace, serifBoldFace;
};
} // namespace artwork
