#pragma once

#include <juce_graphics/juce_graphics.h>

// The instrument's colours. The first five are the ones the window's UI description
// gives its controls, so that pictures and controls read as one surface; the rest are
// shades and accents of the same family.
namespace artwork::palette
{
inline const juce::Colour cream{0xFFE3E8C8u};         // lettering of labels and groups
inline const juce::Colour olive{0xFF383A32u};         // behind switches and combo boxes
inline const juce::Colour gold{0xFFD6CF92u};          // delay and reverb sliders
inline const juce::Colour mainPanel{0xFF000000u};     // "MAIN" panel colour
inline const juce::Colour settingsPanel{0xFF202020u}; // "SETTINGS" panel colour

inline const juce::Colour lacquer{0xFF0F0E0Cu};   // the black top, warm rather than blue
inline const juce::Colour recess{0xFF080807u};    // wells and slots cut into the top
inline const juce::Colour oliveDeep{0xFF23241Fu}; // tab bodies when off
inline const juce::Colour ivory{0xFFEDEBD8u};     // tone tabs when on
inline const juce::Colour amber{0xFFF3C25Au};     // lit lamps
inline const juce::Colour steel{0xFFA9ACA3u};     // strings and screw heads
inline const juce::Colour icon{0xFFF1F2E8u};      // icons: near white, a touch of the cream
} // namespace artwork::palette
