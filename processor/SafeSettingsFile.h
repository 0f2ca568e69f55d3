#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

/** Opening the framework's XML property files (the instrument's ".globals", the
    standalone program's ".settings") without ever handing the framework's parser a file
    it could choke on.

    The framework's property file reads its file with its own recursive parser, and when
    it saves, it parses every stored value that looks like XML again. So before it sees a
    file, the file is read through ExternalDocument and checked: a property document whose
    every value is safe to parse is left as it is. Anything else is damaged: it is kept
    aside first ("<name>.unreadable", one copy per distinct content, see KeptCopy), then
    replaced by a property file holding every value that could still be read from it, so
    one bad value or a damaged end costs only what is damaged. A damaged file that cannot
    be kept aside is never replaced; the settings then live in memory only.

    Message thread (or the thread that constructs the processor).
*/
namespace SafeSettingsFile
{
enum class Check
{
    missing,  // no file: the framework starts empty
    sound,    // the framework may read it as it is
    repaired, // the damaged file was kept aside and replaced by its readable values
    unusable  // damaged, and it could not be kept aside: nobody may read or replace it
};

/** The suffix of the kept copy of a damaged file. */
inline const juce::String keptCopySuffix{".unreadable"};

/** Checks `file` and repairs it when it is damaged (see above). */
Check check (const juce::File& file);

/** The values that can be read from `text`, as the framework would store them: from a
    whole property document when it is one, otherwise from every "VALUE" element that can
    still be read on its own. Values that look like XML but are not safe to parse are
    left out. */
juce::StringPairArray readValues (const juce::String& text);

/** check, then the framework's property file over `file` with `options`; over no file at
    all (nothing read, nothing written) when the file is unusable. */
std::unique_ptr<juce::PropertiesFile> open (const juce::File& file,
                                            const juce::PropertiesFile::Options& options);

/** The same for a file named by its options. */
std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& options);

/** check, then the framework's reload; an unusable file is not read and the values in
    memory stay. True when the file was read. */
bool reload (juce::PropertiesFile& properties);
} // namespace SafeSettingsFile
