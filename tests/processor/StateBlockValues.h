#pragma once

#include "ParameterTable.h"
#include "SafeNumberReader.h"
#include "SafeXmlParser.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

// What a state block the plug-in handed a host holds, read as a test reads it. The block
// is the framework's binary-wrapped XML text ("VC2!", the text's length as four bytes,
// little end first, the text and a zero), possibly followed by data of the wrapper's own.
// The length is read, never searched past: its bytes may be any value, '<' included.
inline std::unique_ptr<juce::XmlElement> stateDocument (const std::vector<char>& bytes)
{
    if (bytes.size() < 8 || std::string (bytes.data(), 4) != "VC2!")
        return {};

    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | (std::uint8_t) bytes[(size_t) (4 + i)];

    if (length > bytes.size() - 8)
        return {};

    const std::string text (bytes.data() + 8, strnlen (bytes.data() + 8, length));
    return parseXmlSafely (juce::String::fromUTF8 (text.data(), (int) text.size()));
}

// Every parameter value in a state block, by the parameter's row.
inline std::map<int, double> valuesInState (const std::vector<char>& bytes)
{
    std::map<int, double> values;
    const auto root = stateDocument (bytes);

    if (auto* program = root != nullptr ? root->getChildByName ("Program") : nullptr)
        for (auto* parameter : program->getChildWithTagNameIterator ("Parameter"))
            values[findParameterIndex (parameter->getStringAttribute ("ID"))] =
                SafeNumberReader::readDoubleAttribute (*parameter, "Value", -1.0);

    return values;
}

// The "ProgramIndex" a state block names; -1 when it names none.
inline int programIndexInState (const std::vector<char>& bytes)
{
    const auto root = stateDocument (bytes);
    auto* program = root != nullptr ? root->getChildByName ("Program") : nullptr;
    return program != nullptr ? SafeNumberReader::readIntAttribute (*program, "ProgramIndex", -1) : -1;
}
