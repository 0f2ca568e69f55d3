#include "KeptCopy.h"

#include "ExternalDocument.h"

namespace KeptCopy
{
juce::File nameFor (const juce::File& file, const juce::String& suffix, int number)
{
    return file.getSiblingFile (file.getFileName() + suffix + (number > 1 ? juce::String (number) : ""));
}

juce::File keep (const juce::File& file, const juce::String& suffix)
{
    // Copying a named pipe would wait for a writer; there is nothing to keep in it.
    if (!ExternalDocument::isRegularFile (file))
        return {};

    for (int number = 1; number <= maxCopies; ++number)
    {
        const auto copy = nameFor (file, suffix, number);

        if (copy.exists())
        {
            if (copy.existsAsFile() && copy.getSize() == file.getSize() && copy.hasIdenticalContentTo (file))
                return copy;

            continue;
        }

        juce::TemporaryFile temporary (copy);
        if (file.copyFileTo (temporary.getFile()) && temporary.overwriteTargetFileWithTemporary())
            return copy;

        return {};
    }

    return {};
}
} // namespace KeptCopy
