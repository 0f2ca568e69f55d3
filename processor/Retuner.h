#pragma once

#include "VelmoraAudioProcessor.h"

// Rebuilds the engine on its own thread after the reference pitch changes: tuning sixty
// strings takes a fifth of a second on eight cores and most of a second on one, which
// neither the message thread nor the audio thread can spare. Stopping it never kills it:
// the owner raises the abort flag, which the tuning search polls, and waits.
class VelmoraAudioProcessor::Retuner : public juce::Thread
{
public:
    explicit Retuner (VelmoraAudioProcessor& owner) : juce::Thread ("Retune"), processor (owner) {}

    ~Retuner() override
    {
        processor.retuneHandover.askToStop();
        signalThreadShouldExit();
        waitForThreadToExit (-1);
    }

    void run() override { processor.retune(); }

private:
    VelmoraAudioProcessor& processor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Retuner)
};
