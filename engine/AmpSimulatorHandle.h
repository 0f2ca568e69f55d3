#pragma once

#include "AmpSimulator.h"

#include <atomic>
#include <memory>

// The processor's hold on the amplifier: the amplifier itself and whether it is in the
// chain. The enabled flag is switched by the click-free switcher on the audio thread but
// may be read or set from any thread, hence atomic.
class AmpSimulatorHandle
{
public:
    explicit AmpSimulatorHandle (float sampleRate);

    // Any thread; see AmpSimulator for how each reaches the audio thread.
    void setType (int type) { amp->setType (type); }
    void setDrive (float overdrive) { amp->setDrive (overdrive); }
    void reset() { amp->reset(); }

    // Audio thread.
    void process (float& sample) { amp->processMono (sample); }

    void setEnabled (bool shouldBeEnabled) { enabled.store (shouldBeEnabled, std::memory_order_relaxed); }
    bool isEnabled() const { return enabled.load (std::memory_order_relaxed); }

    AmpSimulator& getAmp() { return *amp; }
    const AmpSimulator& getAmp() const { return *amp; }

private:
    std::unique_ptr<AmpSimulator> amp;
    std::atomic<bool> enabled{false};
};
