#include "StateVariableFilter.h"

#include <cmath>

StateVariableFilter::StateVariableFilter (float sampleRate) : invSampleRate (1.0f / sampleRate) {}

void StateVariableFilter::setResonance (float q)
{
    const float pi = 3.1415927f;
    const float twoOverPi = 2.0f / pi;
    d = std::sqrt (1.0f - twoOverPi * std::atan (std::sqrt (q)));
    g = std::sqrt (d);
}
