#pragma once

#include "ScopedFlushDenormals.h"

#include <filesystem>

// Every benchmark renders with denormals flushed, the mode of the processor's blocks and of
// the engine's own rendering: `const ScopedFlushDenormals flushDenormals;` at its top.

// The tuning cache the string-model benchmarks share, so only the first one computes it.
inline std::filesystem::path cacheFolder()
{
    auto folder = std::filesystem::temp_directory_path() / "velmora-bench";
    std::filesystem::create_directories (folder);
    return folder;
}
