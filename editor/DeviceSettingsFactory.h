#pragma once

#include "InstalledMaker.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

/** Where the window gets the audio and MIDI device panel of its "DEVICE SETTINGS" page.

    The panel belongs to the standalone program, which depends on the editor; the editor
    must not depend back on it. So the standalone program installs a maker here when it
    starts, and the window asks for a panel when it builds that page. The plug-in and test
    programs install none: the answer is then null, and the page stays empty.
*/
namespace DeviceSettingsFactory
{
using Installed = InstalledMaker<std::unique_ptr<juce::Component>()>;
using Maker = Installed::Maker;

/** Message thread; an empty maker removes the installed one. */
void install (Maker maker);

/** A new panel, or null when no maker is installed or the maker has none to give.
    Message thread. */
std::unique_ptr<juce::Component> create();
} // namespace DeviceSettingsFactory
