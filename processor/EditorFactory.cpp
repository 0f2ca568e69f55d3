#include "EditorFactory.h"

#include "VelmoraAudioProcessor.h"

namespace EditorFactory
{
namespace
{
Maker& installedMaker()
{
    static Maker maker;
    return maker;
}
} // namespace

void install (Maker maker)
{
    installedMaker() = std::move (maker);
}

juce::AudioProcessorEditor* create (VelmoraAudioProcessor& processor)
{
    if (const auto& maker = installedMaker())
        if (auto* editor = maker (processor))
            return editor;

    return new juce::GenericAudioProcessorEditor (processor);
}
} // namespace EditorFactory
