#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What the user must hear about their files: a file they had could not be read, or held
    more than is kept, and is kept aside under another name; a missing file came back from
    its backup; another instance kept a file busy so long that a change could not be
    written; or the folder their settings live in cannot be written.
    The readers and writers that find it hand it to a FileNotice::Sink; the processor
    queues it for the window and, in the standalone program, prints it. */
struct FileNotice
{
    enum class Kind
    {
        keptAside,          // `file` could not be read; its bytes are in `keptCopy`
        trimmed,            // `file` held too much nothing reads; it is whole in `keptCopy`
        restoredFromBackup, // `file` was missing; it now holds the bytes of `keptCopy`, its backup
        busy,               // another instance held `file` too long: a change to it was not written
        folderNotWritable   // nothing can be written in `folder`
    };

    Kind kind = Kind::keptAside;
    juce::File file;
    juce::File keptCopy;
    juce::File folder;

    static FileNotice keptAsideAs (const juce::File& file, const juce::File& keptCopy)
    {
        return {Kind::keptAside, file, keptCopy, file.getParentDirectory()};
    }

    static FileNotice trimmedKeptAs (const juce::File& file, const juce::File& keptCopy)
    {
        return {Kind::trimmed, file, keptCopy, file.getParentDirectory()};
    }

    static FileNotice restoredFrom (const juce::File& file, const juce::File& backup)
    {
        return {Kind::restoredFromBackup, file, backup, file.getParentDirectory()};
    }

    static FileNotice busyFile (const juce::File& file)
    {
        return {Kind::busy, file, {}, file.getParentDirectory()};
    }

    static FileNotice cannotWrite (const juce::File& folder)
    {
        return {Kind::folderNotWritable, {}, {}, folder};
    }

    /** One line, naming the kept copy, the backup, the file or the folder by its full path. */
    juce::String text() const
    {
        switch (kind)
        {
            case Kind::keptAside:
                return file.getFileName() + " could not be read. It is kept as \"" +
                       keptCopy.getFullPathName() + "\".";

            case Kind::trimmed:
                return file.getFileName() +
                       " held more entries than are kept and was replaced by the ones in use. " +
                       "It is kept whole as \"" + keptCopy.getFullPathName() + "\".";

            case Kind::restoredFromBackup:
                return file.getFileName() + " was missing. Its programs were restored from \"" +
                       keptCopy.getFullPathName() + "\".";

            case Kind::busy:
                return "\"" + file.getFullPathName() +
                       "\" was in use by another instance for too long: the change was not saved.";

            case Kind::folderNotWritable:
                break;
        }

        return "The settings folder \"" + folder.getFullPathName() +
               "\" cannot be written: changed settings and programs will not be kept.";
    }

    bool operator== (const FileNotice& other) const
    {
        return kind == other.kind && file == other.file && keptCopy == other.keptCopy &&
               folder == other.folder;
    }

    using Sink = std::function<void (const FileNotice&)>;
};
