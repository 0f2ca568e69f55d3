#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

// The about screen's escape steps of the next frame, computed ahead on a thread of their
// own while the message thread waits for its next tick. The message thread never waits
// for it: it takes a finished frame by swapping buffers, and computes a frame itself when
// the thread has not finished it (a loaded machine), so the pictures never depend on the
// thread's timing.
class JuliaStepsAhead : private juce::Thread
{
public:
    JuliaStepsAhead();
    // Waits for the frame in hand, if any (under a millisecond). message thread
    ~JuliaStepsAhead() override;

    // Asks for the steps of c = -0.7 + imaginaryPart i, unless a frame is still being
    // computed. message thread
    void request (double imaginaryPart);

    // Swaps the steps of imaginaryPart into `steps` (JuliaEscapeSteps' size) if they are
    // finished; false otherwise. message thread
    bool take (double imaginaryPart, std::vector<std::uint8_t>& steps);

    // For tests: waits until the frame asked for is finished. message thread
    bool waitUntilFinished (int milliseconds);

private:
    void run() override;

    enum State
    {
        idle,      // the message thread owns wanted and computed
        requested, // the thread does
        finished   // the message thread does again
    };
    std::atomic<int> state{idle};
    double wanted = 0.0;
    std::vector<std::uint8_t> computed;
    juce::WaitableEvent finishedEvent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuliaStepsAhead)
};
