#pragma once

#include "ParameterTable.h"
#include "SafeNumberReader.h"
#include "SafeXmlParser.h"

#include <gtest/gtest.h>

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
inline std::uint32_t storedTextLength (const std::vector<char>& bytes)
{
    std::uint32_t length = 0;
    for (int i = 3; i >= 0; --i)
        length = (length << 8) | (std::uint8_t) bytes[(size_t) (4 + i)];
    return length;
}

inline std::unique_ptr<juce::XmlElement> stateDocument (const std::vector<char>& bytes)
{
    if (bytes.size() < 8 || std::string (bytes.data(), 4) != "VC2!")
        return {};

    const auto length = storedTextLength (bytes);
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

// The rows a state block holds no value for: in a block an earlier build saved, the rows
// appended to the table since. Restoring such a block leaves them at the values they had.
inline std::vector<int> rowsNotNamedBy (const std::vector<char>& bytes)
{
    const auto named = valuesInState (bytes);
    std::vector<int> rows;
    for (int row = 0; row < parameterCount; ++row)
        if (named.count (row) == 0)
            rows.push_back (row);
    return rows;
}

// A normalised value as far from the row's default as the row allows, so that a row
// which kept it is told apart from one that fell back to its default.
inline double farFromDefault (int row)
{
    return parameterTable[row].value < 0.5f ? 1.0 : 0.0;
}

// A block this build wrote after taking `saved`, parted in two: `earlier` is `written`
// with the element of each row `saved` does not name cut out (and the text's length
// mended to match), and `appended` the value each cut element holds, by row. An element
// is cut only when it is exactly as this build writes a row, <Parameter ID Name Value/>
// with the row's own ID and name; anything else stays in `earlier`.
struct WrittenBack
{
    std::vector<char> earlier;
    std::map<int, double> appended;
};

inline WrittenBack partWrittenBack (const std::vector<char>& written, const std::vector<char>& saved)
{
    WrittenBack parts{written, {}};
    if (stateDocument (written) == nullptr)
        return parts;

    const auto length = storedTextLength (written);
    std::string text (written.data() + 8, length);

    for (const auto row : rowsNotNamedBy (saved))
    {
        const auto& info = parameterTable[row];
        const auto start = text.find ("<Parameter ID=\"" + info.id.toStdString() + "\"");
        const auto end = start == std::string::npos ? start : text.find ("/>", start);
        if (end == std::string::npos)
            continue;

        const auto elementText = text.substr (start, end + 2 - start);
        const auto element =
            parseXmlSafely (juce::String::fromUTF8 (elementText.data(), (int) elementText.size()));
        if (element == nullptr || !element->hasTagName ("Parameter") || element->getNumAttributes() != 3 ||
            element->getStringAttribute ("ID") != info.id ||
            element->getStringAttribute ("Name") != info.name || !element->hasAttribute ("Value"))
            continue;

        parts.appended[row] = SafeNumberReader::readDoubleAttribute (*element, "Value", -1.0);
        text.erase (start, elementText.size());
    }

    const auto textLength = (std::uint32_t) text.size();
    parts.earlier.assign (written.begin(), written.begin() + 4);
    for (int i = 0; i < 4; ++i)
        parts.earlier.push_back ((char) ((textLength >> (8 * i)) & 0xFF));
    parts.earlier.insert (parts.earlier.end(), text.begin(), text.end());
    parts.earlier.insert (parts.earlier.end(), written.begin() + 8 + (std::ptrdiff_t) length, written.end());
    return parts;
}

// `written`, what this build wrote after taking `saved` (a block an earlier build saved),
// is `saved` written back alike: byte for byte, nothing of its rows changed, but for one
// element more for each row appended to the table since, holding the value `kept` gives
// that row (what the instrument held before it took the block).
inline void expectWrittenBackAlike (const std::vector<char>& written, const std::vector<char>& saved,
                                    const std::map<int, double>& kept, const std::string& what)
{
    const auto back = partWrittenBack (written, saved);
    EXPECT_EQ (back.earlier, saved) << what;

    for (const auto row : rowsNotNamedBy (saved))
    {
        const auto found = back.appended.find (row);
        if (found == back.appended.end() || kept.count (row) == 0)
            ADD_FAILURE() << "no element or no value kept for " << parameterTable[row].id << ", " << what;
        else
            EXPECT_NEAR (found->second, kept.at (row), 1.0e-6) << parameterTable[row].id << ", " << what;
    }
}
