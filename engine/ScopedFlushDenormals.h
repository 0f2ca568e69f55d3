#pragma once

#if defined(__SSE__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 1)
#include <xmmintrin.h>
#define VELMORA_DENORMALS_IN_MXCSR 1
#endif

// Denormal numbers (magnitudes below 2^-126) cost the processor many times the work of
// normal ones, and every decaying filter, string and reverb tail passes through them on
// its way to silence, for seconds. The instrument renders with them flushed: a result that
// would be denormal is zero, and a denormal operand counts as zero. The processor's block
// callback sets this mode (the framework's ScopedNoDenormals, the same two bits); the
// engine sets it itself around its own rendering, so that no caller (the render tool, a
// benchmark, a test) can leave it out.
//
// For the lifetime of the object the calling thread runs in that mode; the previous mode
// comes back afterwards. Where the mode is already set, this costs one read of the control
// register. Any thread.
class ScopedFlushDenormals
{
public:
    ScopedFlushDenormals() noexcept
    {
#ifdef VELMORA_DENORMALS_IN_MXCSR
        previous = _mm_getcsr();
        if ((previous & flushBits) != flushBits)
            _mm_setcsr (previous | flushBits);
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(previous));
        if ((previous & flushBits) != flushBits)
            __asm__ __volatile__("msr fpcr, %0" : : "r"(previous | flushBits));
#endif
    }

    ~ScopedFlushDenormals() noexcept
    {
#ifdef VELMORA_DENORMALS_IN_MXCSR
        if ((previous & flushBits) != flushBits)
            _mm_setcsr (previous);
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
        if ((previous & flushBits) != flushBits)
            __asm__ __volatile__("msr fpcr, %0" : : "r"(previous));
#endif
    }

    ScopedFlushDenormals (const ScopedFlushDenormals&) = delete;
    ScopedFlushDenormals& operator= (const ScopedFlushDenormals&) = delete;

    // Whether the calling thread renders with denormals flushed now.
    static bool isActive() noexcept
    {
#ifdef VELMORA_DENORMALS_IN_MXCSR
        return (_mm_getcsr() & flushBits) == flushBits;
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
        unsigned long long mode;
        __asm__ __volatile__("mrs %0, fpcr" : "=r"(mode));
        return (mode & flushBits) == flushBits;
#else
        return false;
#endif
    }

private:
#ifdef VELMORA_DENORMALS_IN_MXCSR
    // Flush to zero (bit 15) and denormals are zero (bit 6).
    static constexpr unsigned flushBits = 0x8040u;
    unsigned previous;
#elif defined(__aarch64__) && (defined(__GNUC__) || defined(__clang__))
    static constexpr unsigned long long flushBits = 1ull << 24; // FZ
    unsigned long long previous;
#endif
};
