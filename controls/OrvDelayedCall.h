#pragma once

#include <functional>

// Runs a function once on the message thread after a delay. The overlays defer their
// follow-up steps (reports after a closing animation, focus after a fade-in) through
// here rather than calling the framework's timer directly, so that tests can swap the
// clock for a queue they step by hand instead of waiting.
class OrvDelayedCall
{
public:
    using Call = std::function<void()>;
    using Scheduler = std::function<void (int milliseconds, Call call)>;

    // message thread
    static void schedule (int milliseconds, Call call);

    // Replaces the scheduler; an empty one restores juce::Timer::callAfterDelay.
    // message thread
    static void setScheduler (Scheduler replacement);

private:
    OrvDelayedCall() = delete;
};
