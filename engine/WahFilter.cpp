#include "WahFilter.h"

#include "LimitedSetting.h"

#include <algorithm>
#include <cmath>

WahFilter::WahFilter (float sampleRate)
    : filter (sampleRate), lfo (sampleRate), follower (sampleRate, 40.0f, 100.0f, 0.0f)
{
    filter.setResonance (35.0f);
}

void WahFilter::setMode (int newMode)
{
    mode.store (std::clamp (newMode, static_cast<int> (lfoMode), static_cast<int> (manualMode)),
                std::memory_order_relaxed);
}

void WahFilter::setSensitivity (float x)
{
    if (limitFinite (x, 0.0f, 1.0f))
        sensitivity.store (15.0f * x, std::memory_order_relaxed);
}

void WahFilter::setPedal (float x)
{
    storeLimited (pedal, x, 0.0f, 1.0f);
}

float WahFilter::process (float x)
{
    Run run (*this);
    x = run.process (x);
    run.finish();
    return x;
}

WahFilter::Run::Run (WahFilter& w)
    : wah (w), mode (w.mode.load (std::memory_order_relaxed)), range (w.range),
      sensitivity (w.sensitivity.load (std::memory_order_relaxed)),
      pedal (w.pedal.load (std::memory_order_relaxed)), smoothingCoefficient (w.smoothingCoefficient),
      smoothingInput (w.smoothingInput), increment (w.lfo.getIncrement()), modulation (w.modulation),
      smoothed (w.smoothed), phase (w.lfo.getPhase()), filter (w.filter), follower (w.follower)
{
    if (w.resetRequested.load (std::memory_order_relaxed))
    {
        w.resetRequested.store (false, std::memory_order_relaxed);
        filter.reset();
        modulation = 0.0f;
    }
}

void WahFilter::Run::finish()
{
    wah.modulation = modulation;
    wah.smoothed = smoothed;
    wah.lfo.setPhase (phase);
    wah.filter = filter;
    wah.follower = follower;
}
