#include "OrvHtmlTextEditReader.h"

#include "SafeNumberReader.h"

#include <cmath>
#include <cstring>
#include <optional>

namespace
{
// The value of name="value" in a tag, the name found case-sensitively. Values without
// quotes run to the next blank. Nothing when the name is absent.
std::optional<juce::String> attributeValue (const juce::String& tag, const char* nameWithEquals)
{
    const int index = tag.indexOf (nameWithEquals);
    if (index < 0)
        return std::nullopt;

    auto rest = tag.substring (index + (int) std::strlen (nameWithEquals));
    if (rest.startsWithChar ('"'))
        rest = rest.substring (1).upToFirstOccurrenceOf ("\"", false, false);
    else
        rest = rest.upToFirstOccurrenceOf (" ", false, false);

    return rest.removeCharacters ("\"");
}

// Six hex digits rrggbb become the opaque colour 0xFFrrggbb; characters that are not
// hex digits are skipped.
juce::Colour colourFromHex (const juce::String& text)
{
    return juce::Colour (SafeNumberReader::readHexDigits (text) + 0xFF000000u);
}

// Leading decimal digits after "#", saturating, for a numeric character reference.
juce::juce_wchar numericEntity (const juce::String& name)
{
    constexpr juce::int64 tooLarge = 0x110000;
    juce::int64 value = 0;
    for (auto p = name.getCharPointer() + 1; juce::CharacterFunctions::isDigit (*p); ++p)
        value = juce::jmin (tooLarge, value * 10 + (*p - '0'));

    // Only characters exist: not 0, not beyond Unicode, not a surrogate half.
    if (value < 1 || value >= tooLarge || (value >= 0xD800 && value <= 0xDFFF))
        return 0;

    return (juce::juce_wchar) value;
}

juce::Component* findTextHolder (juce::TextEditor& editor)
{
    // The component that draws the text is the one the editor's viewport shows; the
    // pictures go there so that they scroll with the text.
    for (auto* child : editor.getChildren())
        if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
            if (auto* holder = viewport->getViewedComponent())
                return holder;

    return nullptr;
}
} // namespace

OrvHtmlTextEdit::Reader::Reader (OrvHtmlTextEdit& v) : view (v) {}

juce::String OrvHtmlTextEdit::Reader::toString (const Buffer& buffer)
{
    return juce::String (juce::CharPointer_UTF32 (buffer.c_str()), buffer.size());
}

void OrvHtmlTextEdit::Reader::read (const juce::String& html)
{
    const auto text = html.replace ("\r\n", "\n");

    for (auto p = text.getCharPointer(); !p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '<')
        {
            // A tag inside an unfinished entity abandons the entity: its text would
            // otherwise land after the tag's effects.
            insideEntity = false;
            entityBuffer.clear();
            insideTag = true; // a "<" inside a tag is dropped and the tag goes on
            continue;
        }

        if (insideTag)
        {
            if (c != '>')
            {
                tagBuffer.push_back (c);
                continue;
            }

            insideTag = false;
            if (!tagBuffer.empty())
            {
                const auto tag = toString (tagBuffer);
                tagBuffer.clear();
                actOnTag (tag);
                continue;
            }
            // "<>" acts on nothing and its ">" is text.
        }
        else if (c == '&')
        {
            insideEntity = true; // a second "&" does not restart the name
            continue;
        }
        else if (insideEntity)
        {
            if (c != ';')
            {
                entityBuffer.push_back (c);
                continue;
            }

            insideEntity = false;
            if (!entityBuffer.empty())
            {
                const auto name = toString (entityBuffer);
                entityBuffer.clear();
                actOnEntity (name);
                continue;
            }
            // "&;" inserts nothing and its ";" is text.
        }

        acceptText (c);
    }

    flush();

    // The editor measures its first line with its font for new text, which the closing
    // tags may have changed since the last insertion: lay out once more so that the
    // size of the text (and with it what is drawn) matches the final state.
    view.editor->resized();
    view.textHeight = view.editor->getTextHeight();
    if (view.mobileStyle)
        view.resized();
}

