// A host opens the instrument's window: the built Velmora.vst3 loaded through the SDK's
// interfaces, its view embedded in an X window of the test's own, photographed.

#include "Vst3ViewHost.h"
#include "WindowScreenshot.h"
#include "XHostWindow.h"

#include "processor/Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <pluginterfaces/gui/iplugviewcontentscalesupport.h>

#include <juce_graphics/juce_graphics.h>

using Vst3TestHost::HostedInstrument;
using Vst3TestHost::OpenedModule;

namespace
{
// Where the volume knob's face lies on the design surface, and its colour.
const juce::Point<int> knobFace{865 + 13, 78 + 37};
const juce::Colour knobColour{0xFF888084};

juce::String windowIdText (const XHostWindow& window)
{
    return juce::String (window.getId());
}

bool showsKnobAt (const XHostWindow& window, float scale)
{
    const auto shot = velmora::test::captureWindow (windowIdText (window));
    return shot.isValid() && shot.getPixelAt (juce::roundToInt ((float) knobFace.x * scale),
                                              juce::roundToInt ((float) knobFace.y * scale)) == knobColour;
}

void keepScreenshot (const XHostWindow& window, const juce::String& name)
{
    (void) velmora::test::writePng (velmora::test::captureWindow (windowIdText (window)),
                                    juce::File (VELMORA_TEST_ARTEFACTS_DIR).getChildFile (name + ".png"));
}
} // namespace

// A host opens the instrument's window embedded in one of its own, at the design size and
// at twice that (a host on a high-density screen), then closes it again, the last time
// while the window has just asked for a retune.
TEST (PlugInLoad, HostShowsTheInstrumentsWindowAtOneAndTwoTimesItsSize)
{
    using namespace Steinberg;

    if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "needs an X display";

    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);

    XHostWindow hostWindow (1024, 512);
    ASSERT_TRUE (hostWindow.isValid());
    Vst3TestHost::PlugFrame frame;

    auto* view = instrument.controller->createView (Vst::ViewType::kEditor);
    ASSERT_NE (view, nullptr);
    EXPECT_EQ (view->isPlatformTypeSupported (kPlatformTypeX11EmbedWindowID), kResultTrue);

    ViewRect size{};
    ASSERT_EQ (view->getSize (&size), kResultOk);
    EXPECT_EQ (size.getWidth(), 1024);
    EXPECT_EQ (size.getHeight(), 512);

    ASSERT_EQ (view->setFrame (&frame), kResultOk);
    ASSERT_EQ (view->attached (reinterpret_cast<void*> (hostWindow.getId()), kPlatformTypeX11EmbedWindowID),
               kResultOk);
    EXPECT_TRUE (frame.hasRunLoopClients()) << "the window's messages run on the host's loop";
    EXPECT_TRUE (frame.pumpUntil ([&] { return showsKnobAt (hostWindow, 1.0f); }));
    keepScreenshot (hostWindow, "plugin-MAIN-1x");

    // Twice the size: the host says so, the view asks for a frame twice as large and
    // draws every control at twice its size.
    IPlugViewContentScaleSupport* scaleSupport = nullptr;
    ASSERT_EQ (
        view->queryInterface (IPlugViewContentScaleSupport_iid, reinterpret_cast<void**> (&scaleSupport)),
        kResultOk);
    ASSERT_NE (scaleSupport, nullptr);
    EXPECT_EQ (scaleSupport->setContentScaleFactor (2.0f), kResultTrue);
    frame.pumpUntil ([&] { return frame.resizeRequests > 0; }, 2000);
    ASSERT_EQ (view->getSize (&size), kResultOk);
    EXPECT_EQ (size.getWidth(), 2048);
    EXPECT_EQ (size.getHeight(), 1024);
    hostWindow.setSize (2048, 1024);
    (void) view->onSize (&size);
    EXPECT_TRUE (frame.pumpUntil ([&] { return showsKnobAt (hostWindow, 2.0f); }));
    keepScreenshot (hostWindow, "plugin-MAIN-2x");
    scaleSupport->release();

    ASSERT_EQ (view->removed(), kResultOk);
    (void) view->setFrame (nullptr);
    view->release();
    frame.pump (0);
}
