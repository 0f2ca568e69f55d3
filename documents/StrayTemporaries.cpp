#include "StrayTemporaries.h"

#include <filesystem>

namespace StrayTemporaries
{
namespace
{
bool isDigit (juce::juce_wchar c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isLowerHex (juce::juce_wchar c) noexcept
{
    return isDigit (c) || (c >= 'a' && c <= 'f');
}

bool allOf (const juce::String& text, bool (*test) (juce::juce_wchar) noexcept)
{
    for (auto p = text.getCharPointer(); !p.isEmpty(); ++p)
        if (!test (*p))
            return false;
    return true;
}

bool isDigits (const juce::String& text)
{
    return text.isNotEmpty() && allOf (text, isDigit);
}

bool isRandomHex (const juce::String& text)
{
    return text.length() >= 1 && text.length() <= 8 && allOf (text, isLowerHex);
}

// What juce::TemporaryFile puts between "_temp" and the extension: a random int in
// lower-case hex; when that name was taken, a number after it, after "_" when the hex
// ends in a digit.
bool isTemporaryNumber (const juce::String& text)
{
    if (isRandomHex (text))
        return true;

    const auto underscore = text.indexOfChar ('_');
    if (underscore >= 0)
    {
        const auto hex = text.substring (0, underscore);
        return isRandomHex (hex) && isDigit (hex.getLastCharacter()) &&
               isDigits (text.substring (underscore + 1));
    }

    auto lastLetter = -1;
    for (int i = 0; i < text.length(); ++i)
        if (!isDigit (text[i]))
            lastLetter = i;

    return lastLetter >= 0 && isRandomHex (text.substring (0, lastLetter + 1)) &&
           isDigits (text.substring (lastLetter + 1));
}
} // namespace

Pattern frameworkPattern (const juce::String& fileName, bool numbered)
{
    return {Pattern::Kind::framework, fileName, numbered};
}

Pattern numberedPattern (const juce::String& prefix)
{
    return {Pattern::Kind::numbered, prefix, false};
}

bool matches (const Pattern& pattern, const juce::String& fileName)
{
    if (pattern.kind == Pattern::Kind::numbered)
        return fileName.startsWith (pattern.name) && isDigits (fileName.substring (pattern.name.length()));

    // "[.]<name without extension>_temp<number><extension>[digits]"
    const auto dot = pattern.name.lastIndexOfChar ('.');
    const auto stem = (dot > 0 ? pattern.name.substring (0, dot) : pattern.name) + "_temp";
    const auto extension = dot > 0 ? pattern.name.substring (dot) : juce::String();

    auto rest = fileName.startsWithChar ('.') ? fileName.substring (1) : fileName;
    if (!rest.startsWith (stem))
        return false;
    rest = rest.substring (stem.length());

    if (pattern.numberedTarget)
    {
        auto end = rest.length();
        while (end > 0 && isDigit (rest[end - 1]))
            --end;
        if (rest.substring (0, end).endsWith (extension))
            rest = rest.substring (0, end);
    }

    return rest.endsWith (extension) && isTemporaryNumber (rest.dropLastCharacters (extension.length()));
}

int remove (const juce::File& folder, const std::vector<Pattern>& patterns)
{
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

        const auto name = juce::String::fromUTF8 (entry.path().filename().u8string().c_str());
        bool ours = false;
        for (const auto& pattern : patterns)
            ours = ours || matches (pattern, name);

        if (ours && fs::remove (entry.path(), error))
            ++removed;
    }

    return removed;
}
} // namespace StrayTemporaries
