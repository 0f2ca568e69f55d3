#pragma once

#include "WahFilter.h"

#include <atomic>
#include <memory>

// The processor's hold on the wah: the wah itself and whether it is in the chain. The
// enabled flag is switched by the click-free switcher on the audio thread but may be read
// or set from any thread, hence atomic. See WahFilter for how the settings cross threads.
class WahFilterHandle
{
public:
    explicit WahFilterHandle (float sampleRate);

    // Any thread.
    void setMode (int mode) { wah->setMode (mode); }
    void setRate (float hz) { wah->setRate (hz); }
    void setSensitivity (float x) { wah->setSensitivity (x); }
    void setPedal (float x) { wah->setPedal (x); }
    void reset() { wah->reset(); }

    // Audio thread. The processor feeds twice the engine's sample.
    float process (float x) { return wah->process (x); }

    void setEnabled (bool shouldBeEnabled) { enabled.store (shouldBeEnabled, std::memory_order_relaxed); }
    bool isEnabled() const { return enabled.load (std::memory_order_relaxed); }

    WahFilter& getWah() { return *wah; }
    const WahFilter& getWah() const { return *wah; }

private:
    std::unique_ptr<WahFilter> wah;
    std::atomic<bool> enabled{false};
};
