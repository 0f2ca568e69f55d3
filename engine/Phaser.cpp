#include "Phaser.h"

#include "LimitedSetting.h"

#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
}

Phaser::Phaser (float sampleRate)
    : inputFilter{2.0f * std::sin (500.0f * pi / sampleRate)}, lfo{1.0f / sampleRate,
                                                                   0.0f,
                                                                   {1.0f / sampleRate}}
{
}

void Phaser::setRate (float hz)
{
    storeLimited (lfo.increment, hz * lfo.invSampleRate, 0.0f, 1.0f);
}

void Phaser::setDepth (float newDepth)
{
    storeLimited (depth, newDepth, 0.0f, 0.99f);
}

float Phaser::process (float x)
{
    Run run (*this);
    x = run.process (x);
    run.finish();
    return x;
}

Phaser::Run::Run (Phaser& p)
    : phaser (p), stageStates (p.stageStates), coefficient (p.coefficient), inputState (p.inputFilter.state),
      inputCoefficient (p.inputFilter.coefficient), phase (p.lfo.phase),
      increment (p.lfo.increment.load (std::memory_order_relaxed)),
      depth (p.depth.load (std::memory_order_relaxed)), feedbackState (p.feedbackState)
{
}

void Phaser::Run::finish()
{
    phaser.stageStates = stageStates;
    phaser.coefficient = coefficient;
    phaser.inputFilter.state = inputState;
    phaser.lfo.phase = phase;
    phaser.feedbackState = feedbackState;
}
