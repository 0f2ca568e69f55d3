#pragma once

#include <cstddef>

/** Whether bytes look like a TrueType or OpenType font the framework can load.

    The framework hands font data to FreeType and uses the face it gets without checking
    that there is one, so bytes FreeType cannot open (a picture named as a font, a cut-off
    file) would crash the window. This checks the font's table directory before the
    framework sees the bytes: a known signature ("\0\1\0\0", "true", "OTTO", or a "ttcf"
    collection, whose first font is checked), a table directory inside the data, every
    table inside the data, and the tables FreeType needs to open a face ("head", "hhea",
    "maxp", "cmap") at least as long as their fixed headers. Any thread.
*/
bool isLoadableFontFile (const void* data, size_t size) noexcept;
