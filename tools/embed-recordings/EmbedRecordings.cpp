// Build step: reads the committed recordings and writes a C++ source that defines them as
// constant float arrays (hexadecimal float literals, so every value is exact).
//   velmora-embed-recordings <WoodNoise.wav> <SpecialSample.wav> <output.cpp>

#include "WavFile.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace
{
bool load (const char* path, size_t expectedLength, wav::MonoFloat& out)
{
    std::string error;
    if (!wav::readMonoFloat (path, out, error))
    {
        std::fprintf (stderr, "%s\n", error.c_str());
        return false;
    }
    if (out.sampleRate != 22050 || out.samples.size() != expectedLength)
    {
        std::fprintf (stderr, "%s: expected %zu values at 22050 Hz, found %zu at %u Hz\n", path,
                      expectedLength, out.samples.size(), (unsigned) out.sampleRate);
        return false;
    }
    return true;
}

void emit (std::ofstream& out, const char* name, const wav::MonoFloat& recording)
{
    out << "const float " << name << "[" << recording.samples.size() << "] = {\n";
    char text[64];
    for (size_t i = 0; i < recording.samples.size(); ++i)
    {
        std::snprintf (text, sizeof (text), "%af,", (double) recording.samples[i]);
        out << text << ((i % 8 == 7) ? "\n" : " ");
    }
    out << "};\n";
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 4)
    {
        std::fprintf (stderr, "usage: %s <WoodNoise.wav> <SpecialSample.wav> <output.cpp>\n", argv[0]);
        return 2;
    }
    wav::MonoFloat wood, special;
    if (!load (argv[1], 43920, wood) || !load (argv[2], 4962, special))
        return 1;

    const std::string temporary = std::string (argv[3]) + ".tmp";
    {
        std::ofstream out (temporary, std::ios::trunc);
        out << "// Generated at build time from resources/recordings/. Do not edit.\n"
               "#include \"Recordings.h\"\n\nnamespace Recordings\n{\n";
        emit (out, "woodNoise", wood);
        emit (out, "specialSample", special);
        out << "} // namespace Recordings\n";
        if (!out)
        {
            std::fprintf (stderr, "cannot write %s\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename (temporary.c_str(), argv[3]) != 0)
    {
        std::fprintf (stderr, "cannot rename %s\n", temporary.c_str());
        return 1;
    }
    return 0;
}
