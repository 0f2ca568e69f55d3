#include "InstrumentEditor.h"
#include "VelmoraAudioProcessor.h"

// The entry through which the VST3 client and the standalone holder create the
// instrument; the caller owns the result. Both deliverables come through here, so this
// is where the instrument's own window is made the processor's editor.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    InstrumentEditor::install();
    return new VelmoraAudioProcessor();
}
