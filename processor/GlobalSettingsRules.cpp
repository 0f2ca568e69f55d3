#include "GlobalSettingsRules.h"

#include <limits>

namespace GlobalSettingsRules
{
juce::StringArray allKeys()
{
    return {midiChannelKey, receiveProgramChangeKey, useAftertouchKey, usePitchBendKey,
            wahControlKey,  octaveShiftKey,          globalTuningKey};
}

int leadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();

    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    bool negative = false;

    if (*p == '-' || *p == '+')
    {
        negative = (*p == '-');
        ++p;
    }

    constexpr juce::int64 limit = std::numeric_limits<int>::max();
    juce::int64 value = 0;

    while (juce::CharacterFunctions::isDigit (*p))
    {
        value = juce::jmin (limit + 1, value * 10 + (*p - '0'));
        ++p;
    }

    if (negative)
        return static_cast<int> (-value);

    return static_cast<int> (juce::jmin (limit, value));
}

bool isSwitchOn (const juce::String& text)
{
    return text == "1";
}

int midiChannelFor (const juce::String& text)
{
    return leadingInteger (text);
}

int wahControllerFor (const juce::String& text)
{
    static constexpr int controllers[] = {1, 4, 11};
    return controllers[juce::jlimit (0, 2, leadingInteger (text))];
}

int octaveShiftFor (const juce::String& text)
{
    static constexpr int shifts[] = {0, -12, 12};
    return shifts[juce::jlimit (0, 2, leadingInteger (text))];
}

float referencePitchFor (const juce::String& text)
{
    return static_cast<float> (
        juce::jlimit (430, 450, juce::jlimit (-1000, 1000, leadingInteger (text)) + 429));
}
} // namespace GlobalSettingsRules
