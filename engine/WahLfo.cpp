/*
 * Turns a rate in hertz into a phase step per sample, starting at 2.2 Hz.
 */
#include "WahLfo.h"

#include <cmath>

WahLfo::WahLfo (float sampleRate) : invSampleRate (1.0f / sampleRate), increment (2.2f * invSampleRate) {}

void WahLfo::setRate (float hz)
{
    if (std::isfinite (hz))
        increment.store (hz * invSampleRate, std::memory_order_relaxed);
}
