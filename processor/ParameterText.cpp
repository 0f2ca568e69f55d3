#include "ParameterText.h"

#include "ParameterTable.h"
#include "SafeNumberReader.h"

#include <cmath>

namespace ParameterText
{
namespace
{
using Text = ParameterMeaning::Text;

// The number a continuous row's text shows for a value, in double precision as the
// window always wrote it.
double shownNumber (const ParameterMeaning& meaning, double value)
{
    return meaning.text == Text::percent ? value * 100.0 : meaning.shown.at (value);
}

juce::String writeNumber (const ParameterMeaning& meaning, double number)
{
    if (meaning.text == Text::percent)
        return juce::String::formatted ("%d%%", (int) number);

    return juce::String::formatted ("%.1f ", number) + meaning.unit;
}

// The value whose text shows `number`, before it is held to the row's steps.
double valueShowing (const ParameterMeaning& meaning, double number)
{
    if (meaning.text == Text::percent)
        return number / 100.0;

    const auto& curve = meaning.shown;
    const auto scaled = (number - curve.offset) / curve.scale;
    return curve.squared ? std::sqrt (juce::jmax (0.0, scaled)) : scaled;
}

const char* nameFor (const ParameterMeaning& meaning, double value, bool followedIsOn)
{
    if (meaning.kind == ParameterKind::toggle)
    {
        const auto on = value > 0.0 ? 1 : 0;
        return meaning.wordsFollow >= 0 && followedIsOn ? meaning.namesWhileFollowedIsOn[(size_t) on]
                                                        : meaning.names[(size_t) on];
    }

    return meaning.names[(size_t) juce::jlimit (0, meaning.numNames - 1, juce::roundToInt (value))];
}

std::optional<float> nameOrNumber (int index, const ParameterMeaning& meaning, const juce::String& typed)
{
    const auto matches = [&typed] (const char* name)
    { return name != nullptr && typed.equalsIgnoreCase (name); };

    for (int i = 0; i < meaning.numNames; ++i)
        if (matches (meaning.names[(size_t) i]))
            return (float) i;

    if (meaning.kind == ParameterKind::toggle)
    {
        // Both words of a switch whose words follow another are read, whatever that one says.
        for (int i = 0; i < 2; ++i)
            if (matches (meaning.namesWhileFollowedIsOn[(size_t) i]))
                return (float) i;

        if (typed.equalsIgnoreCase ("off"))
            return 0.0f;
        if (typed.equalsIgnoreCase ("on"))
            return 1.0f;
    }

    // A switch's or choice's number past its ends names nothing: there is no item to
    // come nearest to.
    const auto number = SafeNumberReader::parseDouble (typed, SafeNumberReader::Rest::anything);
    if (number && *number >= 0.0 && *number <= (double) parameterTable[index].maxValue)
        return (float) *number;

    return std::nullopt;
}
} // namespace

juce::String hostText (int index, double value, bool followedIsOn)
{
    const auto& meaning = parameterMeaning (index);

    if (meaning.text == Text::names)
        return nameFor (meaning, value, followedIsOn);

    return writeNumber (meaning, shownNumber (meaning, value));
}

juce::String windowText (int index, double value, bool followedIsOn)
{
    return parameterMeaning (index).windowShowsText ? hostText (index, value, followedIsOn) : juce::String();
}

std::optional<float> valueForText (int index, const juce::String& text)
{
    const auto& meaning = parameterMeaning (index);
    const auto typed = text.trim();

    if (meaning.text == Text::names)
        return nameOrNumber (index, meaning, typed);

    auto number = SafeNumberReader::parseDouble (typed, SafeNumberReader::Rest::anything);
    if (!number)
        return std::nullopt;

    // Past either end, the end: "150%" is all there is.
    number = juce::jlimit (shownNumber (meaning, 0.0), shownNumber (meaning, 1.0), *number);

    // The step nearest to the value the number names: the number is the middle of its
    // text's span, or for a percentage the lower end, on which the steps fall exactly.
    return parameterRange (index).snapToLegalValue (
        (float) juce::jlimit (0.0, 1.0, valueShowing (meaning, *number)));
}
} // namespace ParameterText
