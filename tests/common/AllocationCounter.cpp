/*
 * Replaces every form of the global operator new and operator delete with versions that count,
 * separately for each thread, every allocation attempt and every release of a non-null pointer.
 * The memory work itself is passed to malloc, posix_memalign and free. Because the counters are
 * thread_local, a count read on one thread never includes other threads' allocations. The two
 * accessor functions return the running totals, which AllocationCounter subtracts from the values
 * it saw when it was made.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local long allocationCount = 0;
thread_local long releaseCount = 0;

// Counts only non-null pointers, since deleting null frees nothing. Aligned blocks come from
// posix_memalign, whose memory free accepts, so every delete form can share this.
void release (void* p) noexcept
{
    if (p != nullptr)
        ++releaseCount;
    std::free (p);
}

void* allocate (std::size_t size)
{
    // Counted before the attempt, so a request that fails and throws still counts as an
    // allocation.
    ++allocationCount;
    // A zero-byte request becomes one byte, so each new returns a distinct non-null pointer.
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    ++allocationCount;
    void* p = nullptr;
    const auto align = static_cast<std::size_t> (alignment);
    // posix_memalign requires an alignment of at least sizeof(void*): a request for 4 on a 64-bit
    // build is raised to 8.
    if (posix_memalign (&p, align < sizeof (void*) ? sizeof (void*) : align, size == 0 ? 1 : size) == 0)
        return p;
    throw std::bad_alloc();
}
} // namespace

long test_support::allocationsOnThisThread()
{
    return allocationCount;
}

long test_support::releasesOnThisThread()
{
    return releaseCount;
}

// Every form of the global operators, so that allocation and release always pair up.
void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms return null on failure instead of throwing, but still count the attempt.
    ++allocationCount;
    return std::malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    ++allocationCount;
    return std::malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    release (p);
}
void operator delete[] (void* p) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    release (p);
}
void operator delete (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
void operator delete[] (void* p, const std::nothrow_t&) noexcept
{
    release (p);
}
