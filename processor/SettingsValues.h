#pragma once

#include <juce_core/juce_core.h>

#include <unordered_map>
#include <vector>

/** The values of a property file as the framework would hold them after reading it: each
    name once, in the order names first appear, a later entry of a name replacing its
    value. Unlike the framework's own container, finding a name takes constant time, so
    collecting the values of a file with any number of entries takes time in proportion to
    the file.

    Any thread except the audio thread; one thread at a time.
*/
class SettingsValues
{
public:
    /** Stores `value` under `name`; a name already present keeps its place. */
    void set (const juce::String& name, const juce::String& value);

    /** The value stored under `name` (names are case-sensitive), or null. */
    const juce::String* find (const juce::String& name) const;

    int size() const noexcept { return (int) entries.size(); }
    const juce::String& getName (int index) const { return entries[(size_t) index].name; }
    const juce::String& getValue (int index) const { return entries[(size_t) index].value; }

private:
    struct Entry
    {
        juce::String name, value;
    };

    struct NameHash
    {
        size_t operator() (const juce::String& name) const noexcept { return (size_t) name.hashCode64(); }
    };

    std::vector<Entry> entries;
    std::unordered_map<juce::String, size_t, NameHash> positions;
};
