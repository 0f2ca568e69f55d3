// Tunes the sixty strings by simulation at the default reference pitch for both model
// rates and leaves the caches in the folder named on the command line. Built and run with
// the same flags as the tests, so its caches hold exactly what a test's own first engine
// would have computed; see VELMORA_TUNING_SEED_DIR in tests/CMakeLists.txt.
#include "ClaviEngine.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }

    // A cache left by an earlier build would be loaded instead of computed again, and the
    // engine may have changed since.
    const std::filesystem::path folder (argv[1]);
    std::error_code error;
    std::filesystem::remove_all (folder, error);
    std::filesystem::create_directories (folder, error);
    const auto baseFile = folder / "ClaviTuning.bin";

    for (const float sampleRate : {44100.0f, 48000.0f})
    {
        const ClaviEngine engine (sampleRate, 440.0f, baseFile);
        const auto written = TuningData::fileForRate (baseFile, sampleRate);

        if (engine.tuningAborted || !std::filesystem::is_regular_file (written))
        {
            std::fprintf (stderr, "no tuning cache written to %s\n", written.string().c_str());
            return 1;
        }
    }

    return 0;
}
