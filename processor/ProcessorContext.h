#pragma once

// Which kind of caller is running inside a processor on this thread. The parameter
// listener runs on whatever thread changed a parameter and must know whether it may
// touch the instrument core directly (audio thread, or a moment when no block can run) and
// whether it may send messages there (everywhere but the audio thread).
enum class ProcessorContext
{
    none,        // any other thread: hand values over to the audio thread
    audio,       // inside the block callback
    exclusive,   // constructor, prepareToPlay, releaseResources: no block can run
    announcement // the block telling the host about a change it has applied already
};

class ScopedProcessorContext
{
public:
    ScopedProcessorContext (const void* processor, ProcessorContext context) noexcept;
    ~ScopedProcessorContext() noexcept;

    static ProcessorContext currentFor (const void* processor) noexcept;

    ScopedProcessorContext (const ScopedProcessorContext&) = delete;
    ScopedProcessorContext& operator= (const ScopedProcessorContext&) = delete;

private:
    const void* previousOwner;
    ProcessorContext previousContext;
};
