#include "DspSet.h"

DspSet::DspSet (float rate, float referencePitch, const std::string& tuningFilePath,
                ClickFreeSwitcher::Target* switchTarget)
    : sampleRate (rate), engine (std::make_unique<ClaviEngineHandle> (rate, referencePitch, tuningFilePath)),
      wah (std::make_unique<WahFilterHandle> (rate)), phaser (std::make_unique<Phaser> (rate)),
      amp (std::make_unique<AmpSimulatorHandle> (rate)), delay (std::make_unique<StereoDelay> (rate)),
      reverb (std::make_unique<StereoReverb> (rate)), outputLevel (std::make_unique<OutputLevelMeter> (rate)),
      switcher (std::make_unique<ClickFreeSwitcher> (rate, switchTarget))
{
}
