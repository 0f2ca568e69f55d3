#include "EditorMessages.h"

#include "ParameterTable.h"
#include "SafeNumberReader.h"

#include <cstring>

namespace EditorMessages
{
juce::String updateParameter (int parameterIndex)
{
    return updateParameterPrefix + juce::String (parameterIndex);
}

int parseUpdateParameter (const juce::String& message)
{
    if (!message.startsWith (updateParameterPrefix))
        return -1;

    // Digits only: a sign, a blank or a trailing letter would make the number reader
    // accept texts that no processor ever sends.
    const auto digits = message.substring ((int) std::strlen (updateParameterPrefix));

    if (digits.isEmpty() || !digits.containsOnly ("0123456789"))
        return -1;

    const auto index = SafeNumberReader::readInt (digits, -1);
    return juce::isPositiveAndBelow (index, parameterCount) ? index : -1;
}
} // namespace EditorMessages
