#pragma once

#include <juce_core/juce_core.h>

#include <vector>

/** Removing the temporary files that a write killed half-way leaves beside its target.

    Every file of ours is written to a temporary file beside it that then takes its name,
    so a write cut short by a kill or a crash leaves the old file whole, and the temporary
    one behind. Nothing else ever removes it: each start removes those of the files it
    owns, by their exact names and nothing else, so a file of the user's in the same
    folder is never touched, whatever it is called.

    Another instance (a second host, the standalone program) may be writing one of these
    files at that very moment. The bank's writers hold its lock file while they write,
    and a start removes the bank's temporary files only while it holds that lock, so
    never one in use. Any other writer whose temporary file a start removed fails as on
    a full disk: the rename finds nothing (see FileReplacement; the framework's own
    move is patched to fail the same way), a save reports its error and the file it was
    to replace stays whole, so nothing is lost, and no temporary file is left for ever.

    Any thread except the audio thread.
*/
namespace StrayTemporaries
{
/** A family of names of temporary files, matched whole. */
struct Pattern
{
    enum class Kind
    {
        framework, // juce::TemporaryFile's names for `name`
        numbered   // `name` followed by decimal digits
    };

    Kind kind = Kind::framework;
    juce::String name;
    bool numberedTarget = false;
};

/** The names the framework's writers (juce::TemporaryFile, as XmlElement::writeTo and
    File::replaceWithData use it, hidden or not) give a temporary file of `fileName`:
    "Velmora.programs" is written through "Velmora_temp<hex>.programs". With `numbered`,
    those of the numbered names too (`fileName`2, `fileName`3... as kept copies take). */
Pattern frameworkPattern (const juce::String& fileName, bool numbered = false);

/** `prefix` followed by decimal digits ("ClaviTuning.bin.tmp12345"). */
Pattern numberedPattern (const juce::String& prefix);

/** True when the whole of `fileName` is one of the names of `pattern`. */
bool matches (const Pattern& pattern, const juce::String& fileName);

/** Deletes every regular file directly inside `folder` whose name matches one of
    `patterns`; folders, links and everything else stay. Returns how many went. */
int remove (const juce::File& folder, const std::vector<Pattern>& patterns);
} // namespace StrayTemporaries
