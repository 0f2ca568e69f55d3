// A program that installs the instrument's crash handler and then fails the way it is
// told to, so that the checks can read the log it leaves:
//   velmora-crash-probe access     writes through a null pointer
//   velmora-crash-probe trap       runs an instruction the processor refuses
//   velmora-crash-probe none       ends normally
#include "CrashLog.h"

#include <cstdio>
#include <cstring>

namespace
{
volatile int* volatile nowhere = nullptr;
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: velmora-crash-probe access|trap|none\n");
        return 2;
    }

    CrashLog::install();

    if (std::strcmp (argv[1], "access") == 0)
        *nowhere = 1;
    else if (std::strcmp (argv[1], "trap") == 0)
        __builtin_trap();

    return 0;
}
