#include "ParameterPorts.h"

#include "ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ParameterPorts
{
namespace
{
float clampToUnit (float value) noexcept
{
    return std::isnan (value) ? 0.0f : std::clamp (value, 0.0f, 1.0f);
}
} // namespace

float portValue (int index, float normalisedValue) noexcept
{
    const auto& meaning = parameterMeaning (index);
    const auto x = clampToUnit (normalisedValue);

    switch (meaning.kind)
    {
        case ParameterKind::continuous:
        {
            // The parameter holds whole thousandths: the port gets the float nearest to
            // what that step reads as (30 %, not 30.000002 %; 300.4 ms).
            const auto step = std::round (1000.0 * (double) x) / 1000.0;
            return meaning.text == ParameterMeaning::Text::number ? (float) meaning.shown.at (step)
                                                                  : (float) (100.0 * step);
        }
        case ParameterKind::choice:
            return parameterTable[index].maxValue * x;
        case ParameterKind::toggle:
            break;
    }

    return x;
}

float normalisedValue (int index, float value) noexcept
{
    const auto& meaning = parameterMeaning (index);

    switch (meaning.kind)
    {
        case ParameterKind::continuous:
        {
            if (meaning.text != ParameterMeaning::Text::number)
                return clampToUnit (value / 100.0f);

            const auto& curve = meaning.shown;
            const auto y = (value - curve.offset) / curve.scale;
            return clampToUnit (curve.squared ? std::sqrt (std::max (y, 0.0f)) : y);
        }
        case ParameterKind::choice:
            return clampToUnit (value / parameterTable[index].maxValue);
        case ParameterKind::toggle:
            break;
    }

    return clampToUnit (value);
}

const char* unitName (int index) noexcept
{
    const auto& meaning = parameterMeaning (index);

    if (meaning.kind != ParameterKind::continuous)
        return "";
    if (meaning.text != ParameterMeaning::Text::number)
        return "pc";
    if (std::strcmp (meaning.unit, "ms") == 0)
        return "ms";
    if (std::strcmp (meaning.unit, "Hz") == 0)
        return "hz";

    return "";
}
} // namespace ParameterPorts