void OrvHtmlTextEdit::Reader::acceptText (juce::juce_wchar c)
{
    if (!insidePre)
    {
        if (last == '\n' && (c == ' ' || c == '\n'))
            return;
        if (last == ' ' && c == ' ')
            return;
        if (c == '\n')
            c = ' ';
    }

    pending.push_back (c);
    last = c;
}

// Text that keeps the current style waits in the pending run, so that a page costs the
// editor one insertion per style change rather than one per tag or entity.
void OrvHtmlTextEdit::Reader::append (const juce::String& text)
{
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        pending.push_back (p.getAndAdvance());
}

void OrvHtmlTextEdit::Reader::lineBreak (const char* breaks)
{
    last = '\n';
    append (breaks);
}

void OrvHtmlTextEdit::Reader::flush()
{
    if (pending.empty())
        return;

    view.insertText (toString (pending));
    pending.clear();
}

void OrvHtmlTextEdit::Reader::actOnEntity (const juce::String& name)
{
    if (name == "nbsp")
        append (" ");
    else if (name == "amp")
        append ("&");
    else if (name == "quot")
        append ("\"");
    else if (name == "lt")
        append ("<");
    else if (name == "gt")
        append (">");
    else if (name == "laquo")
        append (juce::String::charToString ((juce::juce_wchar) 0x00AB));
    else if (name == "raquo")
        append (juce::String::charToString ((juce::juce_wchar) 0x00BB));
    else if (const auto character = name.startsWithChar ('#') ? numericEntity (name) : 0)
        append (juce::String::charToString (character));
    else
        view.ignoredMarkup.add ("&" + name + ";");
}

void OrvHtmlTextEdit::Reader::toggleStyle (int flag, bool toggle)
{
    // Closing tags toggle rather than clear, so a stray closing tag turns the style on.
    view.styleFlags = toggle ? (view.styleFlags ^ flag) : (view.styleFlags | flag);
    view.applyFont();
}

void OrvHtmlTextEdit::Reader::actOnTag (const juce::String& tag)
{
    // Whatever the tag does, the text before it keeps the style it was read with.
    flush();

    const auto is = [&tag] (const char* text) { return tag == text; };
    const auto startsWith = [&tag] (const char* text) { return tag.startsWithIgnoreCase (text); };
    const auto contains = [&tag] (const char* text) { return tag.containsIgnoreCase (text); };

    if (startsWith ("br ") || is ("br"))
        lineBreak ("\n");
    else if (is ("i") || is ("em"))
        toggleStyle (italic, false);
    else if (is ("/i") || is ("/em"))
        toggleStyle (italic, true);
    else if (is ("b") || is ("strong"))
        toggleStyle (bold, false);
    else if (is ("/b") || is ("/strong"))
        toggleStyle (bold, true);
    else if (is ("u"))
        toggleStyle (underlined, false);
    else if (is ("/u"))
        toggleStyle (underlined, true);
    else if (startsWith ("a "))
        openLink (tag);
    else if (is ("/a"))
        closeLink();
    else if (startsWith ("font "))
        readFontTag (tag);
    else if (is ("/font"))
    {
        view.currentFace = view.savedFace;
        view.currentSize = view.savedSize;
        view.applyFont();
        view.currentColour = view.savedColour;
        view.setTextColour (view.currentColour);
    }
    else if (is ("small") || is ("big"))
    {
        view.savedSize = view.currentSize;
        view.currentSize *= is ("small") ? 0.75f : 1.25f;
        view.applyFont();
    }
    else if (is ("/small") || is ("/big"))
    {
        view.currentSize = view.savedSize;
        view.applyFont();
    }
    else if (startsWith ("li"))
        append ("\n  - ");
    else if (startsWith ("/ul") || startsWith ("/ol"))
        lineBreak ("\n");
    else if (startsWith ("h") && tag.containsAnyOf ("1234"))
    {
        const auto lastCharacter = tag.getLastCharacter();
        const int level = juce::CharacterFunctions::isDigit (lastCharacter) ? (int) (lastCharacter - '0') : 0;
        view.savedSize = view.currentSize;
        view.currentSize = (float) ((10 - level) * 4);
        view.applyFont();
    }
    else if (startsWith ("/h") && tag.containsAnyOf ("1234"))
    {
        view.currentSize = view.savedSize;
        view.applyFont();
        lineBreak ("\n\n");
    }
    else if (startsWith ("p ") || is ("p") || is ("/p"))
        lineBreak ("\n");
    else if (startsWith ("span "))
    {
        if (contains ("style"))
            if (const auto style = attributeValue (tag, "style="))
                applyInlineStyle (*style);
    }
    else if (startsWith ("/span"))
    {
        view.currentSize = view.savedSize;
        view.currentFace = view.savedFace;
        view.styleFlags = 0;
        view.applyFont();
        view.currentColour = view.savedColour;
        view.setTextColour (view.savedColour);
    }
    else if (is ("pre"))
    {
        insidePre = true;
        view.styleFlags = 0;
        view.savedFace = view.currentFace;
        view.savedSize = view.currentSize;
        view.currentFace = juce::Font::getDefaultMonospacedFontName();
        view.currentSize = 12.0f;
        view.applyFont();
    }
    else if (is ("/pre"))
    {
        insidePre = false;
        view.currentSize = view.savedSize;
        view.currentFace = view.savedFace;
        view.applyFont();
    }
    else if (startsWith ("img "))
        insertPicture (tag);
    else
        view.ignoredMarkup.add ("<" + tag + ">");
}

