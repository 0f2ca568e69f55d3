#include "SafeSettingsFile.h"

#include "ExternalDocument.h"
#include "KeptCopy.h"
#include "SafeXmlParser.h"

#include <string>

namespace SafeSettingsFile
{
namespace
{
// The framework's property file format.
const char* const fileTag = "PROPERTIES";
const char* const valueTag = "VALUE";
const char* const nameAttribute = "name";
const char* const valueAttribute = "val";

// The framework parses every value again when it saves; its parser gives up at once on
// text whose first character after white space is not "<", so only the rest needs the
// check.
bool isSafeToParseAgain (const juce::String& value)
{
    auto p = value.getCharPointer();
    while (juce::CharacterFunctions::isWhitespace (*p))
        ++p;

    return *p != '<' || isSafeXmlStructure (value);
}

// One "VALUE" element read as the framework reads it: an element inside it is the value
// as single-line text, otherwise the "val" attribute. False when it holds nothing usable.
bool readValue (const juce::XmlElement& element, juce::String& name, juce::String& value)
{
    name = element.getStringAttribute (nameAttribute);
    if (name.isEmpty())
        return false;

    if (auto* child = element.getFirstChildElement())
    {
        if (!ExternalDocument::isSafeToWriteOnOneLine (*child))
            return false;

        value = child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }
    else
        value = element.getStringAttribute (valueAttribute);

    return isSafeToParseAgain (value);
}

// Every "VALUE" element of a property document. `complete` turns false when a value
// had to be left out.
juce::StringPairArray valuesOfDocument (const juce::XmlElement& root, bool& complete)
{
    juce::StringPairArray values (false);

    for (auto* element : root.getChildWithTagNameIterator (valueTag))
    {
        juce::String name, value;
        if (readValue (*element, name, value))
            values.set (name, value);
        else if (name.isNotEmpty())
            complete = false;
    }

    return values;
}

// What a damaged document still holds: every "VALUE" element that reads on its own.
// Attribute values never hold "<", so a start tag ends at the first ">".
juce::StringPairArray salvageValues (const juce::String& text)
{
    juce::StringPairArray values (false);
    const auto bytes = text.toStdString();
    const std::string openTag = std::string ("<") + valueTag;
    const std::string closeTag = std::string ("</") + valueTag + ">";

    for (auto start = bytes.find (openTag); start != std::string::npos;
         start = bytes.find (openTag, start + 1))
    {
        const auto tagEnd = bytes.find ('>', start);
        if (tagEnd == std::string::npos)
            break;

        auto end = tagEnd + 1;

        if (bytes[tagEnd - 1] != '/')
        {
            const auto close = bytes.find (closeTag, tagEnd);
            if (close == std::string::npos)
                continue;
            end = close + closeTag.size();
        }

        const auto element =
            ExternalDocument::parse (juce::String::fromUTF8 (bytes.data() + start, (int) (end - start)));

        juce::String name, value;
        if (element != nullptr && element->hasTagName (valueTag) && readValue (*element, name, value))
            values.set (name, value);
    }

    return values;
}

// Writes `values` as the framework itself would save them, through a temporary file.
bool writeValues (const juce::File& file, const juce::StringPairArray& values)
{
    juce::XmlElement document (fileTag);

    for (int i = 0; i < values.size(); ++i)
    {
        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getAllKeys()[i]);

        if (auto child = ExternalDocument::parse (values.getAllValues()[i]))
            element->addChildElement (child.release());
        else
            element->setAttribute (valueAttribute, values.getAllValues()[i]);
    }

    return document.writeTo (file, {});
}
} // namespace

juce::StringPairArray readValues (const juce::String& text)
{
    if (auto root = ExternalDocument::parse (text))
    {
        if (root->hasTagName (fileTag))
        {
            bool complete = true;
            return valuesOfDocument (*root, complete);
        }
    }

    return salvageValues (text);
}

Check check (const juce::File& file)
{
    auto reading = ExternalDocument::readFile (file);

    if (reading.status == ExternalDocument::FileReading::Status::missing)
        return Check::missing;

    bool sound = reading.plainUtf8 && reading.root != nullptr && reading.root->hasTagName (fileTag);
    juce::StringPairArray values;

    if (sound)
        values = valuesOfDocument (*reading.root, sound);
    else
        values = readValues (reading.text);

    if (sound)
        return Check::sound;

    if (KeptCopy::keep (file, keptCopySuffix) == juce::File() || !writeValues (file, values))
        return Check::unusable;

    return Check::repaired;
}

std::unique_ptr<juce::PropertiesFile> open (const juce::File& file,
                                            const juce::PropertiesFile::Options& options)
{
    if (check (file) == Check::unusable)
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);

    return std::make_unique<juce::PropertiesFile> (file, options);
}

std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& options)
{
    return open (options.getDefaultFile(), options);
}

bool reload (juce::PropertiesFile& properties)
{
    const auto file = properties.getFile();

    if (file == juce::File() || check (file) == Check::unusable)
        return false;

    return properties.reload();
}
} // namespace SafeSettingsFile
