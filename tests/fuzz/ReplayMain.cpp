// Runs a fuzz target once over every file of the folders (or files) named on the
// command line, so that seed corpora are exercised in ordinary and sanitizer builds.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);

static void runFile (const std::filesystem::path& path)
{
    std::ifstream in (path, std::ios::binary);
    std::vector<char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput (reinterpret_cast<const uint8_t*> (bytes.data()), bytes.size());
}

int main (int argc, char** argv)
{
    int count = 0;
    for (int i = 1; i < argc; ++i)
    {
        const std::filesystem::path path (argv[i]);
        if (std::filesystem::is_directory (path))
        {
            for (const auto& entry : std::filesystem::recursive_directory_iterator (path))
                if (entry.is_regular_file())
                {
                    runFile (entry.path());
                    ++count;
                }
        }
        else if (std::filesystem::is_regular_file (path))
        {
            runFile (path);
            ++count;
        }
    }
    // An empty input is always worth one run.
    LLVMFuzzerTestOneInput (nullptr, 0);
    std::printf ("replayed %d inputs\n", count);
    return 0;
}