void OrvHtmlTextEdit::Reader::openLink (const juce::String& tag)
{
    view.savedColour = view.currentColour;
    view.styleFlags = underlined;
    view.applyFont();
    view.setTextColour (view.linkColour);

    // Only an anchor with a target makes a clickable range; an anchor without one (a
    // named anchor) is drawn like a link but must not revive the previous target.
    view.linkOpen = false;
    if (!tag.containsIgnoreCase ("href"))
        return;

    const int index = tag.indexOfIgnoreCase ("href=");
    view.currentLinkTarget = index >= 0 ? tag.substring (index + 5).removeCharacters ("\"") : juce::String();
    view.linkStart = view.insertPosition;
    view.linkEnd = juce::jmax (view.linkEnd, view.insertPosition);
    view.linkOpen = view.currentLinkTarget.isNotEmpty();
}

void OrvHtmlTextEdit::Reader::closeLink()
{
    view.styleFlags ^= underlined;
    view.applyFont();
    view.setTextColour (view.savedColour);
    view.linkEnd = view.insertPosition;
    view.linkStart = juce::jmin (view.linkStart, view.insertPosition);

    if (view.linkOpen)
        view.links.add ({view.currentLinkTarget, view.linkStart, view.linkEnd});
    view.linkOpen = false;
}

void OrvHtmlTextEdit::Reader::readFontTag (const juce::String& tag)
{
    // An attribute that is named but has no readable value keeps the current setting;
    // the saved value is still taken so that the closing tag restores it.
    if (tag.containsIgnoreCase ("size"))
    {
        view.savedSize = view.currentSize;
        if (const auto size = attributeValue (tag, "size="); size && size->isNotEmpty())
            view.currentSize = SafeNumberReader::readFloat (*size, 0.0f, SafeNumberReader::Rest::anything);
        view.applyFont();
    }

    if (tag.containsIgnoreCase ("color"))
    {
        view.savedColour = view.currentColour;
        if (const auto colour = attributeValue (tag, "color="); colour && colour->isNotEmpty())
            view.currentColour = colourFromHex (*colour);
        view.setTextColour (view.currentColour);
    }

    if (tag.containsIgnoreCase ("face"))
    {
        view.savedFace = view.currentFace;
        if (const auto face = attributeValue (tag, "face="); face && face->isNotEmpty())
            view.currentFace = *face;
        view.applyFont();
    }
}

void OrvHtmlTextEdit::Reader::applyInlineStyle (const juce::String& style)
{
    view.savedSize = view.currentSize;
    view.savedColour = view.currentColour;
    view.savedFace = view.currentFace;

    juce::StringArray declarations;
    declarations.addTokens (style, ";", "'");

    for (const auto& declaration : declarations)
    {
        juce::StringArray pieces;
        pieces.addTokens (declaration, ":", "'");
        if (pieces.size() < 2)
            continue;

        const auto property = pieces[0].trim();
        const auto value = pieces[1].trim();

        if (property == "text-decoration")
        {
            if (value.contains ("underline"))
                view.styleFlags |= underlined;
        }
        else if (property == "font-weight")
        {
            if (value.contains ("bold"))
                view.styleFlags |= bold;
        }
        else if (property == "font-size")
        {
            if (value.contains ("px"))
                view.currentSize = (float) SafeNumberReader::readInt (value.replace ("px", ""), 0,
                                                                      SafeNumberReader::Rest::anything);
        }
        else if (property == "font-family")
        {
            view.currentFace = value.removeCharacters ("'");
        }
        else if (property == "color")
        {
            view.currentColour = colourFromHex (value);
            view.setTextColour (view.currentColour);
        }
    }

    view.applyFont();
}

