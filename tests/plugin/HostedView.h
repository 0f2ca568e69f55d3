#pragma once

#include "Vst3ViewHost.h"
#include "XHostWindow.h"

#include "processor/Vst3HostedInstrument.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

/** The instrument's window as a host shows it: the plug-in's view attached to an X window
    of the test's own, at the design size or at twice it, seen through screenshots of that
    window and driven by clicks that xdotool sends the X server, as a user's would arrive.

    Points are given on the design surface (the UI description's positions); the view
    scales them itself. The plug-in's messages run only while the test pumps the frame,
    so a click shows its effect during the next wait. Message thread of the test. */
class HostedView
{
public:
    HostedView (Vst3TestHost::HostedInstrument& instrument, float scale);
    ~HostedView();

    /** Whether the view was created, attached and has the size the scale asks for. */
    bool isOpen() const noexcept { return open; }

    /** The window as the X server holds it now; invalid when it cannot be read. */
    juce::Image screenshot() const;

    /** The colour at a point of the design surface in that screenshot. */
    juce::Colour colourAt (const juce::Image& screenshot, juce::Point<int> designPoint) const;

    /** Runs the plug-in's messages until `shows` holds for a screenshot, or `timeoutMs` of
        real time has passed (the deadline only bounds a wait for the plug-in's own work). */
    bool waitUntil (const std::function<bool (const juce::Image&)>& shows, int timeoutMs = 20000);

    /** Runs the plug-in's messages until `condition` holds, as waitUntil without pictures. */
    bool pumpUntil (const std::function<bool()>& condition, int timeoutMs = 20000);

    /** A press and release of the left button at that point. */
    bool click (juce::Point<int> designPoint, int clicks = 1);

    /** The pointer moved to that point, the left button pressed there and held. */
    bool press (juce::Point<int> designPoint);

    /** The pointer moved to that point, with whatever button is held. */
    bool moveTo (juce::Point<int> designPoint);

    /** The left button released where the pointer is. */
    bool release();

    /** Keeps a screenshot among the suite's artefacts as <name>.png. */
    void keepScreenshot (const juce::String& name) const;

    /** Keeps a screenshot taken earlier the same way. */
    static void keep (const juce::Image& screenshot, const juce::String& name);

    /** Removes the view from the window and releases it, as a host closing the window. */
    void close();

    float getScale() const noexcept { return scale; }

private:
    juce::Point<int> onScreen (juce::Point<int> designPoint) const;

    Vst3TestHost::PlugFrame frame;
    XHostWindow window;
    Steinberg::IPlugView* view = nullptr;
    float scale;
    bool open = false;
};

/** What a test of the hosted window lacks here (an X display, xdotool), for its skip
    message; empty when it can run. */
juce::String missingForWindowTests();
