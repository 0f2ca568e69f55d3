#include "ProcessorContext.h"

namespace
{
// Keyed by processor, so that two instances driven from one host thread never see
// each other's context.
thread_local const void* contextOwner = nullptr;
thread_local ProcessorContext contextKind = ProcessorContext::none;
} // namespace

ScopedProcessorContext::ScopedProcessorContext (const void* processor, ProcessorContext context) noexcept
    : previousOwner (contextOwner), previousContext (contextKind)
{
    contextOwner = processor;
    contextKind = context;
}

ScopedProcessorContext::~ScopedProcessorContext() noexcept
{
    contextOwner = previousOwner;
    contextKind = previousContext;
}

ProcessorContext ScopedProcessorContext::currentFor (const void* processor) noexcept
{
    return contextOwner == processor ? contextKind : ProcessorContext::none;
}
