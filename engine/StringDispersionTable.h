#pragma once

#include <array>

// Per-string dispersion: how many identical first-order all-pass sections a string runs
// and their shared coefficient. Low strings get long chains (strong inharmonicity), the
// top strings a single section.
struct StringDispersion
{
    int stages;
    float coefficient;
};

constexpr int numClaviStrings = 60;
constexpr int maxDispersionStages = 18;

namespace detail
{
constexpr std::array<StringDispersion, numClaviStrings> makeStringDispersionTable()
{
    struct Range
    {
        int first, last, stages;
        float coefficient;
    };
    constexpr Range ranges[] = {
        {0, 4, 18, 0.72f},   {5, 7, 16, 0.72f},   {8, 9, 14, 0.72f},  {10, 10, 14, 0.70f},
        {11, 11, 12, 0.70f}, {12, 16, 10, 0.70f}, {17, 22, 8, 0.70f}, {23, 30, 4, 0.70f},
        {31, 35, 4, 0.60f},  {36, 47, 2, 0.50f},  {48, 54, 1, 0.50f}, {55, 59, 1, 0.40f},
    };
    std::array<StringDispersion, numClaviStrings> table{};
    for (const auto& range : ranges)
        for (int i = range.first; i <= range.last; ++i)
            table[(std::size_t) i] = {range.stages, range.coefficient};
    return table;
}
} // namespace detail

inline constexpr std::array<StringDispersion, numClaviStrings> StringDispersionTable =
    detail::makeStringDispersionTable();
