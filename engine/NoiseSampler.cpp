#include "NoiseSampler.h"

#include "Recordings.h"

NoiseSampler::NoiseSampler (float sampleRate, float pitchRatio)
{
    zones[woodNoiseZone] = {Recordings::woodNoise,
                            Recordings::woodNoiseLength,
                            Recordings::sampleRate,
                            defaultWoodNoiseGain,
                            0,
                            0,
                            0,
                            0,
                            127};
    zones[specialSampleZone] = {Recordings::specialSample,
                                Recordings::specialSampleLength,
                                Recordings::sampleRate,
                                specialSampleGain,
                                1,
                                1,
                                1,
                                0,
                                127};
    voices.assign ((std::size_t) voiceCount, SamplePlayer (sampleRate, pitchRatio));
}

void NoiseSampler::trigger (int note, int velocity, int voice)
{
    if (zoneCount < 1 || voice < 0 || voice >= voiceCount)
        return;

    for (int z = 0; z < zoneCount; ++z)
    {
        if (zones[z].lowNote <= note && note <= zones[z].highNote)
        {
            voices[(std::size_t) voice].start (zones[z], note, velocity);
            return;
        }
    }
}
