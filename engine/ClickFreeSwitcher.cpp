#include "ClickFreeSwitcher.h"

#include <algorithm>
#include <cstring>

ClickFreeSwitcher::ClickFreeSwitcher (float sampleRate, Target* t)
    : step (1.0f / (0.05f * sampleRate)), holdLength ((int) (0.05f * sampleRate)), target (t)
{
}

void ClickFreeSwitcher::post (ActionKind kind, float value)
{
    if (kind < 0 || kind >= numActionKinds)
        return;

    std::uint32_t bits;
    std::memcpy (&bits, &value, 4);

    auto& slot = slots[kind];
    std::uint64_t old = slot.load (std::memory_order_acquire);
    std::uint32_t freshTicket = 0;
    for (;;)
    {
        std::uint32_t ticket = (std::uint32_t) (old >> 32);
        if (ticket == 0)
        {
            if (freshTicket == 0)
            {
                do
                    freshTicket = nextTicket.fetch_add (1, std::memory_order_relaxed);
                while (freshTicket == 0); // 0 marks an empty slot
            }
            ticket = freshTicket;
        }
        const std::uint64_t desired = ((std::uint64_t) ticket << 32) | bits;
        if (slot.compare_exchange_weak (old, desired, std::memory_order_acq_rel, std::memory_order_acquire))
            break;
    }
    // Seen by the audio thread at its next sample: re-arms the hold.
    postCount.fetch_add (1, std::memory_order_release);
}

bool ClickFreeSwitcher::hasPendingActions() const
{
    for (const auto& slot : slots)
        if ((slot.load (std::memory_order_acquire) >> 32) != 0)
            return true;
    return false;
}

// audio thread
void ClickFreeSwitcher::process()
{
    takeNewPosts();
    advance();
}

// audio thread
void ClickFreeSwitcher::process (float* gains, int count)
{
    takeNewPosts();

    // At rest nothing moves: the gain stays, no countdown runs.
    if (state == 0 && holdCounter == 0 && !(gain < 1.0f))
    {
        for (int n = 0; n < count; ++n)
            gains[n] = gain;
        return;
    }

    for (int n = 0; n < count; ++n)
    {
        advance();
        gains[n] = gain;
    }
}

int ClickFreeSwitcher::stepsBeforeActions() const
{
    if (state == 1)
    {
        if (!(gain > 0.0f))
            return 0;
        // The fade reaches 0 after about gain / step steps; the rounding of that many
        // subtractions stays well under one step at the instrument's rates, and one more
        // step of margin covers it.
        return std::max (0, static_cast<int> (gain / step) - 2);
    }

    // The fade-out starts on the step that leaves the count at 1, so the actions cannot
    // run before the step after it; a post that arrives later only starts the count anew.
    const int countdown = holdCounter > 0 ? holdCounter : holdLength;
    return std::max (0, countdown - 1);
}

void ClickFreeSwitcher::takeNewPosts()
{
    const std::uint32_t posts = postCount.load (std::memory_order_acquire);
    if (posts != postsSeen)
    {
        postsSeen = posts;
        holdCounter = holdLength;
    }
}

void ClickFreeSwitcher::advance()
{
    if (state == 0)
    {
        if (gain < 1.0f)
            gain += step; // comes to rest between 1 and just under 1 + step
    }
    else if (gain > 0.0f)
    {
        gain -= step;
    }
    else
    {
        gain = 0.0f;
        runPendingActions();
        state = 0;
    }

    if (holdCounter > 0)
    {
        --holdCounter;
        if (holdCounter == 1 && hasPendingActions())
            state = 1;
    }
}

void ClickFreeSwitcher::runPendingActions()
{
    struct Pending
    {
        std::uint32_t ticket;
        int kind;
        float value;
    };
    Pending pending[numActionKinds];
    int count = 0;
    for (int kind = 0; kind < numActionKinds; ++kind)
    {
        const std::uint64_t word = slots[kind].exchange (0, std::memory_order_acq_rel);
        const auto ticket = (std::uint32_t) (word >> 32);
        if (ticket == 0)
            continue;
        const auto bits = (std::uint32_t) word;
        float value;
        std::memcpy (&value, &bits, 4);

        // Insertion by ticket age; the difference keeps the order right across wrap-around.
        int at = count++;
        while (at > 0 && (std::int32_t) (ticket - pending[at - 1].ticket) < 0)
        {
            pending[at] = pending[at - 1];
            --at;
        }
        pending[at] = {ticket, kind, value};
    }

    if (target != nullptr)
        for (int i = 0; i < count; ++i)
            target->applySwitchAction ((ActionKind) pending[i].kind, pending[i].value);
}
