#pragma once

#include "AudioThreadHandover.h"
#include "ParameterTable.h"

#include <array>
#include <atomic>

// How parameter values cross between threads outside the audio thread's own changes:
// a value changed on another thread waits in a latest-value slot with a dirty flag until
// the next block applies it; an editor notification raised where posting a message would
// allocate (the audio thread) waits as a flag until the message thread posts it. Every
// step is wait-free: relaxed stores and atomic read-modify-writes on a flag set.
class ParameterHandover
{
public:
    // Any thread: keeps `value` as the parameter's newest for the next block; a newer one
    // before then takes its place.
    void hold (int index, float value) noexcept
    {
        latestValues[(size_t) index].store (value, std::memory_order_relaxed);
        dirtyParameters.raise (index);
    }

    // Audio thread at the top of a block, or where no block can run: apply (index, value)
    // for every value held since the last call, in index order.
    template<typename Apply>
    void applyHeld (Apply&& apply) noexcept
    {
        dirtyParameters.takeAll().forEachRaised (
            [&] (int index)
            { apply (index, latestValues[(size_t) index].load (std::memory_order_relaxed)); });
    }

    // Where no block can run: forgets the held values (every value is about to be sent
    // again).
    void dropHeld() noexcept { (void) dirtyParameters.takeAll(); }

    // Any thread: the editor is to hear that the parameter changed.
    void notifyEditorLater (int index) noexcept { pendingEditorNotifications.raise (index); }

    // Message thread: tell (index) for every notification raised since the last call, in
    // index order.
    template<typename Tell>
    void takeEditorNotifications (Tell&& tell)
    {
        pendingEditorNotifications.takeAll().forEachRaised (tell);
    }

private:
    std::array<std::atomic<float>, parameterCount> latestValues{};
    AtomicFlagSet<parameterCount> dirtyParameters;
    AtomicFlagSet<parameterCount> pendingEditorNotifications;
};
