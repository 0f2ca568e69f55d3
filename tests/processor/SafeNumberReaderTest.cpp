/*
 * Checks the number reader against the framework's own readers and against tables of expected
 * results. Random doubles are written by juce::String in three forms, and each must parse to the
 * same bits that getDoubleValue gives. Each table text is read twice: once with only blanks
 * allowed after the number (Rest::blanks) and once with any text after it (Rest::anything). Later
 * cases show where the fallback readers return their default and where readIntLimited clamps to
 * the int range instead.
 */
#include "SafeNumberReader.h"

#include <gtest/gtest.h>
#include <juce_graphics/juce_graphics.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace
{
// Copies the double's bytes into an integer so that EXPECT_EQ compares exact bit patterns, which
// tells -0.0 from 0.0 where == would not.
std::uint64_t bitsOf (double value)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}
} // namespace

// The files already on users' disks were written by the framework's number writer and
// read back by its reader; every such number must read to the same bits as before.
TEST (SafeNumberReader, ReadsWhatTheFrameworkWritesBitForBitAsItsReaderDid)
{
    // A fixed seed draws the same 20000 values on every run, so a failing text can be reproduced.
    std::mt19937_64 random (20261212);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    std::uniform_real_distribution<double> unit (0.0, 1.0);

    for (int i = 0; i < 20000; ++i)
    {
        double value = 0.0;
        // Even passes take arbitrary bit patterns over the whole exponent range; odd passes take
        // values in [0, 1).
        if (i % 2 == 0)
        {
            const auto bits = anyBits (random);
            // The bits may form a NaN or a value beyond float range. The check below drops any
            // value whose float cast is not finite, since juce::String ((float) value) would then
            // not be a finite number, and drops nonzero values smaller than 1e-300.
            std::memcpy (&value, &bits, sizeof value);
            // Infinities are no numbers to us; subnormals now read as zero (the framework
            // kept some of them), and nothing we write comes near either end.
            if (!std::isfinite ((float) value) || (value != 0.0 && std::abs (value) < 1e-300))
                continue;
        }
        else
        {
            value = unit (random);
        }

        // Each value is tried as the default double text, with six decimal places, and as float
        // text.
        for (const auto& text : {juce::String (value), juce::String (value, 6), juce::String ((float) value)})
        {
            const auto ours = SafeNumberReader::parseDouble (text);
            ASSERT_TRUE (ours.has_value()) << text;
            EXPECT_EQ (bitsOf (*ours), bitsOf (text.getDoubleValue())) << text;
        }
    }
}

