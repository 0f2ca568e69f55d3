#include "SafeSettingsFile.h"

#include "ExternalDocument.h"
#include "FileReplacement.h"
#include "KeptCopy.h"
#include "SafeXmlParser.h"
#include "StrayTemporaries.h"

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

// The values of a file and how much of it the caller has no use for.
class Collection
{
public:
    explicit Collection (const juce::StringArray& usedKeysToKeep) : usedKeys (usedKeysToKeep) {}

    void add (const juce::String& name, const juce::String& value)
    {
        if (usedKeys.contains (name))
        {
            ++usedEntries;
        }
        else
        {
            ++unusedEntries;
            unusedBytes += (juce::int64) (name.getNumBytesAsUTF8() + value.getNumBytesAsUTF8());

            // Beyond the limits only the used values are written back: the others need
            // only be counted.
            if (unusedEntries > maxUnusedEntries || unusedBytes > maxUnusedBytes)
                return;
        }

        values.set (name, value);
    }

    // An entry that holds no value the caller could use.
    void addUnusable() { ++unusedEntries; }

    bool isWithinLimits() const
    {
        // Of several entries for one used name only the last one counts.
        auto usedNames = 0;
        for (const auto& key : usedKeys)
            usedNames += values.find (key) != nullptr ? 1 : 0;

        return unusedEntries + (usedEntries - usedNames) <= maxUnusedEntries && unusedBytes <= maxUnusedBytes;
    }

    const juce::StringArray& usedKeys;
    SettingsValues values;

private:
    int usedEntries = 0;
    int unusedEntries = 0;
    juce::int64 unusedBytes = 0;
};

// Every entry of a property document. False when a value had to be left out.
bool collectDocument (const juce::XmlElement& root, Collection& collection)
{
    bool complete = true;

    for (auto* element : root.getChildIterator())
    {
        if (element->isTextElement())
            continue;

        juce::String name, value;

        if (element->hasTagName (valueTag) && readValue (*element, name, value))
        {
            collection.add (name, value);
        }
        else
        {
            collection.addUnusable();
            complete = complete && (!element->hasTagName (valueTag) || name.isEmpty());
        }
    }

    return complete;
}

// What a damaged document still holds: every "VALUE" element that reads on its own.
// Attribute values never hold "<", so a start tag ends at the first ">". Each search only
// ever moves forward, and an element is parsed only when no other "VALUE" starts inside
// it, so no part of the text is read more than a few times however the elements nest:
// the salvage takes time in proportion to the text. (A value that is itself a "VALUE"
// element is therefore salvaged as that inner element; only a damaged file comes here.)
void salvageDocument (const juce::String& text, Collection& collection)
{
    const auto bytes = text.toStdString();
    const std::string openTag = std::string ("<") + valueTag;
    const std::string closeTag = std::string ("</") + valueTag + ">";
    constexpr auto none = std::string::npos;

    // The first ">" and the first closing tag at or after the latest place looked from.
    size_t tagEnd = 0, close = 0;
    bool tagEndFound = false, closeFound = false;

    for (auto start = bytes.find (openTag); start != none;)
    {
        const auto next = bytes.find (openTag, start + 1);

        if (!tagEndFound || (tagEnd != none && tagEnd < start))
        {
            tagEnd = bytes.find ('>', start);
            tagEndFound = true;
        }

        if (tagEnd == none)
            break;

        auto end = tagEnd + 1;

        if (bytes[tagEnd - 1] != '/')
        {
            if (!closeFound || (close != none && close < tagEnd))
            {
                close = bytes.find (closeTag, tagEnd);
                closeFound = true;
            }

            end = close != none ? close + closeTag.size() : none;
        }

        if (end != none && (next == none || next >= end))
        {
            const auto element =
                ExternalDocument::parse (juce::String::fromUTF8 (bytes.data() + start, (int) (end - start)));

            juce::String name, value;
            if (element != nullptr && element->hasTagName (valueTag) && readValue (*element, name, value))
                collection.add (name, value);
        }

        start = next;
    }
}

