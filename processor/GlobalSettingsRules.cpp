#include "GlobalSettingsRules.h"

#include <array>
#include <limits>

namespace GlobalSettingsRules
{
namespace
{
// The value the text means, stored where the instrument reads it.
template<auto member, auto valueFor>
bool store (Values& values, const juce::String& text)
{
    const auto value = valueFor (text);
    return (values.*member).exchange (value) != value;
}

// In the order the settings page lists them. Boxes of 0-based settings carry the stored
// number + 1 as their item ID.
const std::array<Row, 7>& table()
{
    using C = Consequence;

    static const std::array<Row, 7> settings{{
        {globalTuningKey, "11", "cmb_GlobalTuning", 0, store<&Values::globalTuning, referencePitchFor>,
         C::retune, false},
        {midiChannelKey, "17", "cmb_MidiChannel", 0, store<&Values::midiChannel, midiChannelFor>,
         C::controllerMapping, false},
        {wahControlKey, "2", "cmb_WahControl", 1, store<&Values::wahControllerCC, wahControllerFor>,
         C::controllerMapping, true},
        // Held keys are released before the shift changes, so that no note-off arrives
        // for a key the engine never struck.
        {octaveShiftKey, "0", "cmb_OctaveShift", 1, store<&Values::octaveShift, octaveShiftFor>,
         C::releaseNotesFirst, true},
        {receiveProgramChangeKey, "1", "btn_ReceiveMidiPC", 0,
         store<&Values::receiveProgramChange, isSwitchOn>, C::none, false},
        {useAftertouchKey, "1", "btn_UseAftertouch", 0, store<&Values::useAftertouch, isSwitchOn>, C::none,
         false},
        {usePitchBendKey, "1", "btn_UsePitchBend", 0, store<&Values::usePitchBend, isSwitchOn>, C::none,
         false},
    }};

    return settings;
}
} // namespace

Values::Values()
{
    for (const auto& row : rows)
        (void) row.store (*this, row.defaultText);
}

const Row* Rows::begin() const noexcept
{
    return table().data();
}

const Row* Rows::end() const noexcept
{
    return table().data() + table().size();
}

const Row* findByKey (const juce::String& key)
{
    for (const auto& row : rows)
        if (row.key == key)
            return &row;

    return nullptr;
}

const Row* findByControl (const juce::String& controlID)
{
    for (const auto& row : rows)
        if (row.controlID == controlID)
            return &row;

    return nullptr;
}

juce::StringArray allKeys()
{
    juce::StringArray keys;

    for (const auto& row : rows)
        keys.add (row.key);

    return keys;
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
