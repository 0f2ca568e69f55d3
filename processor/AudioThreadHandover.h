#pragma once

#include "FlagSet.h"

#include <atomic>
#include <memory>

// Lock-free pieces through which other threads hand work to the audio thread and back
// (with AtomicFlagSet, from FlagSet.h). Each is wait-free for the audio thread: one atomic
// read-modify-write, no allocation.

// Holds at most one owned object in transit between threads. Whoever takes it owns it;
// whoever puts one in while another waits gets the older one back to dispose of.
template<typename Object>
class HandoverSlot
{
public:
    HandoverSlot() = default;
    ~HandoverSlot() { delete take(); }

    // Puts an object in; returns the one that was waiting (never seen by the taker).
    [[nodiscard]] Object* exchange (Object* object) noexcept
    {
        return slot.exchange (object, std::memory_order_acq_rel);
    }

    // Puts an object in only when the slot is empty; false leaves the caller owning it.
    bool putIfEmpty (Object* object) noexcept
    {
        Object* expected = nullptr;
        return slot.compare_exchange_strong (expected, object, std::memory_order_acq_rel);
    }

    [[nodiscard]] Object* take() noexcept { return slot.exchange (nullptr, std::memory_order_acq_rel); }

    bool isEmpty() const noexcept { return slot.load (std::memory_order_acquire) == nullptr; }

    HandoverSlot (const HandoverSlot&) = delete;
    HandoverSlot& operator= (const HandoverSlot&) = delete;

private:
    std::atomic<Object*> slot{nullptr};
};

// Audio thread: puts the object waiting in `pending` in place of `current` and parks the
// one it replaces in `retired`, for another thread to delete. The audio thread never
// deletes, so a new object keeps waiting while the previous old one is still parked.
template<typename Object>
void adoptWaitingObject (HandoverSlot<Object>& pending, std::unique_ptr<Object>& current,
                         HandoverSlot<Object>& retired) noexcept
{
    if (pending.isEmpty() || !retired.isEmpty())
        return;

    if (auto* fresh = pending.take())
    {
        auto* old = current.release();
        current.reset (fresh);
        (void) retired.putIfEmpty (old); // only the audio thread fills it
    }
}
