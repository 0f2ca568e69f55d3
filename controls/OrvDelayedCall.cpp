/*
 * Sends each delayed call to a replaceable scheduler, kept in a function-local static, or to the
 * framework's timer when that scheduler is empty. Empty calls are dropped.
 */
#include "OrvDelayedCall.h"

#include <juce_events/juce_events.h>

namespace
{
OrvDelayedCall::Scheduler& replacementScheduler()
{
    static OrvDelayedCall::Scheduler scheduler;
    return scheduler;
}
} // namespace

void OrvDelayedCall::schedule (int milliseconds, Call call)
{
    if (call == nullptr)
        return;

    if (auto& scheduler = replacementScheduler())
        scheduler (milliseconds, std::move (call));
    else
        juce::Timer::callAfterDelay (milliseconds, std::move (call));
}

void OrvDelayedCall::setScheduler (Scheduler replacement)
{
    replacementScheduler() = std::move (replacement);
}
