#include "ExternalDocument.h"

#include "SafeXmlParser.h"

#include <cstring>
#include <filesystem>

namespace ExternalDocument
{
namespace
{
constexpr juce::juce_wchar replacementCharacter = 0xfffd;

// The characters Windows-1252 puts at 0x80..0x9f; the five bytes it leaves undefined
// read as U+FFFD. From 0xa0 on, a byte's character is its own code point.
constexpr juce::juce_wchar windows1252High[32] = {
    0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
    0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd, 0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
    0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178};

juce::juce_wchar characterOfStrayByte (juce::uint8 byte) noexcept
{
    if (byte == 0)
        return replacementCharacter;

    if (byte >= 0x80 && byte < 0xa0)
        return windows1252High[byte - 0x80];

    return byte;
}

bool isContinuation (juce::uint8 byte) noexcept
{
    return (byte & 0xc0) == 0x80;
}

// The length of the well-formed UTF-8 sequence at `bytes` (no overlong forms, no
// surrogates, nothing above U+10FFFF), or 0 when none starts there.
size_t validSequenceLength (const juce::uint8* bytes, size_t available) noexcept
{
    const auto lead = bytes[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    juce::uint8 secondLow = 0x80, secondHigh = 0xbf;

    if (lead >= 0xc2 && lead <= 0xdf)
        length = 2;
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        length = 3;
        if (lead == 0xe0)
            secondLow = 0xa0;
        else if (lead == 0xed)
            secondHigh = 0x9f;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        length = 4;
        if (lead == 0xf0)
            secondLow = 0x90;
        else if (lead == 0xf4)
            secondHigh = 0x8f;
    }
    else
        return 0;

    if (available < length || bytes[1] < secondLow || bytes[1] > secondHigh)
        return 0;

    for (size_t i = 2; i < length; ++i)
        if (!isContinuation (bytes[i]))
            return 0;

    return length;
}

void appendUtf8 (juce::MemoryOutputStream& out, juce::juce_wchar character)
{
    char buffer[8] = {};
    const auto length = juce::CharPointer_UTF8 (buffer).getBytesRequiredFor (character);
    juce::CharPointer_UTF8 (buffer).write (character);
    out.write (buffer, length);
}

juce::String decodeUtf8 (const juce::uint8* bytes, size_t size)
{
    juce::MemoryOutputStream out (size + 16);

    // Valid text goes across in runs, so a large file costs one pass over its bytes.
    size_t runStart = 0;

    for (size_t position = 0; position < size;)
    {
        const auto length = validSequenceLength (bytes + position, size - position);

        if (length == 0 || bytes[position] == 0)
        {
            out.write (bytes + runStart, position - runStart);
            appendUtf8 (out, characterOfStrayByte (bytes[position]));
            runStart = ++position;
        }
        else
        {
            position += length;
        }
    }

    out.write (bytes + runStart, size - runStart);

    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
}

juce::String decodeUtf16 (const juce::uint8* bytes, size_t size, bool bigEndian)
{
    juce::MemoryOutputStream out (size + 16);
    const auto unitAt = [&] (size_t position)
    {
        return bigEndian ? (juce::juce_wchar) ((bytes[position] << 8) | bytes[position + 1])
                         : (juce::juce_wchar) ((bytes[position + 1] << 8) | bytes[position]);
    };

    for (size_t position = 0; position + 1 < size; position += 2)
    {
        auto unit = unitAt (position);

        if (unit >= 0xd800 && unit <= 0xdbff && position + 3 < size)
        {
            const auto next = unitAt (position + 2);

            if (next >= 0xdc00 && next <= 0xdfff)
            {
                appendUtf8 (out, 0x10000 + ((unit - 0xd800) << 10) + (next - 0xdc00));
                position += 2;
                continue;
            }
        }

        if (unit == 0 || (unit >= 0xd800 && unit <= 0xdfff))
            unit = replacementCharacter;

        appendUtf8 (out, unit);
    }

    return juce::String::fromUTF8 (static_cast<const char*> (out.getData()), (int) out.getDataSize());
}
} // namespace

juce::String decodeText (const void* data, size_t size)
{
    if (data == nullptr || size == 0)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);

