#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** The UI description as plain data: what the window is made of, read and checked before
    a single component exists, so that a test can look at it without a window.

    Every number and colour is read through the project's safe number reader: a text that
    is not a number takes the attribute's default, so nothing outside the document decides
    what a malformed value means. Nothing here is built or drawn.
*/
namespace UiDocument
{
/** The documents we build windows from are a few tens of kilobytes; anything far larger
    is not a window description, and is refused before it costs parsing time. */
constexpr size_t maxDocumentBytes = 1 << 20;

/** Limits that keep a damaged description from asking for absurd amounts of anything: no
    window or control is wider, taller or further out than this many pixels, and no
    other whole number of a type element goes beyond maxTypeInteger either way. Values
    outside are brought to the nearest limit. */
constexpr int maxPixels = 4096;
constexpr int maxTypeInteger = 1000000;
constexpr int maxShadowRadius = 100;

/** The attribute value rules of the format, usable on any text. */
namespace Syntax
{
/** Every hexadecimal digit in order, all else skipped, kept to 32 bits (alpha on top). */
juce::Colour colour (const juce::String& text);

/** The leading decimal integer; `fallback` when there is none. */
int integer (const juce::String& text, int fallback);

/** The leading decimal number; `fallback` when there is none. */
double number (const juce::String& text, double fallback);

/** True when the first non-blank character is one of 1, t, T, y, Y. */
bool boolean (const juce::String& text);

/** "background.png" becomes "background_png", "arrow-left.png" "arrowleft_png". */
juce::String resourceNameForFile (const juce::String& fileName);
} // namespace Syntax

struct Shadow
{
    juce::Colour colour;
    int radius = 0;
    juce::Point<int> offset;
};

struct Item
{
    int id = 0;
    juce::String text;
    juce::String shortcut;
};

struct Column
{
    juce::String title;
    int width = 0;
    bool sortable = false;
    juce::String toolTip;
};

/** How the format reads the text of a type element's attribute (see Syntax). */
enum class AttributeKind
{
    text,
    integer, // limited to maxTypeInteger either way
    number,
    boolean,
    colour,
    file // a resource file name ("menu.png"): a picture, a font or a page
};

/** One attribute a control type reads from its type element: its name, how its text
    reads, and what its absence means, written as the description would write it. A null
    default means there is none: a colour then stays the control's own, and a file is
    required (the control is not built without it). */
struct Attribute
{
    const char* name;
    AttributeKind kind;
    const char* defaultValue;
};

/** Every attribute one control type reads, each once. */
using AttributeTable = std::vector<const Attribute*>;

/** The attributes the type of that name reads; an empty table for a type without a type
    element and for a name the format does not know. The builders' table of control types
    answers (UiBuilder::controlTypes), so what is read is what is built from. */
const AttributeTable& attributesOfType (const juce::String& typeName);

/** A control's type element (the child named like its type), read by its type's table:
    every attribute of the table with the format's rules, or its default where it is
    absent, plus the element's item and column rows. Attributes the table does not name
    are not kept: they have no effect. */
class TypeSettings
{
public:
    TypeSettings() = default;
    TypeSettings (const juce::XmlElement& typeElement, const AttributeTable& table);

    bool isPresent() const noexcept { return present; }

    /** Whether the element gives the attribute at all (an empty value counts). */
    bool has (const Attribute& attribute) const;

    juce::String text (const Attribute& attribute) const;
    int integer (const Attribute& attribute) const;
    double number (const Attribute& attribute) const;
    bool boolean (const Attribute& attribute) const;
    juce::String file (const Attribute& attribute) const;

    /** The colour, or its default; transparent black for an absent colour without one. */
    juce::Colour colour (const Attribute& attribute) const;

    /** The colour when the attribute is present and not empty; nothing otherwise, so that
        the control keeps its own. */
    std::optional<juce::Colour> colourIfGiven (const Attribute& attribute) const;

    std::vector<Item> items;
    std::vector<Column> columns;

private:
    struct Value
    {
        const Attribute* attribute = nullptr;
        bool present = false;
        juce::String text; // as written, or the default's text
        int integer = 0;
        double number = 0.0;
        bool boolean = false;
        std::optional<juce::Colour> colour;
    };

    static Value read (const Attribute& attribute, const juce::XmlElement* element);
    Value valueOf (const Attribute& attribute, AttributeKind kind) const;

    bool present = false;
    std::vector<Value> values;
};

struct Restriction
{
    juce::String showIf;
    juce::String hideIf;
};

/** One `Parameter`: the attributes every control shares, and its type element. */
struct Control
{
    juce::String id;
    juce::String label;
    juce::Colour labelColour{0xffffffff};
    float labelSize = 15.0f;
    juce::String type;
    juce::Rectangle<int> bounds;
    double minimum = 0.0;
    double maximum = 0.0;
    double step = 0.0;
    double defaultValue = 0.0;
    std::optional<Shadow> shadow;
    std::optional<Restriction> restriction;

    /** All text inside the element, trimmed, tabs removed (a Label's own text). */
    juce::String content;

    TypeSettings settings;
};

struct Panel
{
    juce::String id;
    juce::String name;
    juce::Colour colour;
    juce::String background;
    juce::String specialFunction;
    std::optional<juce::Colour> contentColour;
    bool withCloseButton = false;
    std::vector<Control> controls;

    bool isAudioMidiSettings() const { return specialFunction == "AudioMidiSettings"; }
};

struct Document
{
    juce::String name;
    juce::String code;
    int width = 0;
    int height = 0;
    bool hasMainWindow = false;
    std::vector<Panel> panels;
};

/** The document, or nothing when the text is over the size limit, does not pass the
    project's safe XML reader or has a root other than `Product`. */
std::optional<Document> read (const juce::String& xmlText);

/** Text from outside bytes (an embedded resource, a file): nothing when it is larger than
    maxDocumentBytes or not valid UTF-8. A zero byte ends the text. */
std::optional<juce::String> textFromBytes (const void* data, size_t size);

/** Splits a shadow text "colour,radius,dx,dy"; a missing part reads as 0. Nothing for an
    empty text. */
std::optional<Shadow> readShadow (const juce::String& text);
} // namespace UiDocument
