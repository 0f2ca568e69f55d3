#include "EffectChain.h"

#include "ClaviEngine.h"

#include <algorithm>
#include <cmath>

EffectChain::EffectChain (float sampleRate)
    : wah (sampleRate),
      phaser (sampleRate),
      amp (sampleRate),
      delay (sampleRate),
      reverb (sampleRate),
      switcher (sampleRate, this)
{
}

void EffectChain::applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value)
{
    switch (kind)
    {
        case ClickFreeSwitcher::wahEnabled:
            wah.setEnabled (value > 0.0f);
            break;
        case ClickFreeSwitcher::phaserEnabled:
            phaser.setBypassed (! (value > 0.0f));
            break;
        case ClickFreeSwitcher::ampEnabled:
            amp.setEnabled (value > 0.0f);
            break;
        case ClickFreeSwitcher::ampType:
            amp.setType (static_cast<int> (value));
            break;
        case ClickFreeSwitcher::numActionKinds:
            break;
    }
}

void EffectChain::process (float s, ClaviEngine* engine, float& left, float& right)
{
    if (wah.isEnabled())
        s = wah.process (2.0f * s);
    if (! phaser.isBypassed())
        s = phaser.process (s);
    if (amp.isEnabled())
        amp.process (s);

    s = std::clamp (0.5f * s, -1.0f, 1.0f);
    const float y = 1.5f * s - 0.5f * (s * s * s);

    if (engine != nullptr)
    {
        const float fed = y * pickupFeedback;
        engine->processFeedbackInput (fed / (std::fabs (fed) + 1.0f));
    }

    delay.process (y, left, right);
    reverb.process (left, right);

    switcher.process();
    left = left * switcher.gain;
    right = right * switcher.gain;
}
