#include "SettingsValues.h"

void SettingsValues::set (const juce::String& name, const juce::String& value)
{
    const auto [position, added] = positions.try_emplace (name, entries.size());

    if (added)
        entries.push_back ({name, value});
    else
        entries[position->second].value = value;
}

const juce::String* SettingsValues::find (const juce::String& name) const
{
    const auto position = positions.find (name);
    return position != positions.end() ? &entries[position->second].value : nullptr;
}
