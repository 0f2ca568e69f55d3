#include "EditorFactory.h"

#include "VelmoraAudioProcessor.h"

namespace EditorFactory
{
void install (Maker maker)
{
    Installed::install (std::move (maker));
}

juce::AudioProcessorEditor* create (VelmoraAudioProcessor& processor)
{
    if (const auto& maker = Installed::get())
        if (auto* editor = maker (processor))
            return editor;

    return new juce::GenericAudioProcessorEditor (processor);
}
} // namespace EditorFactory
