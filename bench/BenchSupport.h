#pragma once

#include "ScopedFlushDenormals.h"

#include <filesystem>

// Every benchmark renders with denormals flushed, the mode of the processor's blocks and of
// the engine's own rendering: `const ScopedFlushDenormals flushDenormals;` at its top.

// A folder of the benchmarks' own in the system's temporary folder, made when needed.
inline std::filesystem::path benchmarkFolder (const char* name)
{
    auto folder = std::filesystem::temp_directory_path() / name;
    std::filesystem::create_directories (folder);
    return folder;
}

// The tuning cache the string-model benchmarks share, so only the first one computes it.
inline std::filesystem::path cacheFolder()
{
    return benchmarkFolder ("velmora-bench");
}
