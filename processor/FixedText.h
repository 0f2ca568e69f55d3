#pragma once

#include <cstddef>

namespace CrashLog
{
// A text assembled into a fixed buffer; never allocates.
class FixedText
{
public:
    FixedText (char* storage, size_t size) noexcept : buffer (storage), capacity (size) { terminate(); }

    FixedText& operator<< (const char* text) noexcept
    {
        while (*text != 0 && length + 1 < capacity)
            buffer[length++] = *text++;
        terminate();
        return *this;
    }

    FixedText& operator<< (long long number) noexcept
    {
        char digits[24];
        int count = 0;
        const bool negative = number < 0;
        auto magnitude = negative ? 0ull - (unsigned long long) number : (unsigned long long) number;

        do
        {
            digits[count++] = (char) ('0' + magnitude % 10);
            magnitude /= 10;
        } while (magnitude != 0);

        if (negative)
            *this << "-";

        while (count > 0 && length + 1 < capacity)
            buffer[length++] = digits[--count];

        terminate();
        return *this;
    }

    // "0x" and the number in lower-case hexadecimal digits.
    FixedText& hex (unsigned long long number) noexcept
    {
        char digits[16];
        int count = 0;

        do
        {
            digits[count++] = "0123456789abcdef"[number % 16];
            number /= 16;
        } while (number != 0);

        *this << "0x";

        while (count > 0 && length + 1 < capacity)
            buffer[length++] = digits[--count];

        terminate();
        return *this;
    }

    FixedText& twoDigits (long long number) noexcept { return *this << (number < 10 ? "0" : "") << number; }

    size_t size() const noexcept { return length; }

private:
    void terminate() noexcept
    {
        if (capacity > 0)
            buffer[length] = 0;
    }

    char* buffer;
    size_t capacity;
    size_t length = 0;
};
} // namespace CrashLog
