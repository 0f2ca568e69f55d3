#pragma once

#include <juce_gui_extra/juce_gui_extra.h>

namespace OrvStandalone
{
/** Shows the instrument's splash picture ("Velmora_Splash.png") while the program starts:
    a window titled "Velmora" at the picture's own size, centred on the main display and
    always on top, which deletes itself once at least 0.5 s have passed; a click does not
    take it away. Returns the splash screen (it owns itself), or null when the picture is
    not embedded or does not decode. Message thread. */
juce::SplashScreen* showStartupSplash();
} // namespace OrvStandalone
