#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace OrvStandalone
{
/** The standalone program's link to the window system: whether it has one at all, and
    what happens when it breaks.

    Message thread.
*/
namespace DisplayConnection
{
/** Empty when the program can open windows; otherwise why it cannot, in a few words
    ("DISPLAY is not set", "none answers at \":5\""). The first call opens the framework's
    connection. The framework would try ":0.0" when DISPLAY is not set; a program started
    without a display gets none. */
juce::String findProblem();

/** Calls `onLost` when the connection to the display breaks while the program runs, from
    inside the X library's call that found it broken (on the thread that made it, the
    message thread). The X library would otherwise end the program on the spot with
    nothing saved. The program cannot go on either: every window it would close needs the
    connection, and the X library's state after the break is not one to go on from. So
    `onLost` saves what it can without drawing anything or closing any window, and ends
    the process itself; should it return, the process ends with exit code 1. Does nothing
    on systems without the X library. */
void watchForLoss (std::function<void()> onLost);

/** The display's name as the program was given it (DISPLAY). */
juce::String getName();
} // namespace DisplayConnection
} // namespace OrvStandalone
