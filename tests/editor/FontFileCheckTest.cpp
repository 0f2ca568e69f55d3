// Font bytes are checked before the framework's loader sees them, which crashes on data
// FreeType cannot open.

#include "FontFileCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<unsigned char>;

// The value is written big-endian: 0x01020304 becomes the bytes 01 02 03 04 at at..at+3. at()
// throws if any of those bytes lies outside the buffer.
void put32 (Bytes& bytes, size_t at, uint32_t value)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.at (at + i) = (unsigned char) (value >> (24 - 8 * i));
}

struct Table
{
    std::string tag;
    uint32_t length;
};

// A font's table directory and zero-filled tables, as small as the check allows.
Bytes fontWithTables (const std::vector<Table>& tables, const char* signature = "\0\1\0\0")
{
    // There is a 12-byte header, then one 16-byte record per table, then the tables in order. For
    // minimal the directory ends at 76; cmap starts at 76, head at 80, hhea at 134 and maxp at
    // 170, for 176 bytes in all.
    const size_t directoryEnd = 12 + 16 * tables.size();
    size_t total = directoryEnd;
    for (const auto& table : tables)
        total += table.length;

    Bytes bytes (total, 0);
    std::copy (signature, signature + 4, bytes.begin());
    // The table count goes big-endian into bytes 4 and 5; the rest of the header stays zero.
    bytes[4] = (unsigned char) (tables.size() >> 8);
    bytes[5] = (unsigned char) tables.size();

    auto offset = (uint32_t) directoryEnd;
    for (size_t i = 0; i < tables.size(); ++i)
    {
        const auto at = 12 + 16 * i;
        std::copy (tables[i].tag.begin(), tables[i].tag.end(), bytes.begin() + (long) at);
        put32 (bytes, at + 8, offset);
        put32 (bytes, at + 12, tables[i].length);
        offset += tables[i].length;
    }
    return bytes;
}

// The refusal test shows that leaving out cmap, or cutting head from 54 to 20 bytes, makes the
// same set fail.
const std::vector<Table> minimal{{"cmap", 4}, {"head", 54}, {"hhea", 36}, {"maxp", 6}};

bool check (const Bytes& bytes)
{
    return isLoadableFontFile (bytes.data(), bytes.size());
}
} // namespace

TEST (FontFileCheck, AcceptsFontsWithTheTablesAFaceNeeds)
{
    EXPECT_TRUE (check (fontWithTables (minimal)));
    EXPECT_TRUE (check (fontWithTables (minimal, "OTTO")));
    EXPECT_TRUE (check (fontWithTables (minimal, "true")));

    // A collection whose first font starts after its 16-byte header.
    auto font = fontWithTables (minimal);
    // Table offsets count from the start of the file, so placing the font after a 16-byte
    // collection header means reading back each record's offset (its bytes 8 to 11) and raising it
    // by 16.
    for (size_t i = 12; i < 12 + 16 * minimal.size(); i += 16)
        put32 (font, i + 8,
               (uint32_t) ((font[i + 8] << 24 | font[i + 9] << 16 | font[i + 10] << 8 | font[i + 11]) + 16));
    Bytes collection (16, 0);
    std::copy_n ("ttcf", 4, collection.begin());
    // Byte 8 holds the font count, 1, and byte 12 holds the first font's offset, 16. Below, moving
    // that offset to 2^30, far past the data, must be refused.
    put32 (collection, 8, 1);
    put32 (collection, 12, 16);
    collection.insert (collection.end(), font.begin(), font.end());
    EXPECT_TRUE (check (collection));

    put32 (collection, 12, 1u << 30);
    EXPECT_FALSE (check (collection));
}

TEST (FontFileCheck, RefusesWhatFreeTypeCouldNotOpen)
{
    const auto good = fontWithTables (minimal);

    struct Case
    {
        const char* what;
        Bytes bytes;
    };
    std::vector<Case> cases;
    cases.push_back (
        {"a picture", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'}});
    cases.push_back ({"nothing", Bytes{}});
    // The directory of the good font ends at 76, so 30 bytes stop inside it. Dropping the last
    // byte shortens maxp.
    cases.push_back ({"cut off inside the directory", Bytes (good.begin(), good.begin() + 30)});
    cases.push_back ({"cut off inside a table", Bytes (good.begin(), good.end() - 1)});
    cases.push_back ({"no cmap", fontWithTables ({{"head", 54}, {"hhea", 36}, {"maxp", 6}})});
    cases.push_back (
        {"head too short", fontWithTables ({{"cmap", 4}, {"head", 20}, {"hhea", 36}, {"maxp", 6}})});
    cases.push_back ({"no tables", fontWithTables ({})});
    cases.push_back ({"unknown signature", fontWithTables (minimal, "wOFF")});

    auto farTable = good;
    // The first record's offset now points far past the 176 bytes of data.
    put32 (farTable, 12 + 8, 0xfffffff0u);
    cases.push_back ({"a table beyond the end", farTable});

    auto manyTables = good;
    // A count of 65535 tables would need a directory of 12 + 16 * 65535 bytes, far more than the
    // 176 given.
    manyTables[4] = 0xff;
    manyTables[5] = 0xff;
    cases.push_back ({"more tables than bytes", manyTables});

    for (const auto& c : cases)
        EXPECT_FALSE (check (c.bytes)) << c.what;
    EXPECT_FALSE (isLoadableFontFile (nullptr, 100));
}
