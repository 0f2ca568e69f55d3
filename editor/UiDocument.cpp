/*
 * Reads the XML UI description into plain Document data that UiBuilder builds from. read checks
 * the size, parses with the safe parser, requires a Product root, then takes the window size and
 * every Panel of the first MainWindow, each with its Parameter controls. A control's type element
 * is read through the attribute table its type names (attributesOfType), into TypeSettings values
 * that builders later fetch by attribute. The Syntax readers are lenient: numbers read up to the
 * first character that cannot continue them, absent attributes take defaults, and positions and
 * sizes are clamped. textFromBytes turns embedded bytes into the text read takes.
 */
#include "UiDocument.h"

#include "SafeNumberReader.h"
#include "SafeXmlParser.h"

namespace UiDocument
{
namespace Syntax
{
juce::Colour colour (const juce::String& text)
{
    // juce::Colour takes the number as ARGB, with alpha in the top byte.
    return juce::Colour (SafeNumberReader::readHexDigits (text));
}

// The description's numbers are read up to the first character that cannot continue
// them ("-7px" is -7, "12.9" as an integer 12), as the format has always been read.
int integer (const juce::String& text, int fallback)
{
    return SafeNumberReader::readInt (text, fallback, SafeNumberReader::Rest::anything);
}

double number (const juce::String& text, double fallback)
{
    return SafeNumberReader::readDouble (text, fallback, SafeNumberReader::Rest::anything);
}

bool boolean (const juce::String& text)
{
    // Only the first non-space character counts: "yes", "True" and "1" are true; "no", "0" and an
    // empty text are false.
    const auto first = text.trimStart()[0];
    return first == '1' || first == 't' || first == 'T' || first == 'y' || first == 'Y';
}

juce::String resourceNameForFile (const juce::String& fileName)
{
    // "knob-big.png" becomes "knobbig_png".
    return fileName.replaceCharacter ('.', '_').removeCharacters ("-");
}
} // namespace Syntax

namespace
{
// Attribute readers for the common attributes: an absent attribute, and one that is no
// number, take the format's default.
juce::String textOf (const juce::XmlElement& element, const char* name, const juce::String& fallback = {})
{
    // An attribute that is present but empty gives the empty text, not the fallback.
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

// Positions may be negative down to -maxPixels; sizes below are clamped to 0 to maxPixels, so a
// negative width becomes 0.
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
    // Without a LabelColor the label is opaque white; without a LabelSize it is 15.
    control.labelColour = colourOf (parameter, "LabelColor", juce::Colour (0xffffffff));
    control.labelSize = (float) numberOf (parameter, "LabelSize", 15.0);
    control.type = textOf (parameter, "Type");
    control.bounds = {position (integerOf (parameter, "PosX", 0)),
                      position (integerOf (parameter, "PosY", 0)), size (integerOf (parameter, "Width", 0)),
                      size (integerOf (parameter, "Height", 0))};
    // Min and Max both default to 0, which is not a usable slider range.
    control.minimum = numberOf (parameter, "Min", 0.0);
    control.maximum = numberOf (parameter, "Max", 0.0);
    control.step = numberOf (parameter, "Step", 0.0);
    control.defaultValue = numberOf (parameter, "Default", 0.0);
    control.shadow = readShadow (textOf (parameter, "Shadow"));
    // getAllSubText gathers the text of nested elements too; tabs are removed anywhere in it,
    // spaces only at the ends.
    control.content = parameter.getAllSubText().trim().removeCharacters ("\t");

    // Only the first child of each name counts.
    if (auto* restriction = parameter.getChildByName ("Restriction"))
        control.restriction = Restriction{textOf (*restriction, "ShowIf"), textOf (*restriction, "HideIf")};

    // The type element is the child named like the type, e.g. a Parameter of Type "Slider" reads
    // its first child Slider element; without one, settings stays as default-constructed.
    if (control.type.isNotEmpty())
        if (auto* typeElement = parameter.getChildByName (control.type))
            control.settings = TypeSettings (*typeElement, attributesOfType (control.type));

    return control;
}

Panel readPanel (const juce::XmlElement& element)
{
    Panel panel;
    panel.id = textOf (element, "ID");
    panel.name = textOf (element, "Name");
    // A panel without Color gets juce::Colour's default, transparent black.
    panel.colour = colourOf (element, "Color", {});
    panel.background = textOf (element, "Background");
    panel.specialFunction = textOf (element, "SpecialFunction");
    // An empty ContentColor leaves the optional empty, so the settings panel keeps its own content
    // colours.
    if (element.hasAttribute ("ContentColor") && element.getStringAttribute ("ContentColor").isNotEmpty())
        panel.contentColour = Syntax::colour (element.getStringAttribute ("ContentColor"));
    panel.withCloseButton = booleanOf (element, "WithCloseButton", false);

    // Controls keep document order, which is the order they are built and stacked in.
    for (auto* child : element.getChildWithTagNameIterator ("Parameter"))
        panel.controls.push_back (readControl (*child));

    return panel;
}
} // namespace

TypeSettings::TypeSettings (const juce::XmlElement& typeElement, const AttributeTable& table) : present (true)
{
    // One value per table entry, in table order, whether the element writes the attribute or not.
    for (const auto* attribute : table)
        values.push_back (read (*attribute, &typeElement));

    // Items and columns are read whatever the type, with ID and Width 0 when absent or not
    // numbers.
    for (auto* item : typeElement.getChildWithTagNameIterator ("Item"))
        items.push_back ({integerOf (*item, "ID", 0), textOf (*item, "Text"), textOf (*item, "Shortcut")});

    for (auto* column : typeElement.getChildWithTagNameIterator ("Column"))
        columns.push_back ({textOf (*column, "Title"), integerOf (*column, "Width", 0),
                            booleanOf (*column, "Sortable", false), textOf (*column, "ToolTip")});
}

// An absent attribute reads its default's text by the same rules, so a default means
// exactly what the description would mean by writing it.
TypeSettings::Value TypeSettings::read (const Attribute& attribute, const juce::XmlElement* element)
{
    Value value;
    value.attribute = &attribute;
    value.present = element != nullptr && element->hasAttribute (attribute.name);

    const juce::String defaultText = attribute.defaultValue != nullptr ? attribute.defaultValue : "";
    value.text = value.present ? element->getStringAttribute (attribute.name) : defaultText;

    switch (attribute.kind)
    {
        case AttributeKind::integer:
            // A text that is no number falls back to the default's number, then to 0, and the
            // result is clamped to plus or minus maxTypeInteger.
            value.integer = juce::jlimit (-maxTypeInteger, maxTypeInteger,
                                          Syntax::integer (value.text, Syntax::integer (defaultText, 0)));
            break;
        case AttributeKind::number:
            value.number = Syntax::number (value.text, Syntax::number (defaultText, 0.0));
            break;
        case AttributeKind::boolean:
            value.boolean = Syntax::boolean (value.text);
            break;
        case AttributeKind::colour:
            // With neither a written value nor a default the colour stays empty, and colour() then
            // answers juce::Colour's default.
            if (value.present || attribute.defaultValue != nullptr)
                value.colour = Syntax::colour (value.text);
            break;
        case AttributeKind::text:
        case AttributeKind::file:
            break;
    }

    return value;
}

TypeSettings::Value TypeSettings::valueOf (const Attribute& attribute, AttributeKind kind) const
{
    // A builder asks only for what its type's table names, in the kind it names there.
    jassert (attribute.kind == kind);
    juce::ignoreUnused (kind);

    // The match is by the attribute's address, not its name, so the caller must pass the entry of
    // this type's own table.
    for (const auto& value : values)
        if (value.attribute == &attribute)
            return value;

    jassertfalse;
    // In a release build an attribute missing from the table reads as absent, with its default.
    return read (attribute, nullptr);
}

bool TypeSettings::has (const Attribute& attribute) const
{
    return valueOf (attribute, attribute.kind).present;
}

juce::String TypeSettings::text (const Attribute& attribute) const
{
    return valueOf (attribute, AttributeKind::text).text;
}

int TypeSettings::integer (const Attribute& attribute) const
{
    return valueOf (attribute, AttributeKind::integer).integer;
}

double TypeSettings::number (const Attribute& attribute) const
{
    return valueOf (attribute, AttributeKind::number).number;
}

bool TypeSettings::boolean (const Attribute& attribute) const
{
    return valueOf (attribute, AttributeKind::boolean).boolean;
}

juce::String TypeSettings::file (const Attribute& attribute) const
{
    return valueOf (attribute, AttributeKind::file).text;
}

juce::Colour TypeSettings::colour (const Attribute& attribute) const
{
    return valueOf (attribute, AttributeKind::colour).colour.value_or (juce::Colour());
}

std::optional<juce::Colour> TypeSettings::colourIfGiven (const Attribute& attribute) const
{
    const auto value = valueOf (attribute, AttributeKind::colour);
    // Unlike colour(), an absent attribute gives nothing even when the table has a default, and so
    // does one written empty.
    if (!value.present || value.text.isEmpty())
        return std::nullopt;
    return value.colour;
}

std::optional<Shadow> readShadow (const juce::String& text)
{
    if (text.isEmpty())
        return std::nullopt;

    juce::StringArray parts;
    // The text is "colour,radius,x,y"; a missing part reads as empty, so the radius and offsets
    // fall back to 0.
    parts.addTokens (text, ",", "");

    const auto part = [&parts] (int index) { return index < parts.size() ? parts[index] : juce::String(); };

    Shadow shadow;
    shadow.colour = Syntax::colour (part (0));
    // "ff000000,6,2,3" gives radius 6 and offset (2, 3); the radius is clamped to 0 to
    // maxShadowRadius.
    shadow.radius = juce::jlimit (0, maxShadowRadius, Syntax::integer (part (1), 0));
    shadow.offset = {position (Syntax::integer (part (2), 0)), position (Syntax::integer (part (3), 0))};
    return shadow;
}

std::optional<Document> read (const juce::String& xmlText)
{
    // The limit counts UTF-8 bytes and is checked before any parsing.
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

    // Only the first MainWindow is read; without one the document is still returned, with no
    // panels and hasMainWindow false.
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
    // The size is checked before the bytes are scanned.
    if (data == nullptr || size > maxDocumentBytes)
        return std::nullopt;

    const auto* bytes = static_cast<const char*> (data);
    size_t length = 0;
    // Text ends at the first zero byte, so a terminator and anything after it are dropped.
    while (length < size && bytes[length] != 0)
        ++length;

    // Bytes that are not valid UTF-8 give no text rather than a damaged one.
    if (!juce::CharPointer_UTF8::isValidString (bytes, (int) length))
        return std::nullopt;

    return juce::String::fromUTF8 (bytes, (int) length);
}
} // namespace UiDocument
