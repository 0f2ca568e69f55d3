#include "JuliaStepsAhead.h"

#include "JuliaEscapeSteps.h"

#include <utility>

JuliaStepsAhead::JuliaStepsAhead()
    : juce::Thread ("About screen frames"),
      computed ((size_t) (JuliaEscapeSteps::width * JuliaEscapeSteps::height))
{
    startThread();
}

JuliaStepsAhead::~JuliaStepsAhead()
{
    signalThreadShouldExit();
    notify();
    waitForThreadToExit (-1);
}

void JuliaStepsAhead::request (double imaginaryPart)
{
    if (state.load (std::memory_order_acquire) == requested)
        return;
    wanted = imaginaryPart;
    finishedEvent.reset();
    state.store (requested, std::memory_order_release);
    notify();
}

bool JuliaStepsAhead::take (double imaginaryPart, std::vector<std::uint8_t>& steps)
{
    if (state.load (std::memory_order_acquire) != finished)
        return false;
    state.store (idle, std::memory_order_relaxed);
    if (wanted != imaginaryPart || steps.size() != computed.size())
        return false;
    std::swap (steps, computed);
    return true;
}

bool JuliaStepsAhead::waitUntilFinished (int milliseconds)
{
    return state.load (std::memory_order_acquire) != requested || finishedEvent.wait (milliseconds);
}

void JuliaStepsAhead::run()
{
    // thread "About screen frames"
    while (!threadShouldExit())
    {
        if (state.load (std::memory_order_acquire) == requested)
        {
            JuliaEscapeSteps::compute (wanted, computed.data());
            state.store (finished, std::memory_order_release);
            finishedEvent.signal();
        }
        else
        {
            wait (-1);
        }
    }
}
