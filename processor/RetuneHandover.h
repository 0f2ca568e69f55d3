#pragma once

#include "AudioThreadHandover.h"
#include "InstrumentCore.h"

#include <atomic>
#include <memory>

// How an engine retuned on its own thread reaches the audio thread, and the engine it
// replaces comes back to be deleted elsewhere: the newest built engine waits in one slot
// (a newer one takes its place, the older is deleted on the retune thread), the block
// puts it into the core and parks the old one in another, which the timer or the next
// retune empties. The audio thread never deletes, so a new engine keeps waiting while the
// old one before it is still parked. Beside the slots, the pitch the newest engine was
// built at and the flags by which a retune is stopped and tells that it was.
class RetuneHandover
{
public:
    // Where no block runs: a new core was built at `pitch`, and nothing waiting fits it.
    void coreBuiltAt (float pitch) noexcept
    {
        delete pending.take();
        builtPitch.store (pitch);
    }

    // Where no block runs: the waiting engine, if any, goes into the core at once.
    void adoptNow (InstrumentCore& core) noexcept
    {
        if (auto* fresh = pending.take())
            core.exchangeEngine (std::unique_ptr<ClaviEngineHandle> (fresh)).reset();
    }

    // Audio thread at the top of a block: the waiting engine goes into the core unless
    // the one it replaced last is still parked.
    void adoptOnAudioThread (InstrumentCore& core) noexcept
    {
        if (pending.isEmpty() || !retired.isEmpty())
            return;

        if (auto* fresh = pending.take())
            (void) retired.putIfEmpty (core.exchangeEngine (std::unique_ptr<ClaviEngineHandle> (fresh))
                                           .release()); // only this thread fills it
    }

    // Any thread but the audio thread.
    void disposeRetired() noexcept { delete retired.take(); }

    // Retune thread: the engine built at `pitch`, every setting written into it.
    void offer (std::unique_ptr<ClaviEngineHandle> engine, float pitch) noexcept
    {
        delete pending.exchange (engine.release()); // an older one never reached the audio thread
        builtPitch.store (pitch);
    }

    // The pitch of the newest engine, playing or waiting.
    float newestPitch() const noexcept { return builtPitch.load(); }
    bool isEngineWaiting() const noexcept { return !pending.isEmpty(); }

    // Stopping a retune: the owner raises the flag (which the tuning search polls) and
    // waits for the thread; then lowers it and learns whether the retune was cut short.
    void askToStop() noexcept { stopRequested.store (true); }
    bool finishStopping() noexcept
    {
        stopRequested.store (false);
        return interrupted.exchange (false);
    }

    // Retune thread: the flag the tuning search polls, and the retune gave up.
    const std::atomic<bool>* stopFlag() const noexcept { return &stopRequested; }
    bool isAskedToStop() const noexcept { return stopRequested.load(); }
    void gaveUp() noexcept { interrupted.store (true); }

private:
    HandoverSlot<ClaviEngineHandle> pending;
    HandoverSlot<ClaviEngineHandle> retired;
    std::atomic<float> builtPitch{440.0f};
    std::atomic<bool> interrupted{false};
    std::atomic<bool> stopRequested{false};
};
