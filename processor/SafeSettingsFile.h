#pragma once

#include "FileNotice.h"
#include "SettingsValues.h"

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Opening the framework's XML property files (the instrument's ".globals", the
    standalone program's ".settings") without ever handing the framework a file it could
    choke on or take for ever over.

    The framework's property file reads its file with its own recursive parser, and when
    it saves, it parses every stored value that looks like XML again. So before it sees a
    file, the file is read through ExternalDocument and checked: a property document whose
    every value is safe to parse is left as it is. Anything else is damaged: it is kept
    aside first ("<name>.unreadable", one copy per distinct content, see KeptCopy), then
    replaced by a property file holding every value that could still be read from it, so
    one bad value or a damaged end costs only what is damaged. A damaged file that cannot
    be kept aside is never replaced; the settings then live in memory only.

    The framework also finds every key by searching all the others, so its reading, and
    every later change, costs time in proportion to the square of the entries. A file
    may hold entries the caller does not use (a later version's, a hand edit's); they stay
    while they are few, but a file with more than maxUnusedEntries of them, or more than
    maxUnusedBytes of their text, is kept aside like a damaged one and replaced by the
    values the caller uses. A file whose document is whole but followed by anything but
    white space, comments and instructions (a damaged end) is kept aside and rewritten
    the same way. Everything here takes time in proportion to the file's size, whatever
    it holds, so the framework only ever reads a file of bounded entries.

    Each copy kept aside, and a damaged file that could not be, is told to `notices`
    (when given): the user then hears where their file went, or that the folder cannot be
    written.

    Message thread (or the thread that constructs the processor).
*/
namespace SafeSettingsFile
{
enum class Check
{
    missing,  // no file: the framework starts empty
    sound,    // the framework may read it as it is
    repaired, // kept aside and replaced by its readable values (beyond the limits, the used ones)
    unusable  // damaged, and it could not be kept aside: nobody may read or replace it
};

/** The suffix of the kept copy of a damaged file. */
inline const juce::String keptCopySuffix{".unreadable"};

/** How much a file may hold that its caller does not use. A duplicate entry of a used
    name counts too: only the last one is used. */
constexpr int maxUnusedEntries = 1000;
constexpr juce::int64 maxUnusedBytes = 1024 * 1024;

/** Checks `file` and repairs it when it is damaged or holds too much that is not among
    `usedKeys` (see above). */
Check check (const juce::File& file, const juce::StringArray& usedKeys, const FileNotice::Sink& notices = {});

/** The values that can be read from `text`, as the framework would store them: from a
    whole property document when it is one, otherwise from every "VALUE" element that can
    still be read on its own. Values that look like XML but are not safe to parse are
    left out. */
SettingsValues readValues (const juce::String& text);

/** Removes the temporary files an interrupted write of `file` or of its kept copies left
    beside them (see StrayTemporaries), then check, then the framework's property file
    over `file` with `options`; over no file at all (nothing read, nothing written) when
    the file is unusable. */
std::unique_ptr<juce::PropertiesFile> open (const juce::File& file,
                                            const juce::PropertiesFile::Options& options,
                                            const juce::StringArray& usedKeys,
                                            const FileNotice::Sink& notices = {});

/** The same for a file named by its options. */
std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& options,
                                            const juce::StringArray& usedKeys,
                                            const FileNotice::Sink& notices = {});

/** check, then the framework's reload; an unusable file is not read and the values in
    memory stay. True when the file was read. */
bool reload (juce::PropertiesFile& properties, const juce::StringArray& usedKeys,
             const FileNotice::Sink& notices = {});
} // namespace SafeSettingsFile
