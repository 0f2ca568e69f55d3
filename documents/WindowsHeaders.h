#pragma once

// Windows' own declarations, for the few units that call the system directly; without
// the min and max macros and the rarely used parts, which clash with standard C++.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
