#pragma once

#include "InstalledMaker.h"

#include <juce_audio_processors/juce_audio_processors.h>

class VelmoraAudioProcessor;

/** Who makes the processor's window. The window lives in the editor library, which
    depends on this one; so the deliverables' entry point installs the maker before it
    creates the processor, and the processor asks here. Without a maker (tools and tests
    that link no editor) the framework's generic editor stands in.
*/
namespace EditorFactory
{
using Installed = InstalledMaker<juce::AudioProcessorEditor*(VelmoraAudioProcessor&)>;
using Maker = Installed::Maker;

/** Message thread, before any processor asks; an empty maker removes the installed one. */
void install (Maker maker);

/** A new editor for the processor; the caller owns it. Message thread. */
juce::AudioProcessorEditor* create (VelmoraAudioProcessor& processor);
} // namespace EditorFactory
