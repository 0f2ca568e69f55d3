#include "UiPlatform.h"

namespace UiPlatform
{
namespace
{
bool anyTokenFound (const juce::String& tokens, const juce::String& platformTags)
{
    juce::StringArray parts;
    parts.addTokens (tokens, " \t\r\n", "\"");

    for (const auto& part : parts)
        if (platformTags.contains (part.trim()))
            return true;

    return false;
}
} // namespace

juce::String tags (bool isStandaloneProgram, juce::SystemStats::OperatingSystemType system)
{
    juce::String result;

    if (isStandaloneProgram)
        result << "Standalone ";

    if (system == juce::SystemStats::Android)
        result << "Android ";
    else if (system == juce::SystemStats::iOS)
        result << "iOS ";
    else if ((system & juce::SystemStats::MacOSX) != 0)
        result << "Mac ";
    else if ((system & juce::SystemStats::Windows) != 0)
        result << "Windows ";

    return result;
}

bool restrictionAllows (const juce::String& showIf, const juce::String& hideIf,
                        const juce::String& platformTags)
{
    return anyTokenFound (showIf, platformTags) && !anyTokenFound (hideIf, platformTags);
}
} // namespace UiPlatform
