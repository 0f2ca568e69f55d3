#pragma once

#include <filesystem>

// Per-string tuning results, stored whole as the tuning cache file: 181 little-endian
// IEEE floats, 724 bytes, no header. One file per sample rate (see tuningFileForRate),
// each valid for one reference pitch.
struct TuningData
{
    static constexpr int numStrings = 60;
    static constexpr int fileSize = 4 * (1 + 3 * numStrings); // 724

    float referencePitch = 0.0f;
    float target[numStrings] = {};  // nominal frequency of string i
    float reached[numStrings] = {}; // frequency measured in the last simulation (informative)
    float adjust[numStrings] = {};  // Hz added to the target when tuning string i

    // Reads exactly fileSize bytes; false if the file is missing, unreadable or of
    // another size. Does not judge the values (see ClaviEngine).
    bool readFrom (const std::filesystem::path& file);

    // Writes to a temporary file beside `file` and renames it into place, so a reader
    // never sees half a file. False (and nothing left behind) if that fails.
    bool writeTo (const std::filesystem::path& file) const;

    // The 724 bytes of the file layout.
    void toBytes (unsigned char* bytes) const;
    void fromBytes (const unsigned char* bytes);

    // "ClaviTuning.bin" holds the 44,100 Hz data; any other rate gets its own file beside
    // it with the rate in its name ("ClaviTuning48000.bin"), because a cache made at one
    // rate tunes a string at another rate audibly off.
    static std::filesystem::path fileForRate (const std::filesystem::path& baseFile, float sampleRate);
};
