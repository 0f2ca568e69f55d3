// Holds a plug-in loaded, as a host does while a session uses it:
//   velmora-plugin-holder <plug-in file> <flag file>
// Loads the plug-in's library, creates the flag file once it holds it, and lets it go
// and ends when the flag file is gone. Exit status 0, or 1 when the library does not load.
#include <windows.h>

#include <cstdio>
#include <string>

namespace
{
std::wstring wide (const char* text)
{
    const auto length = MultiByteToWideChar (CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring result ((size_t) (length > 0 ? length : 1), L'\0');
    MultiByteToWideChar (CP_UTF8, 0, text, -1, result.data(), length);
    result.resize (result.size() - 1);
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf (stderr, "usage: velmora-plugin-holder <plug-in file> <flag file>\n");
        return 2;
    }

    const auto library = LoadLibraryW (wide (argv[1]).c_str());
    if (library == nullptr)
    {
        std::fprintf (stderr, "cannot load %s: error %lu\n", argv[1], GetLastError());
        return 1;
    }

    const auto flag = wide (argv[2]);
    const auto file =
        CreateFileW (flag.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
    {
        std::fprintf (stderr, "cannot create %s\n", argv[2]);
        return 1;
    }
    CloseHandle (file);

    while (GetFileAttributesW (flag.c_str()) != INVALID_FILE_ATTRIBUTES)
        Sleep (50);

    FreeLibrary (library);
    return 0;
}
