#include "TuningData.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <system_error>
#include <thread>

namespace
{
void putFloat (unsigned char* out, float value)
{
    std::uint32_t bits;
    std::memcpy (&bits, &value, 4);
    for (int i = 0; i < 4; ++i)
        out[i] = (unsigned char) ((bits >> (8 * i)) & 0xff);
}

float getFloat (const unsigned char* in)
{
    const std::uint32_t bits = (std::uint32_t) in[0] | ((std::uint32_t) in[1] << 8) |
                               ((std::uint32_t) in[2] << 16) | ((std::uint32_t) in[3] << 24);
    float value;
    std::memcpy (&value, &bits, 4);
    return value;
}
} // namespace

void TuningData::toBytes (unsigned char* bytes) const
{
    putFloat (bytes, referencePitch);
    for (int i = 0; i < numStrings; ++i)
    {
        putFloat (bytes + 4 + 4 * i, target[i]);
        putFloat (bytes + 244 + 4 * i, reached[i]);
        putFloat (bytes + 484 + 4 * i, adjust[i]);
    }
}

void TuningData::fromBytes (const unsigned char* bytes)
{
    referencePitch = getFloat (bytes);
    for (int i = 0; i < numStrings; ++i)
    {
        target[i] = getFloat (bytes + 4 + 4 * i);
        reached[i] = getFloat (bytes + 244 + 4 * i);
        adjust[i] = getFloat (bytes + 484 + 4 * i);
    }
}

bool TuningData::readFrom (const std::filesystem::path& file)
{
    std::ifstream in (file, std::ios::binary);
    if (!in)
        return false;
    in.seekg (0, std::ios::end);
    const auto size = (long long) in.tellg();
    if (size != fileSize)
        return false;
    in.seekg (0, std::ios::beg);
    unsigned char bytes[fileSize];
    if (!in.read (reinterpret_cast<char*> (bytes), fileSize))
        return false;
    fromBytes (bytes);
    return true;
}

bool TuningData::writeTo (const std::filesystem::path& file) const
{
    unsigned char bytes[fileSize];
    toBytes (bytes);

    // Two engines (two plug-in instances, or plug-in and standalone) may write at once:
    // each uses its own temporary name, and the last rename wins with a whole file.
    const auto unique = std::chrono::steady_clock::now().time_since_epoch().count() ^
                        (long long) std::hash<std::thread::id>() (std::this_thread::get_id()) ^
                        (long long) reinterpret_cast<std::uintptr_t> (this);
    auto temporary = file;
    temporary += ".tmp" + std::to_string ((unsigned long long) unique);

    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
        out.write (reinterpret_cast<const char*> (bytes), fileSize);
        out.close();
        if (!out)
        {
            std::error_code ignored;
            std::filesystem::remove (temporary, ignored);
            return false;
        }
    }

    std::error_code error;
    std::filesystem::rename (temporary, file, error);
    if (error)
    {
        std::error_code ignored;
        std::filesystem::remove (temporary, ignored);
        return false;
    }
    return true;
}

std::filesystem::path TuningData::fileForRate (const std::filesystem::path& baseFile, float sampleRate)
{
    if (baseFile.empty() || sampleRate == 44100.0f)
        return baseFile;
    auto name = baseFile.stem();
    name += std::to_string (std::isfinite (sampleRate) ? (long long) sampleRate : 0LL);
    name += baseFile.extension();
    return baseFile.parent_path() / name;
}
