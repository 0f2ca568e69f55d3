#include "SimpleStateVariableFilter.h"

SimpleStateVariableFilter::SimpleStateVariableFilter (float sampleRate) : invSampleRate (1.0f / sampleRate) {}

void SimpleStateVariableFilter::setFrequency (float hz)
{
    frequencyCoefficient = invSampleRate * hz * 4.0f;
}

void SimpleStateVariableFilter::clear()
{
    low = 0.0f;
    band = 0.0f;
    high = 0.0f;
}
