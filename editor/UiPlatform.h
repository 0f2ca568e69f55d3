#pragma once

#include <juce_core/juce_core.h>

/** Which controls a platform shows: a control with a restriction is built only where at
    least one of its ShowIf tokens and none of its HideIf tokens is found in the platform's
    tags. */
namespace UiPlatform
{
/** "Standalone " in the standalone program, then one operating-system tag ("Android ",
    "iOS ", "Mac " or "Windows "); other systems add none, so on Linux the plug-in's tags
    are empty. */
juce::String tags (bool isStandaloneProgram, juce::SystemStats::OperatingSystemType system);

/** Tokens are split at single blanks, tabs and line breaks (double-quoted text stays one
    token), then trimmed; an empty token is found in any tags. */
bool restrictionAllows (const juce::String& showIf, const juce::String& hideIf,
                        const juce::String& platformTags);
} // namespace UiPlatform