void OrvHtmlTextEdit::Reader::insertPicture (const juce::String& tag)
{
    const auto source = attributeValue (tag, "src=").value_or (juce::String());
    const auto resourceName = source.replaceCharacter ('.', '_').removeCharacters ("-");

    int dataSize = 0;
    const char* data = nullptr;
    if (resourceName.isNotEmpty() && view.pictureSource != nullptr)
        data = view.pictureSource (resourceName.toRawUTF8(), dataSize);
    if (data == nullptr || dataSize <= 0)
        return; // a missing picture leaves no trace

    const auto image = juce::ImageCache::getFromMemory (data, dataSize);
    auto* picture = view.images.add (new juce::ImageComponent (source));
    picture->setImage (image, juce::RectanglePlacement::stretchToFit);
    picture->setInterceptsMouseClicks (false, false);

    // Size: the picture's own, or the width asked for with the proportions kept. An
    // undecodable picture has no size and takes no room.
    int width = 0;
    int height = 0;
    if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0)
    {
        width = image.getWidth();
        height = image.getHeight();

        if (tag.containsIgnoreCase ("width"))
        {
            const int wanted = SafeNumberReader::readIntLimited (
                attributeValue (tag, "width=").value_or (juce::String()), 0);
            if (wanted > 0)
            {
                const int capped = juce::jmin (wanted, maxPictureSize);
                height = (int) ((float) capped * ((float) height / (float) width));
                width = capped;
            }
        }

        if (width > maxPictureSize || height > maxPictureSize)
        {
            const double scale =
                juce::jmin ((double) maxPictureSize / width, (double) maxPictureSize / height);
            width = juce::jmax (1, (int) (width * scale));
            height = juce::jmax (1, (int) (height * scale));
        }
    }

    // The picture goes on the line below the caret.
    auto& editor = *view.editor;
    editor.setCaretPosition (view.insertPosition);
    const auto caret = editor.getCaretRectangle();
    auto* holder = findTextHolder (editor);
    auto* parent = holder != nullptr ? holder : static_cast<juce::Component*> (&editor);
    const auto top = parent->getLocalPoint (&editor, juce::Point<int> (0, caret.getBottom())).y;

    picture->setBounds (editor.getLeftIndent(), top, width, height);
    parent->addAndMakeVisible (picture);

    // Blank lines under the picture so that the text after it starts below it. The
    // picture hangs from the bottom of the caret's line, and the first break only ends
    // that line: the breaks must span the caret line plus the picture, at the editor's
    // line pitch.
    const int lineHeight = caret.getHeight();
    if (lineHeight < 1 || height <= 0)
        return;

    const double pitch = lineHeight * (double) lineSpacing;
    const auto breaks = (long) std::ceil ((lineHeight + height) / pitch - 1.0e-6);
    last = '\n';
    for (long i = 0; i < breaks; ++i)
        pending.push_back ('\n');

    // The caret's height is rounded up to whole pixels while the lines advance by their
    // exact height, so under a tall picture the estimate can fall short by a line or
    // more: add breaks until the next line starts below the picture. Compared in the
    // text holder's coordinates, which scroll with the text.
    flush();
    const auto nextLineTop = [&]
    {
        editor.setCaretPosition (view.insertPosition);
        return parent->getLocalPoint (&editor, editor.getCaretRectangle().getPosition()).y;
    };

    for (auto top = nextLineTop(); top < picture->getBottom();)
    {
        view.insertText ("\n");
        const auto next = nextLineTop();
        if (next <= top)
            break; // the editor does not lay out further; never loop on it
        top = next;
    }
}
