#include "KeptCopy.h"

#include "ExternalDocument.h"
#include "FileReplacement.h"

namespace KeptCopy
{
namespace
{
juce::CriticalSection writerLock;
Writer* writerInUse = nullptr;
} // namespace

bool writeCopy (const juce::File& source, const juce::File& copy)
{
    const juce::ScopedLock lock (writerLock);
    return writerInUse != nullptr ? (*writerInUse) (source, copy) : copyWhole (source, copy);
}

juce::File nameFor (const juce::File& file, const juce::String& suffix, int number)
{
    return file.getSiblingFile (file.getFileName() + suffix + (number > 1 ? juce::String (number) : ""));
}

bool copyWhole (const juce::File& source, const juce::File& copy)
{
    juce::FileInputStream in (source);
    if (!in.openedOk())
        return false;

    const auto size = in.getTotalLength();

    {
        juce::FileOutputStream out (copy);
        if (!out.openedOk() || out.writeFromInputStream (in, -1) != size)
            return false;

        // A full disk often shows only here, when the buffered bytes go out: the framework's
        // own copy takes the buffer for the file and leaves an empty one.
        out.flush();
        if (out.getStatus().failed())
            return false;
    }

    return copy.getSize() == size;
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

        if (FileReplacement::replace (copy, [&file] (const juce::File& temporary)
                                      { return writeCopy (file, temporary); }))
            return copy;

        return {};
    }

    return {};
}

ScopedWriter::ScopedWriter (Writer writer)
{
    const juce::ScopedLock lock (writerLock);
    jassert (writerInUse == nullptr);
    writerInUse = new Writer (std::move (writer));
}

ScopedWriter::~ScopedWriter()
{
    const juce::ScopedLock lock (writerLock);
    delete writerInUse;
    writerInUse = nullptr;
}
} // namespace KeptCopy
