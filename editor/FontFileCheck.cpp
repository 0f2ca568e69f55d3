#include "FontFileCheck.h"

#include <cstdint>
#include <cstring>

namespace
{
uint32_t readBigEndian32 (const unsigned char* bytes) noexcept
{
    return (uint32_t) bytes[0] << 24 | (uint32_t) bytes[1] << 16 | (uint32_t) bytes[2] << 8 |
           (uint32_t) bytes[3];
}

uint16_t readBigEndian16 (const unsigned char* bytes) noexcept
{
    return (uint16_t) (bytes[0] << 8 | bytes[1]);
}

bool hasFontSignature (const unsigned char* bytes) noexcept
{
    return std::memcmp (bytes, "\0\1\0\0", 4) == 0 || std::memcmp (bytes, "true", 4) == 0 ||
           std::memcmp (bytes, "OTTO", 4) == 0;
}

// The table directory of one font starting at `offset`.
bool isLoadableFontAt (const unsigned char* bytes, size_t size, size_t offset) noexcept
{
    constexpr size_t headerSize = 12;
    constexpr size_t recordSize = 16;

    if (offset > size || size - offset < headerSize || !hasFontSignature (bytes + offset))
        return false;

    const size_t numTables = readBigEndian16 (bytes + offset + 4);
    if (numTables == 0 || (size - offset - headerSize) / recordSize < numTables)
        return false;

    struct Required
    {
        const char* tag;
        uint32_t minimumLength;
        bool found;
    };
    Required required[] = {{"head", 54, false}, {"hhea", 36, false}, {"maxp", 6, false}, {"cmap", 4, false}};

    for (size_t i = 0; i < numTables; ++i)
    {
        const auto* record = bytes + offset + headerSize + i * recordSize;
        const uint64_t tableOffset = readBigEndian32 (record + 8);
        const uint64_t tableLength = readBigEndian32 (record + 12);
        if (tableOffset + tableLength > size)
            return false;

        for (auto& table : required)
            if (std::memcmp (record, table.tag, 4) == 0)
                table.found = tableLength >= table.minimumLength;
    }

    for (const auto& table : required)
        if (!table.found)
            return false;

    return true;
}
} // namespace

bool isLoadableFontFile (const void* data, size_t size) noexcept
{
    const auto* bytes = static_cast<const unsigned char*> (data);
    if (bytes == nullptr || size < 12)
        return false;

    // A collection: check the first of its fonts, the one the framework opens.
    if (std::memcmp (bytes, "ttcf", 4) == 0)
        return size >= 16 && readBigEndian32 (bytes + 8) > 0 &&
               isLoadableFontAt (bytes, size, readBigEndian32 (bytes + 12));

    return isLoadableFontAt (bytes, size, 0);
}
