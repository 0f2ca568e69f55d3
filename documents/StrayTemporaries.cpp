#include "StrayTemporaries.h"

#include <filesystem>
#include <regex>

namespace StrayTemporaries
{
namespace
{
std::string escaped (const juce::String& text)
{
    std::string result;
    for (const auto c : text.toStdString())
    {
        if (std::string ("\\^$.|?*+()[]{}").find (c) != std::string::npos)
            result += '\\';
        result += c;
    }
    return result;
}
} // namespace

std::string frameworkPattern (const juce::String& fileName, bool numbered)
{
    // juce::TemporaryFile: an optional "." (hidden), the name without its extension,
    // "_temp", a random int in lower-case hex, then the extension. When that name was
    // taken, a number follows the hex, after "_" when the hex ends in a digit.
    const auto dot = fileName.lastIndexOfChar ('.');
    const auto stem = dot > 0 ? fileName.substring (0, dot) : fileName;
    const auto extension = dot > 0 ? fileName.substring (dot) : juce::String();

    return "\\.?" + escaped (stem) +
           "_temp([0-9a-f]{1,8}|[0-9a-f]{0,7}[a-f][0-9]+|[0-9a-f]{0,7}[0-9]_[0-9]+)" + escaped (extension) +
           (numbered ? "([0-9]+)?" : "");
}

std::string numberedPattern (const juce::String& prefix)
{
    return escaped (prefix) + "[0-9]+";
}

int remove (const juce::File& folder, const std::vector<std::string>& patterns)
{
    std::vector<std::regex> expressions;
    for (const auto& pattern : patterns)
        expressions.emplace_back (pattern);

    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator entries (fs::u8path (folder.getFullPathName().toRawUTF8()), error);
    if (error)
        return 0;

    int removed = 0;

    for (const auto& entry : entries)
    {
        // A link is not followed: its target is whatever it is, and the link itself was
        // never written by us.
        if (!entry.is_regular_file (error) || entry.is_symlink (error))
            continue;

        const auto name = entry.path().filename().u8string();
        bool ours = false;
        for (const auto& expression : expressions)
            ours = ours || std::regex_match (name, expression);

        if (ours && fs::remove (entry.path(), error))
            ++removed;
    }

    return removed;
}
} // namespace StrayTemporaries
