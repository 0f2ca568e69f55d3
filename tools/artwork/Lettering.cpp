/*
 * Reads three DejaVu font files from one fixed folder and turns each into a typeface. load tries
 * all three and, if any of them fails, returns null as a whole. The fonts handed out are made from
 * these typefaces at the height asked for.
 */
#include "Lettering.h"

namespace artwork
{
namespace
{
juce::Typeface::Ptr loadTypeface (const juce::String& fileName, juce::String& error)
{
    const auto file = Lettering::fontFolder().getChildFile (fileName);
    juce::MemoryBlock data;

    // An empty file counts as unreadable, so createSystemTypefaceFor is never given zero bytes.
    if (!file.loadFileAsData (data) || data.getSize() == 0)
    {
        error =
            "cannot read the font file " + file.getFullPathName() + " (tools/install-deps.sh installs it)";
        return nullptr;
    }

    auto typeface = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

    if (typeface == nullptr)
        error = "the font file " + file.getFullPathName() + " cannot be used";

    return typeface;
}
} // namespace

juce::File Lettering::fontFolder()
{
    return juce::File ("/usr/share/fonts/truetype/dejavu");
}

std::unique_ptr<Lettering> Lettering::load (juce::String& error)
{
    std::unique_ptr<Lettering> lettering (new Lettering());
    lettering->sansRegular = loadTypeface ("DejaVuSans.ttf", error);
    // All three files are tried before the check, and error is written only on failure, so when
    // several fail it holds the message of the last one.
    lettering->sansBoldFace = loadTypeface ("DejaVuSans-Bold.ttf", error);
    lettering->serifBoldFace = loadTypeface ("DejaVuSerif-Bold.ttf", error);

    if (lettering->sansRegular == nullptr || lettering->sansBoldFace == nullptr ||
        lettering->serifBoldFace == nullptr)
        return nullptr;

    return lettering;
}

juce::Font Lettering::make (const juce::Typeface::Ptr& typeface, float height)
{
    return juce::Font (typeface).withHeight (height);
}
} // namespace artwork
