/*
 * Finds the resources and artefacts folders from build-time paths, and reads embedded resources by
 * file name: embeddedFile looks up the resource name for a file and copies its bytes, and
 * embeddedPicture decodes those bytes into an image.
 */
#include "ResourceTestSupport.h"

#include "EmbeddedResources.h"

#include <cstdlib>
#include <unistd.h>

namespace velmora::test
{
juce::File resourceFolder()
{
    return juce::File (VELMORA_SOURCE_DIR).getChildFile ("resources");
}

juce::MemoryBlock embeddedFile (const juce::String& fileName)
{
    const auto name = EmbeddedResources::resourceNameForFile (fileName.toStdString());
    int size = 0;
    const char* data = EmbeddedResources::getNamedResource (name.c_str(), size);

    // A missing resource or a size of zero or less gives an empty block, which embeddedPicture
    // then turns into an invalid image.
    if (data == nullptr || size <= 0)
        return {};

    return juce::MemoryBlock (data, (size_t) size);
}

juce::Image embeddedPicture (const juce::String& fileName)
{
    const auto data = embeddedFile (fileName);

    if (data.isEmpty())
        return {};

    // Bytes in no format the framework can read give an invalid image.
    return juce::ImageFileFormat::loadFrom (data.getData(), data.getSize());
}

juce::File artefactFolder()
{
    const juce::File folder (VELMORA_TEST_ARTEFACTS_DIR);
    (void) folder.createDirectory();
    return folder;
}
} // namespace velmora::test
