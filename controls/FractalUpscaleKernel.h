#pragma once

// The two loops of FractalUpscale that touch every byte, written once and built once per
// instruction set (FractalUpscaleSse2.cpp, FractalUpscaleAvx2.cpp), where the compiler
// runs them as whole vectors of that width. Integer sums: every width gives the same
// bytes. Internal linkage on purpose, as in the escape steps' kernel: each including unit
// is built for a different instruction set, and a shared inline function could be emitted
// by one of them and picked by the linker for callers on processors without it.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace
{
// The row pass's sums: per target byte q, the k of the repeated row `apart` bytes before,
// at and after q times those bytes. fixedApart: the bytes of one group of f target pixels
// (the k repeat with each group, and stay in registers), or 0 for any.
template<int fixedApart>
void upscaleRowSums (const std::uint16_t* __restrict centre, std::uint16_t* __restrict sums,
                     std::size_t bytes, std::size_t apart, const std::uint16_t* __restrict before,
                     const std::uint16_t* __restrict at, const std::uint16_t* __restrict after)
{
    if constexpr (fixedApart != 0)
    {
        std::uint16_t kBefore[fixedApart], kAt[fixedApart], kAfter[fixedApart];
        for (int q = 0; q < fixedApart; ++q)
        {
            kBefore[q] = before[q];
            kAt[q] = at[q];
            kAfter[q] = after[q];
        }
        for (std::size_t group = 0; group < bytes; group += fixedApart)
            for (std::size_t q = 0; q < (std::size_t) fixedApart; ++q)
                sums[group + q] =
                    (std::uint16_t) (kBefore[q] * centre[group + q - fixedApart] +
                                     kAt[q] * centre[group + q] + kAfter[q] * centre[group + q + fixedApart]);
    }
    else
    {
        for (std::size_t q = 0; q < bytes; ++q)
            sums[q] = (std::uint16_t) (before[q] * centre[q - apart] + at[q] * centre[q] +
                                       after[q] * centre[q + apart]);
    }
}

void upscaleRowSumsAnyApart (const std::uint16_t* centre, std::uint16_t* sums, std::size_t bytes,
                             std::size_t apart, const std::uint16_t* before, const std::uint16_t* at,
                             const std::uint16_t* after)
{
    if (apart == 8)
        upscaleRowSums<8> (centre, sums, bytes, apart, before, at, after);
    else if (apart == 16)
        upscaleRowSums<16> (centre, sums, bytes, apart, before, at, after);
    else
        upscaleRowSums<0> (centre, sums, bytes, apart, before, at, after);
}

// The column pass of one target row: the two row passes weighted k0 and k1.
template<int shift>
void upscaleColumn (std::uint16_t k0, std::uint16_t k1, const std::uint16_t* __restrict top,
                    const std::uint16_t* __restrict bottom, std::uint8_t* __restrict line, std::size_t bytes,
                    std::uint16_t rounding)
{
    for (std::size_t q = 0; q < bytes; ++q)
        line[q] = (std::uint8_t) ((std::uint16_t) (k0 * top[q] + k1 * bottom[q] + rounding) >> shift);
}

void upscaleColumnAnyShift (std::uint16_t k0, std::uint16_t k1, const std::uint16_t* top,
                            const std::uint16_t* bottom, std::uint8_t* line, std::size_t bytes,
                            std::uint16_t rounding, int shift)
{
    if (shift == 4)
        upscaleColumn<4> (k0, k1, top, bottom, line, bytes, rounding);
    else
        upscaleColumn<6> (k0, k1, top, bottom, line, bytes, rounding);
}

// The column pass at any scale: the two row passes weighted 256 - w and w, rounded and
// shifted back by 16 bits as the framework's four-pixel average is. The row passes hold
// sums of up to 256 * 255, so each product needs 25 bits: it is taken as its 16-bit
// halves, and the carries of the low halves' sum (and of the rounding's 32768, which
// only flips that sum's top bit) are added to the high halves. The same bytes as the
// plain 32-bit sum, twice the lanes a vector.
inline std::uint8_t resampleByte (std::uint32_t w0, std::uint32_t w1, std::uint16_t top, std::uint16_t bottom)
{
    return (std::uint8_t) ((32768u + w0 * top + w1 * bottom) >> 16);
}

#if defined(__AVX2__)
inline __m256i resampleLanes (__m256i top, __m256i bottom, __m256i w0, __m256i w1)
{
    const auto low0 = _mm256_mullo_epi16 (top, w0);
    const auto low1 = _mm256_mullo_epi16 (bottom, w1);
    const auto sum = _mm256_add_epi16 (low0, low1);
    const auto carry = _mm256_or_si256 (_mm256_and_si256 (low0, low1),
                                        _mm256_andnot_si256 (sum, _mm256_or_si256 (low0, low1)));
    const auto high = _mm256_add_epi16 (_mm256_mulhi_epu16 (top, w0), _mm256_mulhi_epu16 (bottom, w1));
    return _mm256_add_epi16 (high,
                             _mm256_add_epi16 (_mm256_srli_epi16 (carry, 15), _mm256_srli_epi16 (sum, 15)));
}

void resampleColumn (std::uint32_t w, const std::uint16_t* __restrict top,
                     const std::uint16_t* __restrict bottom, std::uint8_t* __restrict line, std::size_t bytes)
{
    const auto w0 = _mm256_set1_epi16 ((short) (256 - w)), w1 = _mm256_set1_epi16 ((short) w);
    std::size_t q = 0;
    for (; q + 32 <= bytes; q += 32)
    {
        const auto first =
            resampleLanes (_mm256_loadu_si256 ((const __m256i*) (const void*) (top + q)),
                           _mm256_loadu_si256 ((const __m256i*) (const void*) (bottom + q)), w0, w1);
        const auto second =
            resampleLanes (_mm256_loadu_si256 ((const __m256i*) (const void*) (top + q + 16)),
                           _mm256_loadu_si256 ((const __m256i*) (const void*) (bottom + q + 16)), w0, w1);
        // The pack works within each 128-bit half: the quarters put back in order.
        const auto packed = _mm256_permute4x64_epi64 (_mm256_packus_epi16 (first, second), 0xd8);
        _mm256_storeu_si256 ((__m256i*) (void*) (line + q), packed);
    }
    for (; q < bytes; ++q)
        line[q] = resampleByte (256 - w, w, top[q], bottom[q]);
}
#elif defined(__SSE2__)
inline __m128i resampleLanes (__m128i top, __m128i bottom, __m128i w0, __m128i w1)
{
    const auto low0 = _mm_mullo_epi16 (top, w0);
    const auto low1 = _mm_mullo_epi16 (bottom, w1);
    const auto sum = _mm_add_epi16 (low0, low1);
    const auto carry =
        _mm_or_si128 (_mm_and_si128 (low0, low1), _mm_andnot_si128 (sum, _mm_or_si128 (low0, low1)));
    const auto high = _mm_add_epi16 (_mm_mulhi_epu16 (top, w0), _mm_mulhi_epu16 (bottom, w1));
    return _mm_add_epi16 (high, _mm_add_epi16 (_mm_srli_epi16 (carry, 15), _mm_srli_epi16 (sum, 15)));
}

void resampleColumn (std::uint32_t w, const std::uint16_t* __restrict top,
                     const std::uint16_t* __restrict bottom, std::uint8_t* __restrict line, std::size_t bytes)
{
    const auto w0 = _mm_set1_epi16 ((short) (256 - w)), w1 = _mm_set1_epi16 ((short) w);
    std::size_t q = 0;
    for (; q + 16 <= bytes; q += 16)
    {
        const auto first =
            resampleLanes (_mm_loadu_si128 ((const __m128i*) (const void*) (top + q)),
                           _mm_loadu_si128 ((const __m128i*) (const void*) (bottom + q)), w0, w1);
        const auto second =
            resampleLanes (_mm_loadu_si128 ((const __m128i*) (const void*) (top + q + 8)),
                           _mm_loadu_si128 ((const __m128i*) (const void*) (bottom + q + 8)), w0, w1);
        _mm_storeu_si128 ((__m128i*) (void*) (line + q), _mm_packus_epi16 (first, second));
    }
    for (; q < bytes; ++q)
        line[q] = resampleByte (256 - w, w, top[q], bottom[q]);
}
#else
void resampleColumn (std::uint32_t w, const std::uint16_t* top, const std::uint16_t* bottom,
                     std::uint8_t* line, std::size_t bytes)
{
    for (std::size_t q = 0; q < bytes; ++q)
        line[q] = resampleByte (256 - w, w, top[q], bottom[q]);
}
#endif
} // namespace
