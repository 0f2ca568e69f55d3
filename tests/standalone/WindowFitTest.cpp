#include "OwnDisplay.h"
#include "RunningProgram.h"
#include "StandaloneTestSupport.h"
#include "WindowScreenshot.h"

#include "common/UniqueTemporaryFolder.h"

#include <csignal>
#include <cstdlib>

// The program started on screens of every size a player may have, each an X server of the
// test's own: the desktop's scale announced as the X resources' Xft.dpi (loaded with
// xrdb), with or without a work area published as a window manager does. The window
// opens whole on the screen's usable area, at the desktop's scale where it fits and
// smaller where it does not, with the design surface in its own proportions and drawn
// at the size it is shown (the main panel's knob face where the scale puts it).
// Screenshots of each are kept for a reviewer.
using namespace velmora::test;

namespace
{
constexpr int designWidth = 1024;
constexpr int designHeight = 512;

// The window the program draws around the surface, in logical pixels: the framework's
// title bar and its one-pixel border.
constexpr int titleBarHeight = 26;
constexpr int borderWidth = 1;

// The main panel's volume knob: a point of its face, clear of its pointer, in the
// face's colour.
const juce::Point<float> knobFace{878.0f, 115.0f};
const juce::Colour knobFaceColour{0xFF888084};

// Equal but for what resampling a picture at a scale of parts of a pixel may add.
bool nearly (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 2 && std::abs (a.getGreen() - b.getGreen()) <= 2 &&
           std::abs (a.getBlue() - b.getBlue()) <= 2;
}

struct Screen
{
    const char* name;
    const char* size;                  // Xvfb's screen
    int xftDpi;                        // 0: none in the X resources
    juce::Rectangle<int> workArea;     // empty: none published
    int desktopScale;                  // what the desktop asks for
    juce::Rectangle<int> expectedArea; // where the window must lie, in physical pixels
    bool fitsAtDesktopScale;           // whether the whole window fits without shrinking
};

void PrintTo (const Screen& screen, std::ostream* stream)
{
    *stream << screen.name;
}

const Screen screens[] = {
    // A high-density desktop with no window manager's hint: the scale is followed all
    // the same.
    {"XftDpiWithoutWorkArea", "2560x1440x24", 192, {}, 2, {0, 0, 2560, 1440}, true},
    // 1024 x 600 logical pixels at 2x: a small laptop at 200 %.
    {"SmallScreenAtTwice", "2048x1200x24", 192, {}, 2, {0, 0, 2048, 1200}, false},
    // 800 x 500 logical at 2x, less room than the window by far.
    {"TinyScreenAtTwice", "1600x1000x24", 192, {}, 2, {0, 0, 1600, 1000}, false},
    // The same small laptop with a top panel and a dock: the window stays clear of both.
    {"SmallScreenWithPanels", "2048x1200x24", 192, {0, 48, 2048, 1072}, 2, {0, 48, 2048, 1072}, false},
    // A netbook at 1x.
    {"NetbookAtOnce", "1024x600x24", 0, {}, 1, {0, 0, 1024, 600}, false},
};

class WindowFit : public ::testing::TestWithParam<Screen>
{
};
} // namespace

