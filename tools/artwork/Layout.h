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
// Top bar: menu icon, program selector, save, previous and next.
inline const Area programBar{356, 20, 386, 32};
// The maker's logo that the window lays over the top right corner.
inline const Area logo{862, 15, 150, 50};
inline const Area volumeKnob{865, 78, 50, 50};
inline const Area helpAndSettingsIcons{920, 85, 90, 40};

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

// The invisible square in the bottom left corner that plays the special sample.
inline const Area hiddenButton{0, 480, 32, 32};
} // namespace main

namespace settings
{
inline const Area title{5, 5, 400, 30};
inline const Area closeIcon{978, 5, 40, 40};
inline const Area globalColumn{10, 80, 400, 270};
inline const Area soundGroup{430, 50, 510, 450};
inline const Area feedbackKnob{800, 100, 120, 120};
inline const Area deviceButton{10, 430, 140, 30};
} // namespace settings
} // namespace artwork::layout
