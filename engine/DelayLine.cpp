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

    length = std::clamp (newLength, 1, capacity);
    if (write >= length)
        write = 0;
}

void DelayLine::clear()
{
    std::fill (buffer.begin(), buffer.end(), 0.0f);
    write = 0;
}