// Writes `values` as the framework itself would save them, through a temporary file;
// only the used ones when `onlyUsed`.
bool writeValues (const juce::File& file, const Collection& collection, bool onlyUsed)
{
    juce::XmlElement document (fileTag);
    const auto& values = collection.values;

    for (int i = 0; i < values.size(); ++i)
    {
        if (onlyUsed && !collection.usedKeys.contains (values.getName (i)))
            continue;

        auto* element = document.createNewChildElement (valueTag);
        element->setAttribute (nameAttribute, values.getName (i));

        if (auto child = ExternalDocument::parse (values.getValue (i)))
            element->addChildElement (child.release());
        else
            element->setAttribute (valueAttribute, values.getValue (i));
    }

    return FileReplacement::replaceWithDocument (file, document);
}
} // namespace

SettingsValues readValues (const juce::String& text)
{
    const juce::StringArray noKeys;
    Collection collection (noKeys);

    auto root = ExternalDocument::parse (text);

    if (root != nullptr && root->hasTagName (fileTag))
        (void) collectDocument (*root, collection);
    else
        salvageDocument (text, collection);

    return std::move (collection.values);
}

Check check (const juce::File& file, const juce::StringArray& usedKeys, const FileNotice::Sink& notices)
{
    auto reading = ExternalDocument::readFile (file);

    if (reading.status == ExternalDocument::FileReading::Status::missing)
        return Check::missing;

    Collection collection (usedKeys);
    bool sound = reading.plainUtf8 && reading.root != nullptr && reading.root->hasTagName (fileTag) &&
                 isWholeSafeXmlDocument (reading.text);

    if (sound)
        sound = collectDocument (*reading.root, collection);
    else if (reading.root != nullptr && reading.root->hasTagName (fileTag))
        (void) collectDocument (*reading.root, collection);
    else
        salvageDocument (reading.text, collection);

    const auto withinLimits = collection.isWithinLimits();

    if (sound && withinLimits)
        return Check::sound;

    const auto kept = KeptCopy::keep (file, keptCopySuffix);

    if (kept == juce::File() || !writeValues (file, collection, !withinLimits))
    {
        if (notices)
            notices (FileNotice::cannotWrite (file.getParentDirectory()));

        return Check::unusable;
    }

    // A file trimmed of what nothing reads lost nothing read, but it is no longer the file
    // its owner had: whatever replaced it, they hear where the original went.
    if (notices)
        notices (sound ? FileNotice::trimmedKeptAs (file, kept) : FileNotice::keptAsideAs (file, kept));

    return Check::repaired;
}

std::unique_ptr<juce::PropertiesFile> open (const juce::File& file,
                                            const juce::PropertiesFile::Options& options,
                                            const juce::StringArray& usedKeys,
                                            const FileNotice::Sink& notices)
{
    (void) StrayTemporaries::remove (
        file.getParentDirectory(),
        {StrayTemporaries::frameworkPattern (file.getFileName()),
         StrayTemporaries::frameworkPattern (file.getFileName() + keptCopySuffix, true)});

    if (check (file, usedKeys, notices) == Check::unusable)
        return std::make_unique<juce::PropertiesFile> (juce::File(), options);

    return std::make_unique<juce::PropertiesFile> (file, options);
}

std::unique_ptr<juce::PropertiesFile> open (const juce::PropertiesFile::Options& options,
                                            const juce::StringArray& usedKeys,
                                            const FileNotice::Sink& notices)
{
    return open (options.getDefaultFile(), options, usedKeys, notices);
}

bool reload (juce::PropertiesFile& properties, const juce::StringArray& usedKeys,
             const FileNotice::Sink& notices)
{
    const auto file = properties.getFile();

    if (file == juce::File() || check (file, usedKeys, notices) == Check::unusable)
        return false;

    return properties.reload();
}
} // namespace SafeSettingsFile
