#pragma once

// Counts the global operator new and operator delete calls made on the calling thread, so
// a test can show that a piece of audio-thread code allocates and frees nothing. The
// replacement operators live in AllocationCounter.cpp and serve the whole test executable
// that links it.
namespace test_support
{
long allocationsOnThisThread();
long releasesOnThisThread(); // deletes of anything but a null pointer

class AllocationCounter
{
public:
    AllocationCounter() : startAllocations (allocationsOnThisThread()), startReleases (releasesOnThisThread())
    {
    }
    long count() const { return allocationsOnThisThread() - startAllocations; }
    long releases() const { return releasesOnThisThread() - startReleases; }

private:
    long startAllocations;
    long startReleases;
};
} // namespace test_support
