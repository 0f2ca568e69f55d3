#include "FileReplacement.h"

#if JUCE_WINDOWS
#include "WindowsHeaders.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace FileReplacement
{
namespace
{
constexpr int namesToTry = 16;

juce::File temporaryNameFor (const juce::File& target, juce::Random& random)
{
    return target.getSiblingFile (target.getFileNameWithoutExtension() + "_temp" +
                                  juce::String::toHexString (random.nextInt()) + target.getFileExtension());
}

#if JUCE_WINDOWS
bool createNew (const juce::File& file)
{
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    CloseHandle (handle);
    return true;
}

bool flushToDisk (const juce::File& file)
{
    const auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                     OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;

    const bool flushed = FlushFileBuffers (handle) != 0;
    CloseHandle (handle);
    return flushed;
}

bool renameOver (const juce::File& temporary, const juce::File& target)
{
    return MoveFileExW (temporary.getFullPathName().toWideCharPointer(),
                        target.getFullPathName().toWideCharPointer(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

void removeFile (const juce::File& file)
{
    DeleteFileW (file.getFullPathName().toWideCharPointer());
}

void flushFolder (const juce::File&) {}
#else
bool createNew (const juce::File& file)
{
    const auto fd =
        ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;

    ::close (fd);
    return true;
}

bool flushToDisk (const juce::File& file)
{
    // O_NOFOLLOW: the name is ours alone, and a link put in its place is nothing of ours.
    const auto fd = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;

    const bool flushed = ::fsync (fd) == 0;
    return ::close (fd) == 0 && flushed;
}

bool renameOver (const juce::File& temporary, const juce::File& target)
{
    return ::rename (temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

void removeFile (const juce::File& file)
{
    (void) ::unlink (file.getFullPathName().toRawUTF8());
}

// The new name itself lives in the folder: without this a power cut may bring back the
// old file, or none.
void flushFolder (const juce::File& folder)
{
    const auto fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;

    (void) ::fsync (fd);
    (void) ::close (fd);
}
#endif
} // namespace

bool replace (const juce::File& target, const Writer& write)
{
    juce::Random random;
    juce::File temporary;

    for (int attempt = 0; attempt < namesToTry && temporary == juce::File(); ++attempt)
    {
        const auto candidate = temporaryNameFor (target, random);
        if (createNew (candidate))
            temporary = candidate;
    }

    if (temporary == juce::File())
        return false;

    if (!write (temporary) || !flushToDisk (temporary) || !renameOver (temporary, target))
    {
        removeFile (temporary);
        return false;
    }

    flushFolder (target.getParentDirectory());
    return true;
}

bool replaceWithBytes (const juce::File& target, const void* data, size_t size)
{
    return replace (target,
                    [&] (const juce::File& temporary)
                    {
                        juce::FileOutputStream out (temporary);
                        if (!out.openedOk() || !out.write (data, size))
                            return false;

                        out.flush();
                        return !out.getStatus().failed();
                    });
}

bool replaceWithDocument (const juce::File& target, const juce::XmlElement& document,
                          const juce::XmlElement::TextFormat& format)
{
    juce::MemoryOutputStream text;
    document.writeTo (text, format);
    return replaceWithBytes (target, text.getData(), text.getDataSize());
}
} // namespace FileReplacement
