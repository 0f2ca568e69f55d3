#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <array>

// Notes from the on-screen keyboard: filled on the message thread, drained by the block
// callback; a fixed ring of three-byte messages, so neither side allocates or waits.
class KeyboardMidiFifo
{
public:
    // Message thread. A full ring drops the message.
    void push (const juce::MidiMessage& message)
    {
        const auto size = message.getRawDataSize();

        if (size <= 0 || size > 3)
            return;

        const auto scope = fifo.write (1);

        scope.forEach (
            [&] (int index)
            {
                auto& slot = slots[(size_t) index];
                std::copy_n (message.getRawData(), size, slot.bytes.begin());
                slot.size = size;
            });
    }

    // Audio thread.
    template<typename Function>
    void drain (Function&& fn)
    {
        const auto scope = fifo.read (fifo.getNumReady());
        scope.forEach ([&] (int index)
                       { fn (slots[(size_t) index].bytes.data(), slots[(size_t) index].size); });
    }

private:
    struct Slot
    {
        std::array<juce::uint8, 3> bytes{};
        int size = 0;
    };

    static constexpr int capacity = 256;
    juce::AbstractFifo fifo{capacity};
    std::array<Slot, capacity> slots;
};
