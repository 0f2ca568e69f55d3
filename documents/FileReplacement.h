#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replacing a file of ours so that, whatever happens, it holds either its old bytes or
    the whole new ones.

    The new bytes go into a temporary file beside the target, created for this write
    alone, which reaches the disk (fsync) before it is renamed over the target in one
    step. The target is never deleted or truncated first: when the temporary file cannot
    be written, has gone (another process removed it), or the rename fails, the target
    stays as it was, byte for byte, and the write reports failure. The framework's own
    replace falls back to a copy that deletes the target first, so none of our files go
    through it.

    The temporary file's name is "<name without extension>_temp<hex><extension>", the
    family StrayTemporaries removes after a write that was cut short.

    Any thread except the audio thread.
*/
namespace FileReplacement
{
/** Writes every byte of the new content into the empty file `temporary`; true when all of
    them were written. */
using Writer = std::function<bool (const juce::File& temporary)>;

/** Replaces `target` with what `write` puts in a fresh temporary file. */
bool replace (const juce::File& target, const Writer& write);

bool replaceWithBytes (const juce::File& target, const void* data, size_t size);

/** `document` as the framework's XmlElement::writeTo (File, format) would write it. */
bool replaceWithDocument (const juce::File& target, const juce::XmlElement& document,
                          const juce::XmlElement::TextFormat& format = {});
} // namespace FileReplacement
