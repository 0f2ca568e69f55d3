// Paints every picture the instrument embeds and writes them into a folder:
//
//     velmora_artwork <output folder>
//
// The pictures in resources/ are this program's output, committed. A test runs it into
// a temporary folder and compares every file byte for byte with the committed one, so
// a change here goes together with the regenerated pictures:
//
//     cmake --build build/release --target velmora_artwork
//     build/release/tools/artwork/velmora_artwork resources
//
// See README.md in this folder for what the pictures are and how they are made.
#include "Artwork.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: velmora_artwork <output folder>\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI framework;

    // The window behind the manual's pictures goes before the framework does.
    struct WindowRelease
    {
        ~WindowRelease() { artwork::releaseWindow(); }
    } windowRelease;

    const auto folder =
        juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    if (!folder.isDirectory())
    {
        std::cerr << "no such folder: " << folder.getFullPathName() << "\n";
        return 2;
    }

    juce::String error;
    const auto lettering = artwork::Lettering::load (error);
    if (lettering == nullptr)
    {
        std::cerr << error << "\n";
        return 1;
    }

    size_t total = 0;

    for (const auto& picture : artwork::allPictures())
    {
        const auto image = picture.paint (*lettering);

        if (image.getWidth() != picture.width || image.getHeight() != picture.height)
        {
            std::cerr << picture.fileName << ": painted " << image.getWidth() << " x " << image.getHeight()
                      << " instead of " << picture.width << " x " << picture.height << "\n";
            return 1;
        }

        const auto data = artwork::encode (image, picture.kind);
        const auto file = folder.getChildFile (picture.fileName);

        if (data.getSize() == 0 || !file.getParentDirectory().createDirectory() ||
            !file.replaceWithData (data.getData(), data.getSize()))
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            return 1;
        }

        total += data.getSize();
        std::cout << juce::String (picture.fileName).paddedRight (' ', 24)
                  << juce::String ((int) data.getSize()).paddedLeft (' ', 8) << " bytes"
                  << (picture.isWindowPicture ? "  (from the window)" : "") << "\n";
    }

    // The same icon for Windows, all its sizes in one file.
    const auto windowsIcon = artwork::encodeWindowsIcon();
    const auto iconFile = folder.getChildFile ("icons/velmora.ico");
    if (!iconFile.replaceWithData (windowsIcon.getData(), windowsIcon.getSize()))
    {
        std::cerr << "cannot write " << iconFile.getFullPathName() << "\n";
        return 1;
    }
    total += windowsIcon.getSize();
    std::cout << juce::String ("icons/velmora.ico").paddedRight (' ', 24)
              << juce::String ((int) windowsIcon.getSize()).paddedLeft (' ', 8) << " bytes\n";

    std::cout << juce::String ("total").paddedRight (' ', 24)
              << juce::String ((int) total).paddedLeft (' ', 8) << " bytes\n";
    return 0;
}
