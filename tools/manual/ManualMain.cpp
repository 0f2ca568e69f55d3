// Writes the manual's pages of each platform and the Windows installer's licence notices
// into a folder laid out like the repository:
//   velmora_manual <folder>
// gives <folder>/resources/help.htm and help_eula.htm (the Linux build's),
// <folder>/resources/windows/ (the same pages as the Windows build embeds them) and
// <folder>/packaging/windows/Licences.txt. Run with the repository's root to regenerate
// the committed files; a test compares a fresh run with them.
#include "ManualPages.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: velmora_manual <folder>\n");
        return 2;
    }

    const std::filesystem::path root (argv[1]);
    for (const auto& file : velmora::manual::generatedFiles())
    {
        const auto path = root / file.path;
        std::error_code error;
        std::filesystem::create_directories (path.parent_path(), error);

        // Binary: the committed bytes are the same on every machine.
        std::ofstream out (path, std::ios::binary | std::ios::trunc);
        out.write (file.contents.data(), (std::streamsize) file.contents.size());
        out.close();
        if (!out)
        {
            std::fprintf (stderr, "cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
