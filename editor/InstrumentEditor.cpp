#include "InstrumentEditor.h"

#include "EditorFactory.h"
#include "VelmoraAudioProcessor.h"
#include "VelmoraAudioProcessorEditor.h"

namespace InstrumentEditor
{
void install()
{
    EditorFactory::install ([] (VelmoraAudioProcessor& processor) -> juce::AudioProcessorEditor*
                            { return new VelmoraAudioProcessorEditor (processor); });
}
} // namespace InstrumentEditor
