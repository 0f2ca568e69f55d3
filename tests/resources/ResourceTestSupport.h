#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

// Helpers shared by the tests of the embedded documents and pictures.
namespace velmora::test
{
/** The repository's resources folder, whose files are embedded. */
juce::File resourceFolder();

/** The embedded bytes of a file of the resources folder, by its file name; empty when
    the file is not embedded. */
juce::MemoryBlock embeddedFile (const juce::String& fileName);

/** A decoded embedded picture; invalid when it is missing or does not decode. */
juce::Image embeddedPicture (const juce::String& fileName);

/** A fresh folder of its own under TMPDIR (or /tmp), created atomically, removed with
    everything in it when the object goes. */
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const char* prefix);
    ~TemporaryFolder();

    const juce::File& getFolder() const noexcept { return folder; }

private:
    juce::File folder;
};

/** Where this suite leaves what a reviewer looks at; created on first use. */
juce::File artefactFolder();
} // namespace velmora::test
