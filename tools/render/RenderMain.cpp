// velmora-render: renders a script of timed events to a mono 32-bit float WAV.
//   velmora-render [options] <script> <output.wav>
// See README.md beside this file for the options and the script format.

#include "ChainRenderer.h"
#include "EngineRenderer.h"
#include "ProcessorRenderer.h"
#include "RenderScript.h"
#include "StringPass.h"
#include "WavFile.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace
{
int usage()
{
    std::fprintf (
        stderr,
        "usage: velmora-render [--mode engine|chain|processor] [--rate HZ] [--pitch HZ] [--tuning PATH]\n"
        "                      [--length SAMPLES] [--block SAMPLES] [--settings FOLDER]\n"
        "                      [--instruction-set sse2|avx2|avx512|avx2-loads|avx512-loads]\n"
        "                      <script> <output.wav>\n");
    return 2;
}

bool positiveNumber (const char* text, double& value)
{
    char* end = nullptr;
    value = std::strtod (text, &end);
    return end != text && *end == '\0' && value > 0.0 && value < 1.0e12;
}
bool stringPathNamed (const std::string& name, StringPath& path)
{
    for (int i = 0; i < numStringPaths; ++i)
        if (name == nameOf ((StringPath) i))
        {
            path = (StringPath) i;
            return true;
        }
    return false;
}
} // namespace

int main (int argc, char** argv)
{
    std::string mode = "engine", tuning, settings, scriptPath, outputPath, instructionSet;
    double rate = 0.0, pitch = 0.0, length = 0.0, block = 512.0;
    std::vector<std::string> positional;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--mode" && hasValue)
            mode = argv[++i];
        else if (arg == "--tuning" && hasValue)
            tuning = argv[++i];
        else if (arg == "--settings" && hasValue)
            settings = argv[++i];
        else if (arg == "--instruction-set" && hasValue)
            instructionSet = argv[++i];
        else if (arg == "--block" && hasValue)
        {
            if (!positiveNumber (argv[++i], block) || block != (double) (long long) block || block > 65536.0)
                return usage();
        }
        else if (arg == "--rate" && hasValue)
        {
            if (!positiveNumber (argv[++i], rate))
                return usage();
        }
        else if (arg == "--pitch" && hasValue)
        {
            if (!positiveNumber (argv[++i], pitch))
                return usage();
        }
        else if (arg == "--length" && hasValue)
        {
            if (!positiveNumber (argv[++i], length))
                return usage();
        }
        else if (!arg.empty() && arg[0] == '-')
            return usage();
        else
            positional.push_back (arg);
    }
    if (positional.size() != 2)
        return usage();
    if (!instructionSet.empty())
    {
        StringPath path;
        if (!stringPathNamed (instructionSet, path))
            return usage();
        // Exit status 3 tells a caller that walks every path that this one is not here.
        if (!forceStringPath (path))
        {
            std::fprintf (stderr, "this processor does not run the %s path\n", instructionSet.c_str());
            return 3;
        }
    }
    scriptPath = positional[0];
    outputPath = positional[1];

    std::ifstream in (scriptPath);
    if (!in)
    {
        std::fprintf (stderr, "cannot read %s\n", scriptPath.c_str());
        return 1;
    }
    RenderScript script;
    std::string error;
    if (!script.parse (in, error))
    {
        std::fprintf (stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
        return 1;
    }
    // Options given on the command line win over the script's header lines.
    if (rate > 0.0)
        script.sampleRate = (float) rate;
    if (pitch > 0.0)
        script.referencePitch = (float) pitch;
    if (length > 0.0)
        script.length = (long long) length;

    std::vector<float> output, right;
    bool written = false;
    if (mode == "engine")
    {
        if (!EngineRenderer::render (script, tuning, output, error))
        {
            std::fprintf (stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
            return 1;
        }
        written = wav::writeMonoFloat (outputPath, output, (std::uint32_t) script.sampleRate);
    }
    else if (mode == "chain")
    {
        if (!ChainRenderer::render (script, tuning, output, right, error))
        {
            std::fprintf (stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
            return 1;
        }
        written = wav::writeStereoFloat (outputPath, output, right, (std::uint32_t) script.sampleRate);
    }
    else if (mode == "processor")
    {
        ProcessorRenderer::Options options;
        options.blockSize = (int) block;
        options.settingsFolder = settings;
        options.tuningCache = tuning;

        if (!ProcessorRenderer::render (script, options, output, right, error))
        {
            std::fprintf (stderr, "%s: %s\n", scriptPath.c_str(), error.c_str());
            return 1;
        }
        written = wav::writeStereoFloat (outputPath, output, right, (std::uint32_t) script.sampleRate);
    }
    else
    {
        std::fprintf (stderr, "unknown mode '%s' (available: engine, chain, processor)\n", mode.c_str());
        return 2;
    }

    if (!written)
    {
        std::fprintf (stderr, "cannot write %s\n", outputPath.c_str());
        return 1;
    }
    std::printf ("%s: %zu samples at %g Hz, strings on the %s path\n", outputPath.c_str(), output.size(),
                 (double) script.sampleRate, nameOf (chosenStringPath()));
    return 0;
}
