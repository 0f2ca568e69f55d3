#include "EffectPath.h"

void EffectPath::applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value)
{
    switch (kind)
    {
        case ClickFreeSwitcher::wahEnabled:
            wah.setEnabled (value > 0.0f);
            break;
        case ClickFreeSwitcher::phaserEnabled:
            phaser.setBypassed (!(value > 0.0f));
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
