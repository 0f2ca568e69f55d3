// Only the standalone program links this file: neither the plug-in nor a test program
// may have their signals held.
#include "QuitSignalWatcher.h"

namespace
{
// The program's own code starts here, before main. A quit signal that comes before the
// application has put its watcher in place (while the framework starts, for example)
// then waits for it instead of ending the program in the middle of its start.
const bool quitSignalsHeld = []
{
    OrvStandalone::QuitSignalWatcher::holdSignals();
    return true;
}();
} // namespace
