#include "SafeXmlParser.h"

#include <cstring>

namespace
{
// A one-pass, non-recursive walk over the UTF-8 bytes. Every construct it accepts is read
// by the framework's parser along the same path, so the depth it counts is the depth the
// parser will recurse to. It is stricter than that parser wherever the two could part
// (no gap after "<", no comments inside tags, no "<" in attribute values, only references
// the parser resolves without a document type definition, processing instructions only
// before the root), and whatever it rejects our writer never produces.
class StructureCheck
{
public:
    StructureCheck (const juce::String& text, int maxDepthToAllow)
        : position (text.toRawUTF8()), end (position + text.getNumBytesAsUTF8()), maxDepth (maxDepthToAllow)
    {
    }

    bool run()
    {
        // The declaration is a processing instruction to this walk, as it is to the parser.
        if (!skipWhitespaceCommentsAndInstructions() || !isAt ('<') || !isNameByte (peek (1)))
            return false; // a document type definition lands here too

        bool selfClosing = false;
        if (!readStartTag (selfClosing))
            return false;

        return selfClosing || readContent();
    }

    // After run: true when only white space and whole comments and instructions follow.
    bool endsCleanly() noexcept { return skipWhitespaceCommentsAndInstructions() && position == end; }

private:
    const char* position;
    const char* const end;
    const int maxDepth;
    int depth = 0;

    char peek (ptrdiff_t offset = 0) const noexcept { return end - position > offset ? position[offset] : 0; }
    bool isAt (char c) const noexcept { return peek() == c; }

    bool startsWith (const char* literal) const noexcept
    {
        const auto length = (ptrdiff_t) std::strlen (literal);
        return end - position >= length && std::memcmp (position, literal, (size_t) length) == 0;
    }

    bool startsWithIgnoringAsciiCase (const char* lowerCaseLiteral) const noexcept
    {
        const auto length = (ptrdiff_t) std::strlen (lowerCaseLiteral);
        if (end - position < length)
            return false;

        for (ptrdiff_t i = 0; i < length; ++i)
        {
            const auto c = position[i];
            if ((c >= 'A' && c <= 'Z' ? (char) (c - 'A' + 'a') : c) != lowerCaseLiteral[i])
                return false;
        }

        return true;
    }

    static bool isWhitespace (char c) noexcept { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

    static bool isNameByte (char c) noexcept
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               c == '-' || c == ':' || c == '.';
    }

    void skipWhitespace() noexcept
    {
        while (position < end && isWhitespace (*position))
            ++position;
    }

    // Moves past the first `terminator` at or after the cursor; false when there is none.
    bool skipPast (const char* terminator) noexcept
    {
        const auto length = (size_t) std::strlen (terminator);

        for (; end - position >= (ptrdiff_t) length; ++position)
        {
            if (std::memcmp (position, terminator, length) == 0)
            {
                position += length;
                return true;
            }
        }

        return false;
    }

    bool skipWhitespaceCommentsAndInstructions() noexcept
    {
        for (;;)
        {
            skipWhitespace();

            if (startsWith ("<!--"))
            {
                position += 4;
                if (!skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                position += 2;
                if (!skipPast ("?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool readName() noexcept
    {
        const auto* start = position;
        while (position < end && isNameByte (*position))
            ++position;
        return position != start;
    }

    static bool isCodePointAllowed (juce::int64 code) noexcept { return code > 0 && code <= 0x10ffff; }

    // Cursor just past "&": the five named references in any letter case, "&#digits;" and
    // "&#xhex;", as the parser resolves them.
    bool readReference() noexcept
    {
        for (const auto* named : {"amp;", "quot;", "apos;", "lt;", "gt;"})
        {
            if (startsWithIgnoringAsciiCase (named))
            {
                position += (ptrdiff_t) std::strlen (named);
                return true;
            }
        }

        if (!isAt ('#'))
            return false;

        ++position;
        const bool hex = isAt ('x') || isAt ('X');
        if (hex)
            ++position;

        juce::int64 code = 0;
        int digits = 0;

        for (; position < end && *position != ';'; ++position)
        {
            const auto value = hex ? juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) *position)
                                   : (*position >= '0' && *position <= '9' ? *position - '0' : -1);

            if (value < 0 || ++digits > (hex ? 8 : 12))
                return false;

            code = code * (hex ? 16 : 10) + value;
        }

        if (!isAt (';') || digits == 0 || !isCodePointAllowed (code))
            return false;

        ++position;
        return true;
    }

    // Cursor on "<" of a start tag.
    bool readStartTag (bool& selfClosing)
    {
        ++position;
        if (!readName())
            return false;

        for (;;)
        {
            skipWhitespace();

            if (startsWith ("/>"))
            {
                position += 2;
                selfClosing = true;
                return true;
            }

            if (isAt ('>'))
            {
                ++position;
                selfClosing = false;
                return ++depth <= maxDepth;
            }

            if (!readName())
                return false;

            skipWhitespace();
            if (!isAt ('='))
                return false;

            ++position;
            skipWhitespace();

            const auto quote = peek();
            if (quote != '"' && quote != '\'')
                return false;

            for (++position;;)
            {
                if (position >= end || *position == '<')
                    return false;

                if (*position == quote)
                {
                    ++position;
                    break;
                }

                if (*position++ == '&' && !readReference())
                    return false;
            }
        }
    }

    // Cursor just inside the root element.
    bool readContent()
    {
        while (position < end)
        {
            if (startsWith ("<!--"))
            {
                position += 4;
                if (!skipPast ("-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                // Inside an element the parser skips an instruction, then rolls back to it
                // to read the text that follows, and never gets past it.
                return false;
            }
            else if (startsWith ("<![CDATA["))
            {
                position += 9;
                if (!skipPast ("]]>"))
                    return false;
            }
            else if (startsWith ("</"))
            {
                // The parser closes the element at the next ">" whatever name the tag holds.
                if (!skipPast (">"))
                    return false;

                if (--depth == 0)
                    return true; // what follows the root is never read
            }
            else if (isAt ('<'))
            {
                bool selfClosing = false;
                if (!isNameByte (peek (1)) || !readStartTag (selfClosing))
                    return false;
            }
            else if (*position++ == '&' && !readReference())
            {
                return false;
            }
        }

        return false; // the root was never closed
    }
};
} // namespace

bool isSafeXmlStructure (const juce::String& text, int maxDepth)
{
    return StructureCheck (text, maxDepth).run();
}

bool isWholeSafeXmlDocument (const juce::String& text, int maxDepth)
{
    StructureCheck check (text, maxDepth);
    return check.run() && check.endsCleanly();
}

std::unique_ptr<juce::XmlElement> parseXmlSafely (const juce::String& text, int maxDepth)
{
    if (!isSafeXmlStructure (text, maxDepth))
        return {};

    // Parsed from text, the document has no input source, so nothing can make the
    // parser open another file. Its reading takes time in proportion to the text with
    // the framework patches of juce_core (attribute values, pooled names).
    juce::XmlDocument document (text);
    return document.getDocumentElement();
}

bool isSafeXmlName (const juce::String& name)
{
    return name.isNotEmpty() &&
           name.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-:.");
}
