#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** What the user must hear about their files: a file they had could not be read and is
    kept aside under another name, or the folder their settings live in cannot be written.
    The readers and writers that find it hand it to a FileNotice::Sink; the processor
    queues it for the window and, in the standalone program, prints it. */
struct FileNotice
{
    enum class Kind
    {
        keptAside,        // `file` could not be read; its bytes are in `keptCopy`
        folderNotWritable // nothing can be written in `folder`
    };

    Kind kind = Kind::keptAside;
    juce::File file;
    juce::File keptCopy;
    juce::File folder;

    static FileNotice keptAsideAs (const juce::File& file, const juce::File& keptCopy)
    {
        return {Kind::keptAside, file, keptCopy, file.getParentDirectory()};
    }

    static FileNotice cannotWrite (const juce::File& folder)
    {
        return {Kind::folderNotWritable, {}, {}, folder};
    }

    /** One line, naming the kept copy or the folder by its full path. */
    juce::String text() const
    {
        if (kind == Kind::keptAside)
            return file.getFileName() + " could not be read. It is kept as \"" + keptCopy.getFullPathName() +
                   "\".";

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
