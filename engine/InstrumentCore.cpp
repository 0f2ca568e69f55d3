#include "InstrumentCore.h"

#include <algorithm>

InstrumentCore::InstrumentCore (float rate, float referencePitch, const std::filesystem::path& tuningFilePath)
    : sampleRate (rate), engine (std::make_unique<ClaviEngineHandle> (rate, referencePitch, tuningFilePath)),
      wah (std::make_unique<WahFilterHandle> (rate)), phaser (std::make_unique<Phaser> (rate)),
      amp (std::make_unique<AmpSimulatorHandle> (rate)), delay (std::make_unique<StereoDelay> (rate)),
      reverb (std::make_unique<StereoReverb> (rate)), outputLevel (std::make_unique<OutputLevelMeter> (rate)),
      switcher (std::make_unique<ClickFreeSwitcher> (rate, static_cast<ClickFreeSwitcher::Target*> (this))),
      stretch (std::make_unique<Stretch>())
{
}

void InstrumentCore::clear (Stage stage)
{
    switch (stage)
    {
        case Stage::wah:
            wah->reset();
            break;
        case Stage::phaser:
            break;
        case Stage::amp:
            amp->reset();
            break;
        case Stage::delay:
            delay->clear();
            break;
        case Stage::reverb:
            reverb->clear();
            break;
    }
}

void InstrumentCore::resetForProgramChange()
{
    engine->allNotesOff();
    for (const auto& row : stages)
        if (row.holdsSound)
            clear (row.stage);
}

void InstrumentCore::resetForRelease()
{
    engine->allNotesOff();
    for (const auto& row : stages)
        if (row.holdsSound && row.ringsOn)
            clear (row.stage);
}

void InstrumentCore::applySwitchAction (ClickFreeSwitcher::ActionKind kind, float value)
{
    effects().applySwitchAction (kind, value);
}

void InstrumentCore::render (float* left, float* right, int count)
{
    auto path = effects();
    auto& rows = *stretch;
    const float gain = getPickupFeedback();

    for (int done = 0; done < count;)
    {
        const int length = std::min ({count - done, stretchLength, switcher->stepsBeforeActions() + 1});
        float* l = left + done;
        float* r = right + done;

        path.renderFront (*engine->engine, gain, rows.clipped, length);
        path.renderBack (rows.clipped, l, r, length, engine->engine->instructionSet());
        outputLevel->process (l, r, rows.volumes, length);
        switcher->process (rows.gains, length);

        for (int n = 0; n < length; ++n)
        {
            l[n] = l[n] * rows.volumes[n] * rows.gains[n];
            r[n] = r[n] * rows.volumes[n] * rows.gains[n];
        }

        done += length;
    }
}
