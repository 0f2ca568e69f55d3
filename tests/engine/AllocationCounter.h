#pragma once

// Counts the global operator new calls made on the calling thread, so a test can show that
// a piece of audio-thread code allocates nothing. The replacement operators live in
// AllocationCounter.cpp and serve the whole test executable.
namespace test_support
{
long allocationsOnThisThread();

class AllocationCounter
{
public:
    AllocationCounter() : start (allocationsOnThisThread()) {}
    long count() const { return allocationsOnThisThread() - start; }

private:
    long start;
};
} // namespace test_support
