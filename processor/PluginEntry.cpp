#include "VelmoraAudioProcessor.h"

// The entry through which the VST3 client and the standalone holder create the
// instrument; the caller owns the result.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VelmoraAudioProcessor();
}
