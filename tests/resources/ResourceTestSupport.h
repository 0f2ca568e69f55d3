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

/** Where this suite leaves what a reviewer looks at; created on first use. */
juce::File artefactFolder();
} // namespace velmora::test
