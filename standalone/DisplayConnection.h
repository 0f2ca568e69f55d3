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

/** Calls `onLost` once, from the message loop, when the connection to the display breaks
    while the program runs. The X library would otherwise end the program on the spot,
    with nothing saved; afterwards every drawing call does nothing, so the program can
    still end in order. On systems without that X library, or one too old to let the
    program go on, it does nothing. */
void watchForLoss (std::function<void()> onLost);

/** The display's name as the program was given it (DISPLAY). */
juce::String getName();
} // namespace DisplayConnection
} // namespace OrvStandalone
