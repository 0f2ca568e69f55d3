#pragma once

// Standard C++ and POSIX only, so that the engine tests (no framework) use it too.

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

namespace velmora::test
{
/** A folder that no one else has, removed with everything in it when the object goes.

    The name is chosen and the folder created in one step (mkdtemp), so two test programs
    running at once can never pick the same folder, nor find a folder that the other is
    about to fill or delete. A name that was merely checked to be free and then created
    leaves exactly that gap. Lives under TMPDIR (or /tmp) unless a parent is given. */
class TemporaryFolder
{
public:
    explicit TemporaryFolder (const std::string& prefix = "velmora-test-",
                              const std::filesystem::path& parent = std::filesystem::temp_directory_path())
        : path (create (prefix, parent))
    {
    }

    ~TemporaryFolder()
    {
        std::error_code ignored;
        std::filesystem::remove_all (path, ignored);
    }

    TemporaryFolder (const TemporaryFolder&) = delete;
    TemporaryFolder& operator= (const TemporaryFolder&) = delete;

    const std::filesystem::path path;

private:
    // Throws when the folder cannot be made: a test fixture that throws fails its test
    // with this message instead of running on in a folder it does not own.
    static std::filesystem::path create (const std::string& prefix, const std::filesystem::path& parent)
    {
        std::string pattern = (parent / (prefix + "XXXXXX")).string();

        if (::mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot create a temporary folder " + pattern + ": " +
                                      std::strerror (errno));

        return pattern;
    }
};
} // namespace velmora::test
