/*
 * Reads, interprets and writes the program bank's XML for bank files and saved state alike.
 * Reading goes through ExternalDocument, and readChecked also checks what follows the root
 * element. readProgram and readParameterChanges turn a Program element into a list entry and into
 * the value changes that applying it makes, using readInt and SafeNumberReader so malformed
 * numbers fall back to a default or are skipped. Every write replaces the whole file through
 * FileReplacement's temporary file. stampOf lets a caller notice another writer's change from
 * metadata alone.
 */
#include "BankFile.h"

#include "ExternalDocument.h"
#include "FileReplacement.h"
#include "KeptCopy.h"
#include "SafeNumberReader.h"
#include "SafeXmlParser.h"

#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>

namespace BankFile
{
std::unique_ptr<juce::XmlElement> read (const juce::File& file)
{
    return ExternalDocument::readFile (file).root;
}

Reading readChecked (const juce::File& file)
{
    auto reading = ExternalDocument::readFile (file);
    // A document that failed to parse is never whole, whatever its text holds.
    const bool whole = reading.root != nullptr && isWholeSafeXmlDocument (reading.text);
    return {std::move (reading.root), whole};
}

Stamp stampOf (const juce::File& file)
{
#if JUCE_WINDOWS
    // On Windows a narrow string would be read in the system code page, so the wide form keeps
    // every character of the path.
    const std::filesystem::path path (file.getFullPathName().toWideCharPointer());
#else
    const std::filesystem::path path (file.getFullPathName().toStdString());
#endif

    // The framework's own modification time has whole seconds on some systems, too coarse
    // to tell two writes of one second apart.
    std::error_code error;
    const auto size = std::filesystem::file_size (path, error);
    // Any failure, a missing file included, gives the default Stamp, so two failed reads compare
    // equal.
    if (error)
        return {};

    const auto written = std::filesystem::last_write_time (path, error);
    if (error)
        return {};

    // The write time is counted in the file clock's own units, so a stamp compares only against
    // stamps taken the same way.
    return {(std::int64_t) size, (std::int64_t) written.time_since_epoch().count(),
            (std::uint64_t) file.getFileIdentifier()};
}

bool belongsToBank (const juce::XmlElement& root, const juce::String& bankName)
{
    return root.getTagName().equalsIgnoreCase (bankName);
}

bool isProgram (const juce::XmlElement& element)
{
    return element.getTagName() == Tag::program;
}

int readInt (const juce::XmlElement& element, const juce::String& attributeName, int defaultValue)
{
    if (!element.hasAttribute (attributeName))
        return defaultValue;

    // The framework's own reader overflows on long digit runs; this one saturates.
    auto text = element.getStringAttribute (attributeName).getCharPointer().findEndOfWhitespace();
    // For "  -42x": the leading blanks are skipped, the sign is noted, the digits 4 and 2 give 42,
    // the x ends the loop, and -42 is returned.
    const bool negative = *text == '-';
    if (negative || *text == '+')
        ++text;

    juce::int64 magnitude = 0;
    // One past INT_MAX, so "-2147483648" reaches INT_MIN exactly once negated; a positive run that
    // reaches the limit is clamped back to INT_MAX below.
    constexpr juce::int64 limit = (juce::int64) std::numeric_limits<int>::max() + 1;

    for (auto c = *text; c >= '0' && c <= '9'; c = *++text)
        magnitude = std::min (limit, magnitude * 10 + (c - '0'));

    const auto value = negative ? -magnitude : magnitude;
    return (int) juce::jlimit ((juce::int64) std::numeric_limits<int>::min(),
                               (juce::int64) std::numeric_limits<int>::max(), value);
}

ProgramInfo readProgram (const juce::XmlElement& program)
{
    ProgramInfo info;
    info.id = readInt (program, Attribute::id, 0);
    info.name = program.getStringAttribute (Attribute::name);
    info.description = program.getStringAttribute (Attribute::description);
    info.auxInt = 0;
    info.favorite = program.getBoolAttribute (Attribute::favorite, false);
    info.programChange = readInt (program, Attribute::programChange, 0);

    for (auto* child : program.getChildIterator())
    {
        // Only children tagged exactly "Parameter" become entries; any other child is ignored.
        if (child->getTagName() != Tag::parameter)
            continue;

        ParameterInfo parameter;
        parameter.id = child->getStringAttribute (Attribute::id);
        parameter.name = child->getStringAttribute (Attribute::name);
        // 0 is the fallback passed in for text that cannot be read; unlike readParameterChanges,
        // nothing here is limited to 0..1.
        parameter.value = SafeNumberReader::readFloat (child->getStringAttribute (Attribute::value), 0.0f);
        parameter.valueString = child->getStringAttribute (Attribute::valueString);
        info.parameters.add (parameter);
    }

    return info;
}

juce::XmlElement* addProgram (juce::XmlElement& root, int id, const juce::String& name)
{
    auto* program = root.createNewChildElement (Tag::program);
    program->setAttribute (Attribute::id, id);
    program->setAttribute (Attribute::name, name);
    program->setAttribute (Attribute::description, juce::String());
    program->setAttribute (Attribute::favorite, 0);
    program->setAttribute (Attribute::programChange, -1);
    return program;
}

void addParameter (juce::XmlElement& program, const juce::String& id, const juce::String& name, double value)
{
    auto* element = program.createNewChildElement (Tag::parameter);
    element->setAttribute (Attribute::id, id);
    element->setAttribute (Attribute::name, name);
    element->setAttribute (Attribute::value, value);
}

std::vector<ParameterChange> readParameterChanges (const juce::XmlElement& program, MissingValue missing)
{
    std::vector<ParameterChange> changes;

    // Looping over the table first gives the changes in parameter index order. An ID that appears
    // twice yields two changes, the later one in the document last, and an ID not in the table
    // yields none.
    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& id = parameterTable[index].id;

        for (auto* child : program.getChildIterator())
        {
            if (child->getStringAttribute (Attribute::id) != id)
                continue;

            // Present but no number (damaged, "nan", "inf"), it is left out like a
            // negative one.
            const auto value =
                child->hasAttribute (Attribute::value)
                    ? SafeNumberReader::parseDouble (child->getStringAttribute (Attribute::value))
                    : (missing == MissingValue::readsAsZero ? std::optional<double> (0.0) : std::nullopt);

            // Skipping leaves the parameter at its current value instead of writing a default.
            if (!value.has_value() || *value < 0.0)
                continue;

            // For example, 1.7 becomes 1.0 and 0.25 passes unchanged; the negative values were
            // already skipped above.
            changes.push_back ({index, (float) std::min (*value, 1.0)});
        }
    }

    return changes;
}

bool write (const juce::XmlElement& document, const juce::File& file)
{
    return FileReplacement::replaceWithDocument (file, document);
}

bool replaceWithBytes (const juce::File& file, const void* data, size_t size)
{
    return FileReplacement::replaceWithBytes (file, data, size);
}

bool copyReplacing (const juce::File& source, const juce::File& target)
{
    // The framework's own copy can report success for an empty file on a full disk, which
    // would then replace a whole backup.
    return FileReplacement::replace (target, [&source] (const juce::File& temporary)
                                     { return KeptCopy::writeCopy (source, temporary); });
}
} // namespace BankFile
