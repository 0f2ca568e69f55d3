#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>

// One flag for each of `size` things numbered from 0 (a parameter's row, a kind of
// request), held in as many words as that takes, so a table that grows by a row needs
// nothing more than its new count.
template<int size>
class FlagSet
{
public:
    static_assert (size > 0, "a set of at least one flag");

    void raise (int index) noexcept { words[wordOf (index)] |= bitOf (index); }

    bool isRaised (int index) const noexcept { return (words[wordOf (index)] & bitOf (index)) != 0; }

    bool isEmpty() const noexcept
    {
        for (const auto word : words)
            if (word != 0)
                return false;

        return true;
    }

    // Calls visit (index) for every raised flag, lowest index first.
    template<typename Visit>
    void forEachRaised (Visit&& visit) const
    {
        for (int index = 0; index < size; ++index)
            if (isRaised (index))
                visit (index);
    }

private:
    template<int>
    friend class AtomicFlagSet;

    // 32-bit words are lock-free as atomics on every target we build for.
    using Word = std::uint32_t;
    static constexpr int bitsPerWord = std::numeric_limits<Word>::digits;
    static constexpr int wordCount = (size + bitsPerWord - 1) / bitsPerWord;

    static constexpr std::size_t wordOf (int index) noexcept { return (std::size_t) (index / bitsPerWord); }
    static constexpr Word bitOf (int index) noexcept { return Word{1} << (index % bitsPerWord); }

    std::array<Word, wordCount> words{};
};

// The same set, which any thread may raise flags in and one consumer takes whole. Each
// operation is wait-free: raising is one atomic read-modify-write of the flag's word,
// taking one per word. Raising a flag twice before it is taken has the effect of raising
// it once, which is what makes the requests idempotent. A flag raised while takeAll runs
// is taken by that call or the next one, never lost and never taken twice.
template<int size>
class AtomicFlagSet
{
    using Flags = FlagSet<size>;
    using Word = typename Flags::Word;

public:
    static_assert (std::atomic<Word>::is_always_lock_free, "wait-free for the audio thread");

    void raise (int index) noexcept
    {
        words[Flags::wordOf (index)].fetch_or (Flags::bitOf (index), std::memory_order_acq_rel);
    }

    // Returns every raised flag and lowers them all.
    Flags takeAll() noexcept
    {
        Flags taken;

        for (std::size_t word = 0; word < words.size(); ++word)
            taken.words[word] = words[word].exchange (0, std::memory_order_acq_rel);

        return taken;
    }

    bool isRaised (int index) const noexcept
    {
        return (words[Flags::wordOf (index)].load (std::memory_order_acquire) & Flags::bitOf (index)) != 0;
    }

private:
    std::array<std::atomic<Word>, Flags::wordCount> words{};
};