TEST_P (WindowFit, OpensWholeOnTheUsableAreaInItsProportions)
{
    const auto& screen = GetParam();
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("Xvfb"), "Xvfb (xvfb)");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xrdb"), "xrdb (x11-xserver-utils)");
    VELMORA_REQUIRE_TOOL (haveXdotool(), "xdotool");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xwd"), "xwd (x11-apps)");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xprop"), "xprop (x11-utils)");

    const OwnDisplay display (screen.size, true);
    ASSERT_TRUE (display.getName().isNotEmpty()) << "Xvfb did not start";

    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());

    if (!screen.workArea.isEmpty())
    {
        const auto& area = screen.workArea;
        ASSERT_EQ (runCommand ({"xprop", "-root", "-format", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                                juce::String (area.getX()) + "," + juce::String (area.getY()) + "," +
                                    juce::String (area.getWidth()) + "," + juce::String (area.getHeight())},
                               display.getName())
                       .exitCode,
                   0);
    }
    ASSERT_EQ (runCommand ({"xprop", "-root", "_NET_WORKAREA"}, display.getName()).output.contains ("="),
               !screen.workArea.isEmpty());

    if (screen.xftDpi > 0)
    {
        const auto resources = home.get().getChildFile ("Xresources");
        ASSERT_TRUE (resources.replaceWithText ("Xft.dpi: " + juce::String (screen.xftDpi) + "\n"));
        ASSERT_EQ (
            runCommand ({"xrdb", "-nocpp", "-load", resources.getFullPathName()}, display.getName()).exitCode,
            0);
    }

    const auto log = home.get().getChildFile ("program.log");
    (void) untouchedState (home.get().getChildFile (".config/Orvane/Velmora"));
    // No GNOME scale in the program's settings folder: gsettings, where installed, answers 0.
    ProgramProcess program (home.get(), log,
                            {("DISPLAY=" + display.getName()).toStdString(), "GSETTINGS_BACKEND=keyfile"});
    const auto showLog = [&]
    { return "program " + program.describe() + ", its output:\n" + log.loadFileAsString().toStdString(); };
    ASSERT_TRUE (program.started());

    const auto window = waitForWindow (program, screen.desktopScale, display.getName());
    ASSERT_TRUE (window.has_value()) << showLog();
    const juce::Rectangle<int> bounds{window->x, window->y, window->width, window->height};
    EXPECT_TRUE (screen.expectedArea.contains (bounds))
        << bounds.toString() << " on " << screen.expectedArea.toString();

    // The surface inside the frame, in physical pixels.
    const auto scale = screen.desktopScale;
    const auto surfaceWidth = window->width - 2 * borderWidth * scale;
    const auto surfaceHeight = window->height - (titleBarHeight + 2 * borderWidth) * scale;

    if (screen.fitsAtDesktopScale)
    {
        EXPECT_EQ (surfaceWidth, designWidth * scale) << bounds.toString();
        EXPECT_EQ (surfaceHeight, designHeight * scale) << bounds.toString();
    }
    else
    {
        // As large as the area allows in one of its dimensions, a pixel of the desktop's
        // scale at most lost to rounding.
        EXPECT_TRUE (window->width >= screen.expectedArea.getWidth() - 2 * scale ||
                     window->height >= screen.expectedArea.getHeight() - 2 * scale)
            << bounds.toString() << " in " << screen.expectedArea.toString();
        EXPECT_LT (surfaceWidth, designWidth * scale);
    }
    EXPECT_NEAR (surfaceWidth, surfaceHeight * designWidth / designHeight, 2 * scale)
        << surfaceWidth << " x " << surfaceHeight;

    // Drawn at the size it is shown: the knob's face where the fitted scale puts it.
    const auto surfaceScale = (float) surfaceWidth / (float) designWidth;
    const juce::Point<int> origin{borderWidth * scale, (titleBarHeight + borderWidth) * scale};
    const auto facePoint = origin + (knobFace * surfaceScale).roundToInt();
    juce::Image shot;
    EXPECT_TRUE (pumpMessagesUntil (
        [&]
        {
            shot = captureWindow (window->id, display.getName());
            return shot.isValid() && nearly (shot.getPixelAt (facePoint.x, facePoint.y), knobFaceColour);
        },
        60000))
        << showLog();
    if (shot.isValid())
        (void) writePng (shot,
                         juce::File (VELMORA_TEST_ARTEFACTS_DIR)
                             .getChildFile (juce::String ("standalone-fitted-") + screen.name + ".png"));

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit(), 0) << showLog();
}

INSTANTIATE_TEST_SUITE_P (Screens, WindowFit, ::testing::ValuesIn (screens),
                          [] (const ::testing::TestParamInfo<Screen>& info) { return info.param.name; });
