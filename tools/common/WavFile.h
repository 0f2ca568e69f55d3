#pragma once

// Minimal reader and writer for mono 32-bit float WAV files (and a stereo writer), shared by the command-line
// tools (recordings generator, build-time converter, render tool). Not used by the
// engine or the plug-in.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace wav
{
inline void putU32 (std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back ((char) ((v >> (8 * i)) & 0xff));
}

inline void putU16 (std::string& out, std::uint16_t v)
{
    out.push_back ((char) (v & 0xff));
    out.push_back ((char) (v >> 8));
}

inline std::uint32_t getU32 (const unsigned char* p)
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16) |
           ((std::uint32_t) p[3] << 24);
}

inline std::uint16_t getU16 (const unsigned char* p)
{
    return (std::uint16_t) (p[0] | (p[1] << 8));
}

// Writes IEEE float, little-endian, from interleaved samples. Returns false if the file
// cannot be written.
inline bool writeFloat (const std::string& path, const std::vector<float>& interleaved,
                        std::uint16_t channels, std::uint32_t rate)
{
    const auto dataBytes = (std::uint32_t) (interleaved.size() * 4);
    std::string out;
    out += "RIFF";
    putU32 (out, 36 + dataBytes);
    out += "WAVEfmt ";
    putU32 (out, 16);
    putU16 (out, 3); // IEEE float
    putU16 (out, channels);
    putU32 (out, rate);
    putU32 (out, rate * 4u * channels);
    putU16 (out, (std::uint16_t) (4 * channels));
    putU16 (out, 32);
    out += "data";
    putU32 (out, dataBytes);
    for (float s : interleaved)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &s, 4);
        putU32 (out, bits);
    }
    std::ofstream file (path, std::ios::binary | std::ios::trunc);
    file.write (out.data(), (std::streamsize) out.size());
    return (bool) file;
}

inline bool writeMonoFloat (const std::string& path, const std::vector<float>& samples, std::uint32_t rate)
{
    return writeFloat (path, samples, 1, rate);
}

// left and right must have the same length.
inline bool writeStereoFloat (const std::string& path, const std::vector<float>& left,
                              const std::vector<float>& right, std::uint32_t rate)
{
    std::vector<float> interleaved;
    interleaved.reserve (left.size() * 2);
    for (std::size_t n = 0; n < left.size() && n < right.size(); ++n)
    {
        interleaved.push_back (left[n]);
        interleaved.push_back (right[n]);
    }
    return writeFloat (path, interleaved, 2, rate);
}

struct MonoFloat
{
    std::vector<float> samples;
    std::uint32_t sampleRate = 0;
};

// Reads a mono 32-bit float WAV. Returns false, with a reason in `error`, for anything else.
inline bool readMonoFloat (const std::string& path, MonoFloat& result, std::string& error)
{
    std::ifstream file (path, std::ios::binary);
    if (!file)
    {
        error = "cannot open " + path;
        return false;
    }
    std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (file)),
                                      std::istreambuf_iterator<char>());
    if (bytes.size() < 12 || std::memcmp (bytes.data(), "RIFF", 4) != 0 ||
        std::memcmp (bytes.data() + 8, "WAVE", 4) != 0)
    {
        error = path + ": not a RIFF/WAVE file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= bytes.size())
    {
        const unsigned char* chunk = bytes.data() + pos;
        const std::uint32_t size = getU32 (chunk + 4);
        const size_t bodyStart = pos + 8;
        if (size > bytes.size() - bodyStart)
        {
            error = path + ": truncated chunk";
            return false;
        }
        const unsigned char* body = bytes.data() + bodyStart;
        if (std::memcmp (chunk, "fmt ", 4) == 0 && size >= 16)
        {
            if (getU16 (body) != 3 || getU16 (body + 2) != 1 || getU16 (body + 14) != 32)
            {
                error = path + ": expected mono 32-bit float";
                return false;
            }
            result.sampleRate = getU32 (body + 4);
            haveFormat = true;
        }
        else if (std::memcmp (chunk, "data", 4) == 0)
        {
            if (!haveFormat)
            {
                error = path + ": data before format";
                return false;
            }
            result.samples.resize (size / 4);
            for (size_t i = 0; i < result.samples.size(); ++i)
            {
                const std::uint32_t bits = getU32 (body + 4 * i);
                std::memcpy (&result.samples[i], &bits, 4);
            }
            return true;
        }
        pos = bodyStart + size + (size & 1);
    }
    error = path + ": no data chunk";
    return false;
}
} // namespace wav
