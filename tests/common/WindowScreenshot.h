#pragma once

#include <juce_graphics/juce_graphics.h>

namespace velmora::test
{
/** The pixels of an X window as the X server holds them now, through `xwd` (x11-apps):
    what a user of that display sees. An invalid image when xwd is missing, the window is
    gone, or the dump is not 24/32-bit true colour. With `display`, a window of that X
    display instead of the run's. Message thread. */
juce::Image captureWindow (const juce::String& windowId, const juce::String& display = {});

/** Reads an X window dump (XWD) of 32 bits per pixel. */
juce::Image readWindowDump (const juce::MemoryBlock& dump);

/** Writes a PNG (whole, then renamed, so a parallel run never sees half a file). */
bool writePng (const juce::Image& image, const juce::File& target);
} // namespace velmora::test
