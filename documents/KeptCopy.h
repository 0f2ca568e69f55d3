#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Keeping a user's file aside before something replaces it.

    A damaged bank or settings file, or a backup that is about to lose the only copy of a
    user's programs, may still be worth something to its owner: before the program writes
    over it, a copy goes beside it as `<file name><suffix>`, then `<suffix>2`, `<suffix>3`
    ... up to `maxCopies`. An earlier copy is never overwritten, and a content that is
    already kept under one of these names is not copied again, so a file that stays
    damaged across many starts leaves one copy, not one per start.

    Any thread except the audio thread.
*/
namespace KeptCopy
{
constexpr int maxCopies = 1000;

/** The name of copy `number` (1 for the first) of `file`. */
juce::File nameFor (const juce::File& file, const juce::String& suffix, int number);

/** Makes sure a copy of `file` with its current content exists under one of the names
    above, and returns it; a null File when there was nothing to copy, no name left, or
    the copy failed. The copy goes through a temporary file that takes its name only once
    every byte is on disk, so a name never holds half a copy or an empty one, and a copy
    that fails (a full disk) leaves nothing behind: the next attempt starts afresh. */
juce::File keep (const juce::File& file, const juce::String& suffix);

/** What writes a copy: every byte of `source` into the new file `copy`, true only when
    all of them reached the disk. */
using Writer = std::function<bool (const juce::File& source, const juce::File& copy)>;

/** The writer keep uses. */
bool copyWhole (const juce::File& source, const juce::File& copy);

/** Copies `source` into the new file `copy` with the writer in use (copyWhole, or a
    ScopedWriter's): for every copy of a user's file that goes through a temporary file,
    so that a full disk never passes an empty copy for a whole one. */
bool writeCopy (const juce::File& source, const juce::File& copy);

/** While one exists, every copy in the process (keep, writeCopy) is written through
    `writer` instead (a test's disk that fails or fills up). One at a time. */
class ScopedWriter
{
public:
    explicit ScopedWriter (Writer writer);
    ~ScopedWriter();

private:
    JUCE_DECLARE_NON_COPYABLE (ScopedWriter)
};
} // namespace KeptCopy
