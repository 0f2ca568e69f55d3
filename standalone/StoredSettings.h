#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <optional>

namespace OrvStandalone
{
/** Reading what the program keeps in its settings file: every value is outside text,
    which a damaged or hand-edited file can fill with anything. Each reader gives a value
    the program can use as it stands, or tells that there is none.

    Message thread.
*/
namespace StoredSettings
{
/** The keys of the settings file: the holder's device setup, mute switch and processor
    state, and the main window's position. */
inline const juce::String audioSetupKey{"audioSetup"};
inline const juce::String shouldMuteInputKey{"shouldMuteInput"};
inline const juce::String filterStateKey{"filterState"};
inline const juce::String windowXKey{"windowX"};
inline const juce::String windowYKey{"windowY"};

/** Every key above: what the program reads from its settings file. */
juce::StringArray allKeys();

/** "audioSetup": the device manager's stored state, read through ExternalDocument, with
    its numbers re-read by SafeNumberReader and written back in the framework's own form,
    so the device manager never reads a number from the file. A number that does not read
    is removed, and the device manager uses its own choice for it. Null when the text is
    no document; the tag is not checked (the device manager ignores a foreign one). */
std::unique_ptr<juce::XmlElement> readDeviceSetup (const juce::String& text);

/** "filterState": the processor's state block, from the framework's base-64 text form
    ("<byte count>.<characters>"). The framework's decoder allocates the byte count before
    looking at the characters, so only a count the characters can carry reaches it. False
    when the text does not decode to at least one byte. */
bool readStateBlock (const juce::String& text, juce::MemoryBlock& data);

/** A stored switch ("shouldMuteInput"): a leading integer other than 0 is on; text
    without one is off; no text at all (absent) gives `fallback`. */
bool readSwitch (const juce::PropertySet& settings, const juce::String& key, bool fallback);

/** A stored window coordinate ("windowX", "windowY"): the leading integer, or nothing
    when the key is absent or holds none. */
std::optional<int> readCoordinate (const juce::PropertySet& settings, const juce::String& key);

/** Where a window of `size` goes when its stored top-left corner is `position`: moved the
    least distance that puts it inside `displayArea` (or against its top-left corner, when
    it is larger). Computed without overflow for any position. */
juce::Point<int> limitToDisplays (juce::Point<int> position, juce::Rectangle<int> size,
                                  juce::Rectangle<int> displayArea);

/** The area that holds every display's usable area. */
juce::Rectangle<int> getAllDisplaysArea();
} // namespace StoredSettings
} // namespace OrvStandalone
