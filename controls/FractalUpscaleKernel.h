#pragma once

// The two loops of FractalUpscale that touch every byte, written once and built once per
// instruction set (FractalUpscaleSse2.cpp, FractalUpscaleAvx2.cpp), where the compiler
// runs them as whole vectors of that width. Integer sums: every width gives the same
// bytes. Internal linkage on purpose, as in the escape steps' kernel: each including unit
// is built for a different instruction set, and a shared inline function could be emitted
// by one of them and picked by the linker for callers on processors without it.

#include <cstddef>
#include <cstdint>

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
// shifted back by 16 bits as the framework's four-pixel average is (the row passes hold
// sums of up to 256 * 255, so the products need 32 bits).
void resampleColumn (std::uint32_t w, const std::uint16_t* __restrict top,
                     const std::uint16_t* __restrict bottom, std::uint8_t* __restrict line, std::size_t bytes)
{
    const std::uint32_t w0 = 256 - w;
    for (std::size_t q = 0; q < bytes; ++q)
        line[q] = (std::uint8_t) ((32768u + w0 * top[q] + w * bottom[q]) >> 16);
}
} // namespace
