#pragma once

#include <atomic>
#include <cstdint>

// Defers switch changes that would click (an effect in or out, a new amplifier type):
// 50 ms after the last post the output fades to silence over 50 ms, the pending actions
// run at the silent point, and the output fades back in over 50 ms.
//
// Crossing to the audio thread: post() may run on any thread (editor, host, MIDI on the
// audio thread itself), process() only on the audio thread. Nothing allocates and nobody
// waits. Each kind of action has one latest-value slot, a single atomic word holding the
// value and a ticket taken when the slot became pending; at the silent point the audio
// thread empties the slots with an exchange and applies them in the order of their first
// post. Posting the same kind twice before the silent point keeps the latest value, which
// leaves the same end state as running both. A post racing with the silent point is either
// taken in that pass or stays pending and re-arms the hold for the next one.
class ClickFreeSwitcher
{
public:
    // The switch actions the instrument defers.
    enum ActionKind
    {
        wahEnabled = 0, // value > 0: wah on
        phaserEnabled,  // value > 0: phaser on (not bypassed)
        ampEnabled,     // value > 0: amplifier on
        ampType,        // value: the amplifier type index
        numActionKinds
    };

    // Receives the actions at the silent point, on the audio thread.
    struct Target
    {
        virtual ~Target() = default;
        virtual void applySwitchAction (ActionKind kind, float value) = 0;
    };

    explicit ClickFreeSwitcher (float sampleRate, Target* target = nullptr);

    // Set before the audio thread starts calling process().
    void setTarget (Target* newTarget) { target = newTarget; }

    // any thread; lock-free, never allocates.
    void post (ActionKind kind, float value);

    // audio thread: one sample's step; read gain afterwards.
    void process();

    // audio thread: `count` steps, writing the gain after each into gains. The same as
    // process() per sample, except that posts from other threads are looked for once, at
    // the start (they arrive at moments of their own anyway).
    void process (float* gains, int count);

    // audio thread: how many coming steps are sure not to run the pending actions (the
    // step after them may), so a caller may render that many samples plus one with the
    // effects as they stand. Posts that arrive meanwhile only postpone the actions.
    int stepsBeforeActions() const;

    bool hasPendingActions() const;

    float gain = 1.0f;
    const float step;
    int state = 0; // 0 fade-in or rest, 1 fade-out
    int holdCounter = 0;
    const int holdLength;

private:
    void takeNewPosts();
    void advance();
    void runPendingActions();

    Target* target;
    // Low 32 bits: the value's bits; high 32 bits: the ticket of the first pending post
    // (0 = empty slot).
    std::atomic<std::uint64_t> slots[numActionKinds] = {};
    std::atomic<std::uint32_t> nextTicket{1};
    std::atomic<std::uint32_t> postCount{0};
    std::uint32_t postsSeen = 0; // audio thread only
};
