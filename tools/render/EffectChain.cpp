#include "EffectChain.h"

#include "ClaviEngine.h"

EffectChain::EffectChain (float sampleRate)
    : wah (sampleRate), phaser (sampleRate), amp (sampleRate), delay (sampleRate), reverb (sampleRate),
      switcher (sampleRate, this)
{
}

void EffectChain::applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value)
{
    path().applySwitchAction (kind, value);
}

void EffectChain::process (float s, ClaviEngine* engine, float& left, float& right)
{
    const float fedBack = path().process (s, pickupFeedback, left, right);

    if (engine != nullptr)
        engine->processFeedbackInput (fedBack);

    switcher.process();
    left = left * switcher.gain;
    right = right * switcher.gain;
}
