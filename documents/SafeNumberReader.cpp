#include "SafeNumberReader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace SafeNumberReader
{
namespace
{
bool isBlank (char c) noexcept
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isDigit (char c) noexcept
{
    return c >= '0' && c <= '9';
}

// The framework keeps strings as UTF-8, and a number is plain ASCII, so the number can be
// read in place from the string's own bytes.
const char* bytesOf (juce::StringRef text) noexcept
{
    static_assert (std::is_same_v<juce::String::CharPointerType, juce::CharPointer_UTF8>);
    return text.text.getAddress();
}

const char* skipBlanks (const char* p) noexcept
{
    while (isBlank (*p))
        ++p;
    return p;
}

// Whether what follows a number at `end` is allowed to: "0x" is the start of a
// hexadecimal number, which is never read as its leading zero.
bool restIsAllowed (const char* digits, const char* end, Rest rest) noexcept
{
    if ((*end == 'x' || *end == 'X') && end - digits == 1 && *digits == '0')
        return false;

    return rest == Rest::anything || *skipBlanks (end) == 0;
}
} // namespace

std::optional<double> parseDouble (juce::StringRef text, Rest rest) noexcept
{
    const char* p = skipBlanks (bytesOf (text));

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';

    // The span handed to from_chars: digits, an optional fraction, an optional exponent.
    const char* const start = p;

    // The decimal magnitude of the first significant digit, counted so that an
    // out-of-range result can be told apart as underflow (below zero) or overflow.
    long long magnitude = 0;
    bool seenSignificant = false;
    bool seenDigit = false;
    bool seenFractionDigit = false;

    for (; isDigit (*p); ++p)
    {
        seenDigit = true;
        seenSignificant = seenSignificant || *p != '0';
        if (seenSignificant && magnitude < std::numeric_limits<int>::max())
            ++magnitude;
    }

    if (*p == '.')
    {
        ++p;
        for (; isDigit (*p); ++p)
        {
            seenDigit = seenFractionDigit = true;
            if (!seenSignificant)
            {
                if (*p != '0')
                    seenSignificant = true;
                else if (magnitude > std::numeric_limits<int>::min())
                    --magnitude;
            }
        }
    }

    if (!seenDigit)
        return std::nullopt;

    // An exponent counts only when digits follow it; "2e" and "2e+" read as 2, as they
    // did through the framework's reader.
    if (*p == 'e' || *p == 'E')
    {
        const char* e = p + 1;
        const bool negativeExponent = *e == '-';
        if (*e == '-' || *e == '+')
            ++e;

        if (isDigit (*e))
        {
            long long exponent = 0;
            for (; isDigit (*e); ++e)
                if (exponent < std::numeric_limits<int>::max())
                    exponent = exponent * 10 + (*e - '0');

            magnitude += negativeExponent ? -exponent : exponent;
            p = e;
        }
    }

    if (!restIsAllowed (start, p, rest))
        return std::nullopt;

    // A zero keeps its minus sign only when it has fraction digits ("-0.0", not "-0"),
    // which is what the framework's reader has always made of it.
    if (!seenSignificant)
        return negative && seenFractionDigit ? -0.0 : 0.0;

    double value = 0.0;
    const auto [end, error] = std::from_chars (start, p, value, std::chars_format::general);

    if (error == std::errc::result_out_of_range)
    {
        if (magnitude > 0)
            return std::nullopt;

        value = 0.0;
    }
    else if (error != std::errc() || end != p || !std::isfinite (value))
    {
        return std::nullopt;
    }

    // Subnormal values are no use to anything we read and cost dearly in the signal path.
    if (std::abs (value) < std::numeric_limits<double>::min())
        value = 0.0;

    return negative ? -value : value;
}

std::optional<int> parseInt (juce::StringRef text, Rest rest) noexcept
{
    const char* p = skipBlanks (bytesOf (text));

    bool negative = false;
    if (*p == '-' || *p == '+')
        negative = *p++ == '-';

    if (!isDigit (*p))
        return std::nullopt;

    // Accumulated as a negative number, which reaches one further than a positive one.
    const char* const start = p;
    long long value = 0;
    for (; isDigit (*p); ++p)
    {
        value = value * 10 - (*p - '0');
        if (value < (long long) std::numeric_limits<int>::min())
            return std::nullopt;
    }

    if (!restIsAllowed (start, p, rest))
        return std::nullopt;

    if (!negative)
    {
        if (-value > (long long) std::numeric_limits<int>::max())
            return std::nullopt;
        return (int) -value;
    }

    return (int) value;
}

double readDouble (juce::StringRef text, double fallback, Rest rest) noexcept
{
    return parseDouble (text, rest).value_or (fallback);
}

float readFloat (juce::StringRef text, float fallback, Rest rest) noexcept
{
    const auto value = parseDouble (text, rest);
    if (!value.has_value() || std::abs (*value) > (double) std::numeric_limits<float>::max())
        return fallback;

    return (float) *value;
}

int readInt (juce::StringRef text, int fallback, Rest rest) noexcept
{
    return parseInt (text, rest).value_or (fallback);
}

int readIntLimited (juce::StringRef text, int fallback) noexcept
{
    if (const auto value = parseInt (text, Rest::anything))
        return *value;

    const char* p = skipBlanks (bytesOf (text));
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;

    // parseInt found no number: there are no digits, the number is hexadecimal, or the
    // digits run past the range.
    const char* digits = p;
    while (isDigit (*p))
        ++p;

    if (p == digits || !restIsAllowed (digits, p, Rest::anything))
        return fallback;

    return negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
}

juce::uint32 readHexDigits (juce::StringRef text) noexcept
{
    juce::uint32 value = 0;
    for (const char* p = bytesOf (text); *p != 0; ++p)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) (unsigned char) *p);
        if (digit >= 0)
            value = (value << 4) | (juce::uint32) digit;
    }
    return value;
}

double readDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback)
{
    if (!element.hasAttribute (name))
        return fallback;

    return readDouble (element.getStringAttribute (name), fallback);
}

int readIntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback)
{
    if (!element.hasAttribute (name))
        return fallback;

    return readInt (element.getStringAttribute (name), fallback);
}
} // namespace SafeNumberReader
