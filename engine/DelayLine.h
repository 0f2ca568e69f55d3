#pragma once

#include <cstddef>
#include <vector>

// A circular buffer with a settable length: strike comb, pickup comb, all-pass section
// and plain delay all use it. The fields are public because the effects read the buffer
// directly (fractional taps) and tests check exact positions.
//
// Two ways to set the length:
//  - resize() allocates a buffer of exactly the requested size (construction time only);
//  - setLength() changes the wrap point inside the capacity allocated before, without
//    allocating, so settings that move a comb or resize a reverb line can run on the
//    audio thread.
struct DelayLine
{
    std::vector<float> buffer; // capacity + 1 values
    int capacity = 0;
    int length = 0; // wrap point of the write position, at most capacity
    int write = 0;
    float coefficient = 1.0f; // meaning belongs to the owner

    // Allocates: capacity = length = n (at least 1), buffer of n + 1 zeros, write 0.
    void resize (int n);

    // Allocates room for `maximumCapacity` values and sets the length (clamped to
    // 1..capacity). Use it once, then change lengths with setLength().
    void allocate (int maximumCapacity, int initialLength);

    // Never allocates. The length is clamped to 1..capacity; the write position is put
    // back inside the new length so the next push stays within it. Does not clear.
    // Without an allocated buffer it does nothing.
    void setLength (int newLength);

    // Zeroes the whole buffer and sets write to 0. Never allocates.
    void clear();

    void push (float x)
    {
        buffer[(std::size_t) write] = x;
        if (++write >= length)
            write = 0;
    }

    // The oldest value: before a push it was written `length` pushes earlier, after a
    // push `length - 1` pushes earlier.
    float front() const { return buffer[(std::size_t) write]; }

    // For work on a stretch of samples at once: the `count` positions from `offset` after
    // the write position on (offset and count at most length) as at most two runs of
    // consecutive memory. run (memory, first, n) gets positions first .. first + n - 1 of
    // the stretch, memory pointing at the first of them.
    template<class Run>
    void forEachRun (int offset, int count, Run&& run)
    {
        int at = write + offset;
        if (at >= length)
            at -= length;
        const int first = count < length - at ? count : length - at;
        run (buffer.data() + at, 0, first);
        if (first < count)
            run (buffer.data(), first, count - first);
    }

    // Moves the write position on by count (at most length) pushes' worth.
    void advance (int count)
    {
        write += count;
        if (write >= length)
            write -= length;
    }
};