    if (size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
        return decodeUtf8 (bytes + 3, size - 3);

    if (size >= 2 && bytes[0] == 0xff && bytes[1] == 0xfe)
        return decodeUtf16 (bytes + 2, size - 2, false);

    if (size >= 2 && bytes[0] == 0xfe && bytes[1] == 0xff)
        return decodeUtf16 (bytes + 2, size - 2, true);

    return decodeUtf8 (bytes, size);
}

bool isPlainUtf8 (const void* data, size_t size)
{
    if (data == nullptr)
        return true;

    const auto* bytes = static_cast<const juce::uint8*> (data);
    size_t position = size >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf ? 3 : 0;

    while (position < size)
    {
        const auto length = validSequenceLength (bytes + position, size - position);
        if (length == 0 || bytes[position] == 0)
            return false;
        position += length;
    }

    return true;
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text)
{
    return parseXmlSafely (text);
}

bool isSafeToWriteOnOneLine (const juce::XmlElement& element)
{
    // Parsed documents are at most a few dozen levels deep, so recursion is bounded.
    bool afterText = false;

    for (auto* child = element.getFirstChildElement(); child != nullptr; child = child->getNextElement())
    {
        if (child->isTextElement())
        {
            afterText = true;
            continue;
        }

        if (afterText || !isSafeToWriteOnOneLine (*child))
            return false;
    }

    return true;
}

bool isRegularFile (const juce::File& file)
{
    // A named pipe or a device would make the reader wait for a writer that may never
    // come, and a start would hang on it for ever.
    std::error_code error;
    return std::filesystem::is_regular_file (std::filesystem::u8path (file.getFullPathName().toRawUTF8()),
                                             error);
}

bool loadBytes (const juce::File& file, juce::MemoryBlock& bytes)
{
    if (!isRegularFile (file) || file.getSize() > maxFileSize)
        return false;

    juce::FileInputStream in (file);
    if (!in.openedOk())
        return false;

    // Read one byte past the limit, so a file that grew since it was measured is caught.
    bytes.reset();
    const auto read = in.readIntoMemoryBlock (bytes, (ssize_t) maxFileSize + 1);
    return (juce::int64) read <= maxFileSize;
}

FileReading readFile (const juce::File& file)
{
    FileReading reading;

    if (!file.exists())
        return reading;

    reading.status = FileReading::Status::unreadable;

    juce::MemoryBlock bytes;
    if (!loadBytes (file, bytes))
        return reading;

    reading.text = decodeText (bytes.getData(), bytes.getSize());
    reading.plainUtf8 = isPlainUtf8 (bytes.getData(), bytes.getSize());

    reading.root = parse (reading.text);
    if (reading.root != nullptr)
        reading.status = FileReading::Status::parsed;

    return reading;
}

std::unique_ptr<juce::XmlElement> readStateBlock (const void* data, int sizeInBytes)
{
    // The framework's own writer puts this number first (copyXmlToBinary).
    constexpr juce::uint32 magicNumber = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magicNumber)
        return {};

    // Read as the framework always has: a stored length beyond the int range counts as
    // negative, which means no text at all.
    const auto storedLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (storedLength <= 0)
        return {};

    // The text ends at its first zero byte, as it always has for the framework's reader:
    // a block with one inside is damaged, and only what comes before it is read.
    const auto* text = static_cast<const char*> (juce::addBytesToPointer (data, 8));
    const auto available = (size_t) juce::jmin (sizeInBytes - 8, storedLength);
    const auto* zero = static_cast<const char*> (std::memchr (text, 0, available));
    const auto textLength = zero != nullptr ? (size_t) (zero - text) : available;

    return parse (decodeText (text, textLength));
}
} // namespace ExternalDocument
