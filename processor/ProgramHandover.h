#pragma once

#include "AudioThreadHandover.h"
#include "ProgramSnapshot.h"

#include <atomic>
#include <memory>

// How the bank's programs cross to the audio thread, which selects them (a MIDI program
// change) without touching the file, allocating or waiting: the bank's newest snapshot
// waits in a slot until the next block takes it; the one it replaces is parked for the
// message thread to delete; a selection made there leaves a flag for the message thread
// to tell the editor.
class ProgramHandover
{
public:
    // Any thread but the audio thread: the bank's newest snapshot. One still waiting was
    // never used, and goes.
    void offer (std::unique_ptr<ProgramSnapshot> snapshot) noexcept
    {
        delete pending.exchange (snapshot.release());
    }

    // Audio thread at the top of a block, or where no block can run: the snapshot waiting
    // takes the place of the one in use, which is parked. While the one parked before is
    // still there, the new one keeps waiting.
    void adoptOffered() noexcept { adoptWaitingObject (pending, current, retired); }

    // Audio thread: how many positions a selection can name (none before the first block
    // that took a snapshot).
    int size() const noexcept { return current != nullptr ? current->size() : 0; }

    // Audio thread: apply (row, value) for every row the program at `position` gives, in
    // row order. False, and nothing applied, where the snapshot holds no program (beyond
    // the list, or missing from the file when it was read).
    template<typename Apply>
    bool applyProgram (int position, Apply&& apply) const
    {
        if (position < 0 || position >= size())
            return false;

        const auto& program = current->programs[(size_t) position];

        if (!program.found)
            return false;

        for (int row = 0; row < parameterCount; ++row)
            if (program.gives (row))
                apply (row, program.values[(size_t) row]);

        return true;
    }

    // Audio thread: the editor is to hear that the program changed.
    void tellEditorLater() noexcept { changedOnAudioThread.store (true); }

    // Message thread: whether a selection was made on the audio thread since the last call.
    bool takeChange() noexcept { return changedOnAudioThread.exchange (false); }

    // Message thread: deletes the snapshot the audio thread parked.
    void disposeRetired() noexcept { delete retired.take(); }

private:
    std::unique_ptr<const ProgramSnapshot> current; // audio thread
    HandoverSlot<const ProgramSnapshot> pending;
    HandoverSlot<const ProgramSnapshot> retired;
    std::atomic<bool> changedOnAudioThread{false};
};