// Each text read as a value on its own (only blanks may follow) and as a number with
// a unit after it.
TEST (SafeNumberReader, ReadsTheNumberOrGivesNone)
{
    using SafeNumberReader::Rest;
    // alone is the result under Rest::blanks and withUnit under Rest::anything; nullopt means no
    // number is read.
    struct Case
    {
        const char* text;
        std::optional<double> alone, withUnit;
    };

    // With a unit allowed, the number ends where it can no longer continue: "12,5" gives 12, and
    // "2e+" leaves its digitless exponent behind, giving 2. Overflow, hex, NaN and infinity give
    // nothing in either mode.
    const Case cases[] = {
        {"0.5", 0.5, 0.5},
        {"  \t\n0.5", 0.5, 0.5},
        {"0.5 \t\n", 0.5, 0.5},
        {"+0.5", 0.5, 0.5},
        {"-0.25", -0.25, -0.25},
        {"0.5px", std::nullopt, 0.5},
        {"0.5abc", std::nullopt, 0.5},
        {"0.5 abc", std::nullopt, 0.5},
        {"12,5", std::nullopt, 12.0},
        {"1e3", 1000.0, 1000.0},
        {"1E+3", 1000.0, 1000.0},
        {"2.5e-1x", std::nullopt, 0.25},
        {"2e", std::nullopt, 2.0},
        {"2e+", std::nullopt, 2.0},
        {".5", 0.5, 0.5},
        {"5.", 5.0, 5.0},
        {"007", 7.0, 7.0},
        {"-0", 0.0, 0.0},
        {"-0.000", -0.0, -0.0},
        {"0e999999999999999999999", 0.0, 0.0},
        {"1e-400", 0.0, 0.0},
        {"-1e-99999999999999999999", -0.0, -0.0},
        {"0.0000000000000000000000000000000000000000001e43", 1.0, 1.0},
        {"5.69e9999988079071", std::nullopt, std::nullopt},
        {"1e309", std::nullopt, std::nullopt},
        {"-1e400", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"   ", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {".", std::nullopt, std::nullopt},
        {"e5", std::nullopt, std::nullopt},
        {"abc", std::nullopt, std::nullopt},
        {"nan", std::nullopt, std::nullopt},
        {"-NaN", std::nullopt, std::nullopt},
        {"inf", std::nullopt, std::nullopt},
        {"-Infinity", std::nullopt, std::nullopt},
        {"0x10", std::nullopt, std::nullopt},
        {"0x1p3", std::nullopt, std::nullopt},
        {"-0X1P-2", std::nullopt, std::nullopt},
        {"10x", std::nullopt, 10.0},
    };

    for (const auto& c : cases)
    {
        for (const auto rest : {Rest::blanks, Rest::anything})
        {
            const auto& expected = rest == Rest::blanks ? c.alone : c.withUnit;
            const auto value = SafeNumberReader::parseDouble (c.text, rest);
            ASSERT_EQ (value.has_value(), expected.has_value()) << c.text;
            if (value.has_value())
            {
                EXPECT_EQ (*value, *expected) << c.text;
                // EXPECT_EQ treats -0.0 and 0.0 as equal, so the sign is checked separately; the
                // table expects "-0" to give positive zero but "-0.000" negative zero.
                EXPECT_EQ (std::signbit (*value), std::signbit (*expected)) << c.text;
            }
        }
    }
}

TEST (SafeNumberReader, LongDigitRunsAndExponentsReadCorrectly)
{
    // A megabyte of digits neither overflows anything nor loses the magnitude.
    const auto ones = juce::String::repeatedString ("1", 1 << 20);
    // A megabyte of ones is far above the largest double, so it gives no number rather than
    // infinity.
    EXPECT_FALSE (SafeNumberReader::parseDouble (ones).has_value());
    EXPECT_EQ (SafeNumberReader::parseDouble ("0." + ones), 1.0 / 9.0);
    EXPECT_EQ (SafeNumberReader::parseDouble ("1" + juce::String::repeatedString ("0", 300)), 1e300);
    // Four hundred zeros cancelled by e-400 give exactly 1, so a long mantissa and its exponent
    // are combined without overflowing.
    EXPECT_EQ (SafeNumberReader::parseDouble ("1" + juce::String::repeatedString ("0", 400) + "e-400"), 1.0);
}

TEST (SafeNumberReader, IntegersStopAtTheFirstOtherCharacterAndStayInRange)
{
    using SafeNumberReader::Rest;
    struct Case
    {
        const char* text;
        std::optional<int> alone, withUnit;
    };

    // Alone, any text after the digits means no number; with a unit allowed, reading stops at the
    // first non-digit, so "-3.9" gives -3 and "1e3" gives 1. One past either int end gives none in
    // both modes.
    const Case cases[] = {
        {"42", 42, 42},
        {"  -42 ", -42, -42},
        {"+7", 7, 7},
        {"3.9", std::nullopt, 3},
        {"-3.9", std::nullopt, -3},
        {"1e3", std::nullopt, 1},
        {"12abc", std::nullopt, 12},
        {"640px", std::nullopt, 640},
        {"0x10", std::nullopt, std::nullopt},
        {"2147483647", std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {"-2147483648", std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
        {"2147483648", std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt},
        {"99999999999999999999999999", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"x1", std::nullopt, std::nullopt},
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (SafeNumberReader::parseInt (c.text), c.alone) << c.text;
        EXPECT_EQ (SafeNumberReader::parseInt (c.text, Rest::anything), c.withUnit) << c.text;
    }

    // A size never reads a hexadecimal number as the largest there is.
    EXPECT_EQ (SafeNumberReader::readIntLimited ("0x99999999999", 17), 17);
}

TEST (SafeNumberReader, FallbacksApplyOnlyWhereThereIsNoNumber)
{
    // The plain readers fall back on any text that gives no number, including one beyond the
    // type's range: "1e39" exceeds float and "99999999999" exceeds int.
    EXPECT_EQ (SafeNumberReader::readDouble ("nan", 0.75), 0.75);
    EXPECT_EQ (SafeNumberReader::readDouble ("0.25", 0.75), 0.25);
    EXPECT_EQ (SafeNumberReader::readFloat ("1e39", 0.5f), 0.5f);
    EXPECT_EQ (SafeNumberReader::readFloat ("-3.5", 0.5f), -3.5f);
    EXPECT_EQ (SafeNumberReader::readInt ("none", 17), 17);
    EXPECT_EQ (SafeNumberReader::readInt ("99999999999", 17), 17);

    // Limited: digits past the range read as its nearest end, no digits as the fallback.
    EXPECT_EQ (SafeNumberReader::readIntLimited ("99999999999", 17), std::numeric_limits<int>::max());
    EXPECT_EQ (SafeNumberReader::readIntLimited (" -99999999999px", 17), std::numeric_limits<int>::min());
    EXPECT_EQ (SafeNumberReader::readIntLimited ("640px", 17), 640);
    EXPECT_EQ (SafeNumberReader::readIntLimited ("-", 17), 17);

    juce::XmlElement element ("Parameter");
    element.setAttribute ("Value", "5.69e9999988079071");
    element.setAttribute ("Index", "12");
    // An attribute whose text overflows a double falls back exactly as a missing attribute does.
    EXPECT_EQ (SafeNumberReader::readDoubleAttribute (element, "Value", -1.0), -1.0);
    EXPECT_EQ (SafeNumberReader::readDoubleAttribute (element, "Missing", -1.0), -1.0);
    EXPECT_EQ (SafeNumberReader::readIntAttribute (element, "Index", -1), 12);
    EXPECT_EQ (SafeNumberReader::readIntAttribute (element, "Missing", -1), -1);
}

TEST (SafeNumberReader, HexDigitsReadAsColoursAre)
{
    for (const auto* text : {"#FF383A32", "0xFF383A32", "FF383A32", "ff 38 3a 32"})
    {
        // "#", "0x", no prefix, and blanks between digit pairs all read the same and match
        // juce::Colour::fromString.
        EXPECT_EQ (SafeNumberReader::readHexDigits (text), 0xFF383A32u) << text;
        EXPECT_EQ (SafeNumberReader::readHexDigits (text), juce::Colour::fromString (text).getARGB()) << text;
    }

    EXPECT_EQ (SafeNumberReader::readHexDigits (""), 0u);
    // Only the last eight hex digits fit in 32 bits: "123456789ABCDEF" keeps 89ABCDEF.
    EXPECT_EQ (SafeNumberReader::readHexDigits ("123456789ABCDEF"), 0x89ABCDEFu);
}
