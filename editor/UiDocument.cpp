#include "UiDocument.h"

#include "SafeNumberReader.h"
#include "SafeXmlParser.h"

namespace UiDocument
{
namespace Syntax
{
juce::Colour colour (const juce::String& text)
{
    return juce::Colour (SafeNumberReader::readHexDigits (text));
}

int integer (const juce::String& text, int fallback)
{
    return SafeNumberReader::readInt (text, fallback);
}

double number (const juce::String& text, double fallback)
{
    return SafeNumberReader::readDouble (text, fallback);
}

bool boolean (const juce::String& text)
{
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

juce::String resourceNameForFile (const juce::String& fileName)
{
    return fileName.replaceCharacter ('.', '_').removeCharacters ("-");
}
} // namespace Syntax

namespace
{
// Attribute readers for the common attributes: an absent attribute, and one that is no
// number, take the format's default.
juce::String textOf (const juce::XmlElement& element, const char* name, const juce::String& fallback = {})
{
    return element.hasAttribute (name) ? element.getStringAttribute (name) : fallback;
}

int integerOf (const juce::XmlElement& element, const char* name, int fallback)
{
    return element.hasAttribute (name) ? Syntax::integer (element.getStringAttribute (name), fallback)
                                       : fallback;
}

double numberOf (const juce::XmlElement& element, const char* name, double fallback)
{
    return element.hasAttribute (name) ? Syntax::number (element.getStringAttribute (name), fallback)
                                       : fallback;
}

juce::Colour colourOf (const juce::XmlElement& element, const char* name, juce::Colour fallback)
{
    return element.hasAttribute (name) ? Syntax::colour (element.getStringAttribute (name)) : fallback;
}

bool booleanOf (const juce::XmlElement& element, const char* name, bool fallback)
{
    return element.hasAttribute (name) ? Syntax::boolean (element.getStringAttribute (name)) : fallback;
}

int position (int pixels)
{
    return juce::jlimit (-maxPixels, maxPixels, pixels);
}

int size (int pixels)
{
    return juce::jlimit (0, maxPixels, pixels);
}

Control readControl (const juce::XmlElement& parameter)
{
    Control control;
    control.id = textOf (parameter, "ID");
    control.label = textOf (parameter, "Label");
    control.labelColour = colourOf (parameter, "LabelColor", juce::Colour (0xffffffff));
    control.labelSize = (float) numberOf (parameter, "LabelSize", 15.0);
    control.type = textOf (parameter, "Type");
    control.bounds = {position (integerOf (parameter, "PosX", 0)),
                      position (integerOf (parameter, "PosY", 0)), size (integerOf (parameter, "Width", 0)),
                      size (integerOf (parameter, "Height", 0))};
    control.minimum = numberOf (parameter, "Min", 0.0);
    control.maximum = numberOf (parameter, "Max", 0.0);
    control.step = numberOf (parameter, "Step", 0.0);
    control.defaultValue = numberOf (parameter, "Default", 0.0);
    control.shadow = readShadow (textOf (parameter, "Shadow"));
    control.content = parameter.getAllSubText().trim().removeCharacters ("\t");

    // Only the first child of each name counts.
    if (auto* restriction = parameter.getChildByName ("Restriction"))
        control.restriction = Restriction{textOf (*restriction, "ShowIf"), textOf (*restriction, "HideIf")};

    if (control.type.isNotEmpty())
        if (auto* typeElement = parameter.getChildByName (control.type))
            control.settings = TypeSettings (*typeElement);

    return control;
}

Panel readPanel (const juce::XmlElement& element)
{
    Panel panel;
    panel.id = textOf (element, "ID");
    panel.name = textOf (element, "Name");
    panel.colour = colourOf (element, "Color", {});
    panel.background = textOf (element, "Background");
    panel.specialFunction = textOf (element, "SpecialFunction");
    if (element.hasAttribute ("ContentColor") && element.getStringAttribute ("ContentColor").isNotEmpty())
        panel.contentColour = Syntax::colour (element.getStringAttribute ("ContentColor"));
    panel.withCloseButton = booleanOf (element, "WithCloseButton", false);

    for (auto* child : element.getChildWithTagNameIterator ("Parameter"))
        panel.controls.push_back (readControl (*child));

    return panel;
}
} // namespace

TypeSettings::TypeSettings (const juce::XmlElement& typeElement) : present (true)
{
    for (int i = 0; i < typeElement.getNumAttributes(); ++i)
        attributes.set (typeElement.getAttributeName (i), typeElement.getAttributeValue (i));

    for (auto* item : typeElement.getChildWithTagNameIterator ("Item"))
        items.push_back ({integerOf (*item, "ID", 0), textOf (*item, "Text"), textOf (*item, "Shortcut")});

    for (auto* column : typeElement.getChildWithTagNameIterator ("Column"))
        columns.push_back ({textOf (*column, "Title"), integerOf (*column, "Width", 0),
                            booleanOf (*column, "Sortable", false), textOf (*column, "ToolTip")});
}

bool TypeSettings::has (const juce::String& name) const
{
    return attributes.containsKey (name);
}

juce::String TypeSettings::text (const juce::String& name, const juce::String& fallback) const
{
    return has (name) ? attributes[name] : fallback;
}

int TypeSettings::integer (const juce::String& name, int fallback) const
{
    const auto value = has (name) ? Syntax::integer (attributes[name], fallback) : fallback;
    return juce::jlimit (-maxTypeInteger, maxTypeInteger, value);
}

double TypeSettings::number (const juce::String& name, double fallback) const
{
    return has (name) ? Syntax::number (attributes[name], fallback) : fallback;
}

bool TypeSettings::boolean (const juce::String& name, bool fallback) const
{
    return has (name) ? Syntax::boolean (attributes[name]) : fallback;
}

juce::Colour TypeSettings::colour (const juce::String& name, juce::Colour fallback) const
{
    return has (name) ? Syntax::colour (attributes[name]) : fallback;
}

std::optional<juce::Colour> TypeSettings::colourIfGiven (const juce::String& name) const
{
    if (!has (name) || attributes[name].isEmpty())
        return std::nullopt;
    return Syntax::colour (attributes[name]);
}

std::optional<Shadow> readShadow (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    juce::StringArray parts;
    parts.addTokens (text, ",", "");

    const auto part = [&parts] (int index) { return index < parts.size() ? parts[index] : juce::String(); };

    Shadow shadow;
    shadow.colour = Syntax::colour (part (0));
    shadow.radius = juce::jlimit (0, maxShadowRadius, Syntax::integer (part (1), 0));
    shadow.offset = {position (Syntax::integer (part (2), 0)), position (Syntax::integer (part (3), 0))};
    return shadow;
}

std::optional<Document> read (const juce::String& xmlText)
{
    if (xmlText.getNumBytesAsUTF8() > maxDocumentBytes)
        return std::nullopt;

    const auto root = parseXmlSafely (xmlText);
    if (root == nullptr || !root->hasTagName ("Product"))
        return std::nullopt;

    Document document;
    document.name = textOf (*root, "Name");
    document.code = textOf (*root, "Code");
    document.width = size (integerOf (*root, "Width", 0));
    document.height = size (integerOf (*root, "Height", 0));

    if (auto* mainWindow = root->getChildByName ("MainWindow"))
    {
        document.hasMainWindow = true;
        for (auto* panel : mainWindow->getChildWithTagNameIterator ("Panel"))
            document.panels.push_back (readPanel (*panel));
    }

    return document;
}

std::optional<juce::String> textFromBytes (const void* data, size_t size)
{
    if (data == nullptr || size > maxDocumentBytes)
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (data);
    size_t length = 0;
    while (length < size && bytes[length] != 0)
        ++length;

    if (!juce::CharPointer_UTF8::isValidString (bytes, (int) length))
        return std::nullopt;

    return juce::String::fromUTF8 (bytes, (int) length);
}
} // namespace UiDocument
