#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Reads numbers from text that comes from outside the program: bank files, state blocks,
    settings files, the UI description, help pages.

    The framework's readers parse exponents into a signed int that overflows on a long
    exponent, and turn "nan" and "inf" into values that poison whatever they reach. These
    readers give a defined result for any text:

    - They skip leading blanks, take an optional sign and read the number, stopping at
      the first character that cannot continue it. What follows must be blanks: a
      damaged number ("0.5abc", "12,5") is no number, so the caller's fallback applies
      rather than a value the writer never meant. Where a unit follows the number by
      design (a typed "37%", a page's "640px"), the caller says so (Rest::anything) and
      " 0.5" and "0.5px" both read 0.5.
    - Hexadecimal numbers ("0x10", "0x1p3") are no number, with anything following or not:
      none of our writers makes them, and the C library would read them as a value.
    - A number as our own writers put it in a file (at most 17 significant digits) reads
      to the same double, bit for bit, as it did through the framework's reader.
    - Exponents of any length are read exactly: a number below the smallest normal double
      reads as zero of its sign, a number too large for a double reads as no number.
    - "nan", "inf", "infinity", an empty text or text without a leading digit read as no
      number: the callers' fallback applies.

    Any thread; nothing is allocated for texts of ordinary length.
*/
namespace SafeNumberReader
{
/** What may follow the number: only blanks (a value on its own, as every document we
    write holds it), or anything (a number with a unit after it). */
enum class Rest
{
    blanks,
    anything
};

/** The decimal floating-point number of `text`; nullopt when there is none, when it is
    beyond the range of a double, or when more than `rest` allows follows it. */
std::optional<double> parseDouble (juce::StringRef text, Rest rest = Rest::blanks) noexcept;

/** The decimal integer (optional sign, digits) of `text`; nullopt when there are no
    digits, the integer is outside the range of an int, or more than `rest` allows follows
    it (with Rest::anything a fraction or exponent that follows is not read). */
std::optional<int> parseInt (juce::StringRef text, Rest rest = Rest::blanks) noexcept;

/** parseDouble, or `fallback` when that gives no number. */
double readDouble (juce::StringRef text, double fallback, Rest rest = Rest::blanks) noexcept;

/** parseDouble narrowed to float, or `fallback` when there is no number or the value is
    beyond the range of a float. */
float readFloat (juce::StringRef text, float fallback, Rest rest = Rest::blanks) noexcept;

/** parseInt, or `fallback` when that gives no number. */
int readInt (juce::StringRef text, int fallback, Rest rest = Rest::blanks) noexcept;

/** The leading decimal integer like parseInt with Rest::anything, but one beyond the
    range of an int reads as the nearest end of the range ("99999999999" as 2147483647):
    for sizes, where a huge number means "as large as allowed". `fallback` when there are
    no digits. */
int readIntLimited (juce::StringRef text, int fallback) noexcept;

/** Every hexadecimal digit of `text` in order, every other character skipped, kept to the
    low 32 bits: "#FF383A32", "0xFF383A32" and "FF383A32" all give 0xFF383A32, and an
    empty text gives 0. This is how colours are written. */
juce::uint32 readHexDigits (juce::StringRef text) noexcept;

/** The value of attribute `name` read with readDouble; `fallback` when it is absent or no
    number. */
double readDoubleAttribute (const juce::XmlElement& element, juce::StringRef name, double fallback);

/** The value of attribute `name` read with readInt; `fallback` when it is absent or no
    number. */
int readIntAttribute (const juce::XmlElement& element, juce::StringRef name, int fallback);
} // namespace SafeNumberReader
