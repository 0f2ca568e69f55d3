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

/** The attributes of a control's type element (the child named like its type), read
    with the format's rules when a builder asks for them, plus its item and column rows. */
class TypeSettings
{
public:
    TypeSettings() = default;
    explicit TypeSettings (const juce::XmlElement& typeElement);

    bool isPresent() const noexcept { return present; }
    bool has (const juce::String& name) const;

    juce::String text (const juce::String& name, const juce::String& fallback = {}) const;
    int integer (const juce::String& name, int fallback) const;
    double number (const juce::String& name, double fallback) const;
    bool boolean (const juce::String& name, bool fallback) const;
    juce::Colour colour (const juce::String& name, juce::Colour fallback) const;

    /** The colour when the attribute is present and not empty; nothing otherwise, so that
        the control keeps its own. */
    std::optional<juce::Colour> colourIfGiven (const juce::String& name) const;

    std::vector<Item> items;
    std::vector<Column> columns;

private:
    bool present = false;
    juce::StringPairArray attributes{false};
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
