#pragma once

#include <filesystem>

#if defined(__SSE__) || defined(_M_X64)
#include <xmmintrin.h>
#endif

// Denormals are flushed in every benchmark, as a host does for the audio thread.
inline void flushDenormals()
{
#if defined(__SSE__) || defined(_M_X64)
    _mm_setcsr (_mm_getcsr() | 0x8040); // flush-to-zero and denormals-are-zero
#endif
}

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
