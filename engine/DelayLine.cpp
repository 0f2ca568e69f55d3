#include "DelayLine.h"

#include <algorithm>

void DelayLine::resize (int n)
{
    allocate (n, n);
}

void DelayLine::allocate (int maximumCapacity, int initialLength)
{
    capacity = std::max (1, maximumCapacity);
    buffer.assign ((std::size_t) capacity + 1, 0.0f);
    length = std::clamp (initialLength, 1, capacity);
    write = 0;
}

void DelayLine::setLength (int newLength)
{
    if (capacity < 1)
        return;

    newLength = std::clamp (newLength, 1, capacity);

    // Past the old wrap point lie the values of whenever the line was last that long,
    // perhaps seconds ago: read out, a pickup moved back would sound a note long gone.
    // Instead the oldest values move to the new end and the places they leave, read
    // first, repeat the oldest one: the delayed signal pauses for the added length.
    if (newLength > length)
    {
        const auto oldest = buffer.begin() + write;
        const auto added = newLength - length;
        std::copy_backward (oldest, buffer.begin() + length, buffer.begin() + newLength);
        std::fill (oldest + 1, oldest + added, *oldest);
    }

    length = newLength;
    if (write >= length)
        write = 0;
}

void DelayLine::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    write = 0;
}
