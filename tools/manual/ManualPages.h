#pragma once

#include <string>
#include <vector>

// The manual's pages and the licence notices, written from one source for every platform,
// so that what the platforms share cannot drift apart. Plain ASCII throughout: the help
// view takes each byte as one character.
namespace velmora::manual
{
enum class Platform
{
    Linux,
    Windows
};

/** A library that the binaries of a platform carry built in, with what its licence asks
    to travel with them. */
struct BundledLibrary
{
    std::string name;
    std::string version;
    std::string licenceName;
    /** Copyright lines and licence text, paragraphs separated by blank lines. */
    std::string notice;
};

/** What the Windows program and plug-in carry linked in. */
const std::vector<BundledLibrary>& windowsLibraries();

/** The first page of the manual ("help.htm"). */
std::string manualPage (Platform platform);

/** The licence page ("help_eula.htm"). */
std::string licencePage (Platform platform);

/** The licence notices that the Windows installer puts beside the program. */
std::string windowsNoticesText();

/** Every file the generator writes, by its path from the repository's root. */
struct GeneratedFile
{
    std::string path;
    std::string contents;
};
std::vector<GeneratedFile> generatedFiles();
} // namespace velmora::manual
