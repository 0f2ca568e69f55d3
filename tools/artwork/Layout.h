#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the window's UI description puts its controls on the two pages that carry a
// background picture. The pictures keep these areas calm (no texture strong enough to
// fight a control, no lettering) and never paint a title or label that the description
// draws itself: group titles and the labels above sliders, knobs and switches come
// from the description, the tab names, the damper's legend and the section legends
// without a label of their own come from here.
namespace artwork::layout
{
using Area = juce::Rectangle<int>;

inline constexpr int width = 1024;
inline constexpr int height = 512;

namespace main
{
// The top bar (menu, program selector, save, previous, next; x 356 to 742), the maker's
// logo in the top right corner and the volume knob with the help and settings icons
// below it sit on the plain name board: nothing is painted there.

// The two framed groups; the frame and the title are the description's.
inline const Area wahGroup{20, 140, 490, 100};
inline const Area ampGroup{520, 140, 490, 100};

// Six tabs of 72 x 164 side by side: four tone tabs, then the two pickup tabs.
inline const Area toneTabs{52, 294, 4 * 72, 164};
inline const Area pickupTabs{340, 294, 2 * 72, 164};
inline constexpr int tabWidth = 72;
inline constexpr int tabHeight = 164;

// The damper fader: the thumb picture moves over this area, which has no background
// picture of its own, so its slot is painted into the page.
inline const Area damper{544, 264, 30, 222};
inline constexpr int damperThumbHeight = 66;

// Phaser, delay and reverb: switch, knobs and sliders with labels above them.
inline const Area effects{610, 290, 400, 210};
} // namespace main

namespace settings
{
// The page title and the close icon sit in the header band, the global settings on the
// left; this framed group holds the sound parameters.
inline const Area soundGroup{430, 50, 510, 450};
} // namespace settings
} // namespace artwork::layout
