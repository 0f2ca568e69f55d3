/*
 * Hosts the plug-in's editor view in an X window the test owns and drives it from outside, as a
 * host and a user would. The constructor creates the view, embeds it by the window's id through
 * the frame, and checks it reports the 1024×512 design size. For any other scale, it asks for
 * content scaling, waits for the view to request a resize, and resizes the window; only then is
 * the view marked open. Design points are scaled for both screenshots and the xdotool pointer
 * commands, and every wait pumps the frame's messages.
 */
#include "HostedView.h"

#include "WindowScreenshot.h"

#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>

namespace
{
constexpr int designWidth = 1024;
constexpr int designHeight = 512;

// Fails when the process does not start, runs past 30 seconds or exits non-zero.
bool run (const juce::StringArray& arguments)
{
    juce::ChildProcess process;
    return process.start (arguments, juce::ChildProcess::wantStdErr) &&
           process.waitForProcessToFinish (30000) && process.getExitCode() == 0;
}
} // namespace

// Returns the first thing lacking, checked in this order; empty when everything is there.
juce::String missingForWindowTests()
{
    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        return "an X display";
    // Looked up, not run: "xdotool version" opens the display, and a refused connection
    // would read as a tool not installed.
    if (!velmora::test::isOnPath ("xdotool"))
        return "xdotool";
    if (!velmora::test::isOnPath ("xwd"))
        return "xwd (x11-apps)";
    return {};
}

HostedView::HostedView (Vst3TestHost::HostedInstrument& instrument, float viewScale)
    : window (designWidth, designHeight), scale (viewScale)
{
    using namespace Steinberg;

    if (!window.isValid())
        return;

    view = instrument.controller->createView (Vst::ViewType::kEditor);

    // Any failure here returns with open still false; a view already created is released later by
    // close.
    if (view == nullptr || view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID) != kResultTrue ||
        view->setFrame (&frame) != kResultOk ||
        view->attached (reinterpret_cast<void*> (window.getId()), kPlatformTypeX11EmbedWindowID) != kResultOk)
        return;

    ViewRect size{};
    if (view->getSize (&size) != kResultOk || size.getWidth() != designWidth ||
        size.getHeight() != designHeight)
        return;

    // At scale 1 the design size already checked is the final one.
    if (scale != 1.0f)
    {
        // A host on a high-density screen says so; the view asks for a frame that much
        // larger, which the host gives it.
        IPlugViewContentScaleSupport* scaleSupport = nullptr;
        if (view->queryInterface (IPlugViewContentScaleSupport_iid,
                                  reinterpret_cast<void**> (&scaleSupport)) != kResultOk ||
            scaleSupport == nullptr)
            return;

        // The interface came with a reference from queryInterface, released here once used.
        const auto accepted = scaleSupport->setContentScaleFactor (scale) == kResultTrue;
        scaleSupport->release();

        if (!accepted)
            return;

        (void) frame.pumpUntil ([&] { return frame.resizeRequests > 0; }, 2000);

        // At scale 2 the view must now report 2048×1024.
        if (view->getSize (&size) != kResultOk || size.getWidth() != juce::roundToInt (designWidth * scale) ||
            size.getHeight() != juce::roundToInt (designHeight * scale))
            return;

        window.setSize (size.getWidth(), size.getHeight());
        (void) view->onSize (&size);
    }

    open = true;
}

HostedView::~HostedView()
{
    // Runs while frame and window still exist, since members are destroyed only after this body.
    close();
}

void HostedView::close()
{
    // A second call, or one after a failed construction with no view, does nothing.
    if (view == nullptr)
        return;

    (void) view->removed();
    (void) view->setFrame (nullptr);
    view->release();
    view = nullptr;
    open = false;
    // One pump lets the messages posted during the view's removal run.
    frame.pump (0);
}

juce::Image HostedView::screenshot() const
{
    return velmora::test::captureWindow (juce::String (window.getId()));
}

juce::Point<int> HostedView::onScreen (juce::Point<int> designPoint) const
{
    // A design point (890, 103) at scale 2 becomes (1780, 206) in window pixels.
    return {juce::roundToInt ((float) designPoint.x * scale),
            juce::roundToInt ((float) designPoint.y * scale)};
}

juce::Colour HostedView::colourAt (const juce::Image& shot, juce::Point<int> designPoint) const
{
    const auto p = onScreen (designPoint);
    return shot.isValid() ? shot.getPixelAt (p.x, p.y) : juce::Colour();
}

bool HostedView::waitUntil (const std::function<bool (const juce::Image&)>& shows, int timeoutMs)
{
    return frame.pumpUntil (
        [&]
        {
            const auto shot = screenshot();
            // A screenshot is taken on every poll; an unreadable one counts as not yet shown.
            return shot.isValid() && shows (shot);
        },
        timeoutMs);
}

bool HostedView::pumpUntil (const std::function<bool()>& condition, int timeoutMs)
{
    return frame.pumpUntil (condition, timeoutMs);
}

bool HostedView::click (juce::Point<int> designPoint, int clicks)
{
    const auto p = onScreen (designPoint);
    // With clicks = 2 xdotool repeats the click, giving a double click.
    return run ({"xdotool", "mousemove", "--window", juce::String (window.getId()), juce::String (p.x),
                 juce::String (p.y), "click", "--repeat", juce::String (clicks), "1"});
}

bool HostedView::press (juce::Point<int> designPoint)
{
    // The pointer moves first so the button goes down at that point; a failed move skips the
    // press.
    return moveTo (designPoint) && run ({"xdotool", "mousedown", "1"});
}

bool HostedView::moveTo (juce::Point<int> designPoint)
{
    const auto p = onScreen (designPoint);
    return run ({"xdotool", "mousemove", "--window", juce::String (window.getId()), juce::String (p.x),
                 juce::String (p.y)});
}

bool HostedView::release()
{
    // No window is named: the button is released wherever the pointer now is.
    return run ({"xdotool", "mouseup", "1"});
}

void HostedView::keepScreenshot (const juce::String& name) const
{
    keep (screenshot(), name);
}

void HostedView::keep (const juce::Image& shot, const juce::String& name)
{
    (void) velmora::test::writePng (shot,
                                    juce::File (VELMORA_TEST_ARTEFACTS_DIR).getChildFile (name + ".png"));
}
