#include "DispersionBank.h"

#include <algorithm>

DispersionBank::DispersionBank()
{
    for (int i = 0; i < numClaviStrings; ++i)
    {
        const auto& row = StringDispersionTable[(std::size_t) i];
        coefficient[i] = row.coefficient;
        for (int k = 0; k < row.stages && k < maxDispersionStages; ++k)
            stringsInSection[k] = i + 1;
    }
    for (int i = 0; i < stride; ++i)
    {
        int sections = 0;
        while (sections < maxDispersionStages &&
               stringsInSection[sections] > std::min (i, numClaviStrings - 1))
            ++sections;
        sectionsOfString[i] = sections;
    }
}

void DispersionBank::run (int first, int last)
{
    float* __restrict v = value;
    const float* __restrict a = coefficient;
    for (int k = 0; k < maxDispersionStages; ++k)
    {
        const int end = last < stringsInSection[k] - 1 ? last : stringsInSection[k] - 1;
        if (end < first)
            break;
        float* __restrict s = states[k];
        for (int i = first; i <= end; ++i)
        {
            const float m = s[i] - a[i] * v[i];
            s[i] = a[i] * m + v[i];
            v[i] = m;
        }
    }
}

void DispersionBank::clearString (int string)
{
    for (auto& section : states)
        section[string] = 0.0f;
}
