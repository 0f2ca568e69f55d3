#include "OwnDisplay.h"
#include "RunningProgram.h"
#include "StandaloneTestSupport.h"
#include "WindowScreenshot.h"

#include "common/HostileInput.h"
#include "common/UniqueTemporaryFolder.h"

#include "EmbeddedResources.h"

#include <cmath>
#include <csignal>
#include <functional>

// Runs the built program under the test run's X display, with HOME in a folder of its
// own, and drives it from outside with xdotool as a user would: the instrument's window
// appears on its main panel, a knob is dragged, the settings page changes the MIDI
// channel, a program is saved under a new name, the window is moved and closed; a second
// run must come back with the same position, knob, channel and program, and quit cleanly
// on SIGTERM. Screenshots of the panels are kept for a reviewer.
using namespace velmora::test;

namespace
{
// Where the first run leaves its window: clear of the corner where other GUI tests of a
// parallel run open theirs, so that the clicks below land on this program only, and
// whole on a display of 1920 x 1080 or more (the program moves a window that sticks out
// back in).
constexpr int movedX = 880;
constexpr int movedY = 520;

bool click (const WindowGeometry& window, int x, int y)
{
    return runCommand ({"xdotool", "mousemove", "--window", window.id, juce::String (x), juce::String (y),
                        "click", "1"})
               .exitCode == 0;
}

// The design surface's place in the window: below the title bar the program draws itself.
juce::Point<int> surfaceOrigin (const WindowGeometry& window)
{
    const auto border = (window.width - 1024 * window.scale) / 2;
    return {border, window.height - 512 * window.scale - border};
}

// A click at a point of the design surface.
bool clickSurface (const WindowGeometry& window, juce::Point<int> at)
{
    const auto p = surfaceOrigin (window) + at * window.scale;
    return runCommand (
               {"xdotool", "mousemove", "--window", window.id, juce::String (p.x), juce::String (p.y)})
                   .exitCode == 0 &&
           runCommand ({"xdotool", "click", "1"}).exitCode == 0;
}

bool xdotool (const juce::StringArray& arguments)
{
    auto command = arguments;
    command.insert (0, "xdotool");
    return runCommand (command).exitCode == 0;
}

bool moveMouse (const WindowGeometry& window, juce::Point<int> at)
{
    const auto p = surfaceOrigin (window) + at * window.scale;
    return xdotool ({"mousemove", "--window", window.id, juce::String (p.x), juce::String (p.y)});
}

bool typeIntoWindow (const WindowGeometry& window, const juce::String& text)
{
    return runCommand ({"xdotool", "windowfocus", "--sync", window.id, "key", "--clearmodifiers", "ctrl+a",
                        "type", "--delay", "20", text})
               .exitCode == 0;
}

juce::Image surfaceShot (const WindowGeometry& window);
juce::Image settledSurface (const WindowGeometry& window);
bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0);
void keepScreenshot (const juce::Image& image, const juce::String& name);

// Clicks a point of the surface and waits until the window has answered: until the area
// looks different from `reference` (or, with `untilAlike`, like it again), then until the
// surface has settled. A slow program (a sanitizer build) may show the same picture for a
// while after the click. With several `attempts` the click goes again when no answer has
// come after its share of the minute: a run beside many sanitizer builds is no place to
// judge whether a click can be lost (WaitingWindowInputTest is). Not for a point where a
// second click would do harm should the first one's answer merely be late: the file menu
// opens over its own icon, and a page's close icon lies over the logo of the main panel,
// which a second click would open.
juce::Image clickAndWait (const WindowGeometry& window, juce::Point<int> at,
                          const std::function<bool (const juce::Image&)>& hasAnswered, int attempts = 1)
{
    juce::Image shot;
    for (int attempt = 0; attempt < attempts; ++attempt)
    {
        if (!clickSurface (window, at))
            return {};

        if (pumpMessagesUntil (
                [&]
                {
                    shot = surfaceShot (window);
                    return shot.isValid() && hasAnswered (shot);
                },
                60000 / attempts))
            return settledSurface (window);
    }

    // What the window showed instead, for whoever reads the failure.
    keepScreenshot (shot, "unanswered-click-at-" + juce::String (at.x) + "-" + juce::String (at.y) + "-" +
                              juce::String (window.scale) + "x");
    return {};
}

juce::Image clickAndWait (const WindowGeometry& window, juce::Point<int> at, const juce::Image& reference,
                          juce::Rectangle<int> area, bool untilAlike = false, int attempts = 1)
{
    return clickAndWait (
        window, at,
        [&] (const juce::Image& shot)
        { return sameArea (shot, reference, area * window.scale, untilAlike ? 2 : 0) == untilAlike; },
        attempts);
}

// Opens a prompt with a click, types a text into its field and enters it. The field takes
// the keyboard focus a moment after the prompt has faded in, later still on a loaded
// machine, and keys sent before that are lost: the text goes again until the field shows
// a change, and once more then, since the focus may have come in the middle of it (the
// field's text is selected first, so typing it again replaces it).
bool typeIntoPrompt (const WindowGeometry& window, juce::Point<int> opener, juce::Rectangle<int> field,
                     const juce::String& text)
{
    const auto before = clickAndWait (window, opener, settledSurface (window), field, false, 2);
    if (!before.isValid())
        return false;

    const bool focused = pumpMessagesUntil (
        [&]
        {
            if (!typeIntoWindow (window, text))
                return false;
            const auto shot = surfaceShot (window);
            return shot.isValid() && !sameArea (shot, before, field * window.scale);
        },
        60000);

    return focused && typeIntoWindow (window, text) &&
           runCommand ({"xdotool", "key", "--clearmodifiers", "Return"}).exitCode == 0;
}

// Moves the window until it reports the position: the program may still place its window
// itself after the first move arrives.
bool moveWindow (const WindowGeometry& window, int x, int y)
{
    int attempts = 0;
    return pumpMessagesUntil (
        [&]
        {
            if (attempts++ % 20 == 0)
                (void) runCommand ({"xdotool", "windowmove", window.id, juce::String (x), juce::String (y)});
            const auto moved = getGeometry (window.id);
            return moved && moved->x == x && moved->y == y;
        },
        60000);
}

// The design surface as the window shows it now.
juce::Image surfaceShot (const WindowGeometry& window)
{
    const auto shot = captureWindow (window.id, window.display);
    if (!shot.isValid())
        return {};
    const auto origin = surfaceOrigin (window);
    return shot.getClippedImage ({origin.x, origin.y, 1024 * window.scale, 512 * window.scale}).createCopy();
}

// Equal pixels, or nearly: `tolerance` per channel allows for shadows blended anew.
bool sameArea (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance)
{
    if (!a.isValid() || !b.isValid())
        return false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            if (std::abs (p.getRed() - q.getRed()) > tolerance ||
                std::abs (p.getGreen() - q.getGreen()) > tolerance ||
                std::abs (p.getBlue() - q.getBlue()) > tolerance)
                return false;
        }
    return true;
}

// Waits until the surface stops changing (fades and animations over) and returns it.
juce::Image settledSurface (const WindowGeometry& window)
{
    juce::Image last = surfaceShot (window);
    juce::Image settled;
    pumpMessagesUntil (
        [&]
        {
            auto next = surfaceShot (window);
            if (sameArea (next, last, {0, 0, 1024 * window.scale, 512 * window.scale}))
            {
                settled = next;
                return true;
            }
            last = next;
            return false;
        },
        20000);
    return settled;
}

// A press, a move with the button held, and a release, as a hand turns a knob. Each step
// waits until the window has answered the one before (the value bubble appears on the
// press, the control moves with the drag): a program handed all of them at once may see
// the release before the move.
bool dragSurface (const WindowGeometry& window, juce::Rectangle<int> control, int distance)
{
    const auto before = surfaceShot (window);
    const auto above = control.withY (control.getY() - 30).withHeight (30).expanded (10, 0);

    if (!moveMouse (window, control.getCentre()) || !xdotool ({"mousedown", "1"}))
        return false;
    const auto pressed = pumpMessagesUntil ([&] { return !sameArea (surfaceShot (window), before, above); });

    const auto bubbleShown = surfaceShot (window);
    for (int step = 1; step <= 4; ++step)
    {
        (void) moveMouse (window, control.getCentre().translated (0, distance * step / 4));
        (void) pumpMessagesUntil ([&] { return !sameArea (surfaceShot (window), bubbleShown, control); },
                                  2000);
    }

    return xdotool ({"mouseup", "1"}) && pressed;
}

void keepScreenshot (const juce::Image& image, const juce::String& name)
{
    (void) writePng (image, juce::File (VELMORA_TEST_ARTEFACTS_DIR).getChildFile (name + ".png"));
}

// Where the controls the test uses lie on the design surface (the UI description's
// positions), and the knob face's colour there.
const juce::Rectangle<int> volumeKnob{865, 78, 50, 50};
// The knob's face without its rim, which the value bubble's pointer overlaps.
const juce::Rectangle<int> knobFaceArea = volumeKnob.reduced (10);

// The main panel shows: a point of the volume knob's face, clear of its pointer whatever
// the volume, in the face's colour.
bool showsMainPanel (const juce::Image& shot, int scale)
{
    const juce::Point<int> knobFace{volumeKnob.getCentreX() - 12, volumeKnob.getCentreY() + 12};
    return shot.isValid() &&
           shot.getPixelAt (knobFace.x * scale, knobFace.y * scale) == juce::Colour (0xFF888084);
}
const juce::Rectangle<int> programSelector{392, 20, 240, 32};
const juce::Point<int> gearIcon{990, 105};
const juce::Point<int> helpIcon{940, 105};
const juce::Point<int> closeIcon{998, 25};
const juce::Point<int> writeIcon{654, 36};
// The save prompt's field: 480 x 36, centred at 46 % and 16 % of the surface.
const juce::Rectangle<int> savePromptField{231, 64, 480, 36};
const juce::Point<int> midiChannelBox{110, 185};
const juce::Point<int> emptySpot{200, 100};
// The file menu lies over its icon; its rows, 30 pixels high, open below it: "User's
// Manual" is the fifth, after the three program commands and a separator.
const juce::Point<int> fileMenuIcon{373, 39};
const juce::Point<int> usersManualRow{420, 22 + 30 + 4 * 30 + 15};
// With channel 1 chosen, the list opens below the box scrolled to its top; rows are 26
// pixels high: "Channel 10" is the tenth.
const juce::Point<int> channel10Row{110, 200 + 9 * 26 + 13};

juce::StringArray differingParameters (const DecodedState& a, const DecodedState& b)
{
    juce::StringArray names;
    for (const auto& [id, value] : a.parameters)
        if (b.parameters.count (id) == 0 || std::abs (b.parameters.at (id) - value) > 1.0e-6)
            names.add (id);
    return names;
}
} // namespace

TEST (Program, KeepsWindowKnobChannelAndProgramAcrossRuns)
{
    VELMORA_REQUIRE_DISPLAY();
    VELMORA_REQUIRE_TOOL (haveXdotool(), "xdotool");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xwd"), "xwd (x11-apps)");

    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());
    const auto log = home.getChildFile ("program.log");
    const auto settingsFile = home.getChildFile (".config/Velmora/Velmora.settings");
    const auto instrumentFolder = home.getChildFile (".config/Orvane/Velmora");
    const auto globalsFile = instrumentFolder.getChildFile ("Velmora.globals");
    const auto bankFile = instrumentFolder.getChildFile ("Velmora.programs");
    const juce::String programName ("E2E Clav");
    std::unique_ptr<ProgramProcess> program;
    const auto showLog = [&]
    {
        return "program " + (program != nullptr ? program->describe() : std::string ("not started")) +
               ", its output:\n" + log.loadFileAsString().toStdString();
    };

    int iconSize = 0;
    const bool hasIcons = EmbeddedResources::getNamedResource ("gears_w128_png", iconSize) != nullptr;

    // The bank and the tuning cache in place, and MIDI channel 1 chosen, so that the
    // channel list opens at its top.
    const auto untouched = untouchedState (instrumentFolder);
    ASSERT_TRUE (globalsFile.replaceWithText (
        R"(<?xml version="1.0" encoding="UTF-8"?><PROPERTIES><VALUE name="MidiChannel" val="1"/></PROPERTIES>)"));

    // First run: no settings file yet.
    DecodedState firstState;
    juce::Image firstMain;
    {
        program = std::make_unique<ProgramProcess> (home.get(), log);
        ASSERT_TRUE (program->started());
        const auto window = waitForWindow (*program);
        ASSERT_TRUE (window.has_value()) << showLog();
        ASSERT_GE (window->width, 1024);
        ASSERT_GE (window->height, 512);
        ASSERT_TRUE (moveWindow (*window, movedX, movedY)) << showLog();
        (void) runCommand ({"xdotool", "windowraise", window->id});

        // The main panel, with the volume knob's face where the description puts it. A
        // slow program (a sanitizer build) may show its window before it has painted it.
        const auto showsMain = [&] (const juce::Image& shot) { return showsMainPanel (shot, window->scale); };
        EXPECT_TRUE (pumpMessagesUntil ([&] { return showsMain (surfaceShot (*window)); }, 60000));
        const auto main = settledSurface (*window);
        ASSERT_TRUE (main.isValid());
        keepScreenshot (main, "standalone-MAIN-1x");

        // Turn the volume knob down.
        ASSERT_TRUE (dragSurface (*window, volumeKnob, 60)) << "the press showed no value bubble";
        const auto turned = settledSurface (*window);
        ASSERT_TRUE (turned.isValid());

        // The icons of the settings page, the manual and the save command are pictures;
        // a build without them has no such buttons to click.
        if (hasIcons)
        {
            // The gear shows the settings page; choose MIDI channel 10 there. The list
            // opens over the boxes below and closes once a row is chosen; its third row is
            // watched, well away from the pointer, which lights whatever lies under it.
            const auto settingsPage = clickAndWait (*window, gearIcon, turned, knobFaceArea, false, 4);
            ASSERT_TRUE (settingsPage.isValid()) << "the gear must leave the main panel";
            keepScreenshot (settingsPage, "standalone-SETTINGS-1x");
            const juce::Rectangle<int> channel3Area{channel10Row.x - 40, 200 + 2 * 26 + 5, 80, 16};
            ASSERT_TRUE (
                clickAndWait (*window, midiChannelBox, settingsPage, channel3Area, false, 2).isValid());
            ASSERT_TRUE (clickAndWait (*window, channel10Row, settingsPage, channel3Area, true, 2).isValid());
            ASSERT_TRUE (clickAndWait (*window, closeIcon, showsMain).isValid());

            // The manual's icon, and back.
            ASSERT_TRUE (clickAndWait (*window, helpIcon, turned, knobFaceArea, false, 4).isValid())
                << "the manual must cover the main panel";
            ASSERT_TRUE (clickAndWait (*window, closeIcon, showsMain).isValid());

            // Save the sound as a new program.
            ASSERT_TRUE (typeIntoPrompt (*window, writeIcon, savePromptField, programName));
            EXPECT_TRUE (
                pumpMessagesUntil ([&] { return bankFile.loadFileAsString().contains (programName); }))
                << showLog();
        }

        // A click on an empty part of the panel sends the last value bubble away; the
        // prompt's overlay has gone once the knob's face shows again.
        ASSERT_TRUE (clickSurface (*window, emptySpot));
        EXPECT_TRUE (pumpMessagesUntil ([&] { return showsMain (surfaceShot (*window)); }, 60000));
        firstMain = settledSurface (*window);
        keepScreenshot (firstMain, "standalone-MAIN-saved-1x");

        // The file menu opens the manual.
        const juce::Rectangle<int> manualRowArea{usersManualRow.x - 40, usersManualRow.y - 8, 80, 16};
        ASSERT_TRUE (clickAndWait (*window, fileMenuIcon, firstMain, manualRowArea).isValid());
        const auto manual = clickAndWait (*window, usersManualRow, firstMain, volumeKnob, false, 2);
        ASSERT_TRUE (manual.isValid()) << "the manual must cover the main panel";
        keepScreenshot (manual, "standalone-HELP-1x");

        // The close button is the rightmost one in the title bar.
        ASSERT_TRUE (click (*window, window->width - 20, 12));
        ASSERT_EQ (program->waitForExit(), 0) << showLog();
    }

    ASSERT_TRUE (settingsFile.existsAsFile()) << showLog();
    auto values = readSettingsFile (settingsFile);
    for (const auto* key : {"filterState", "windowX", "windowY", "shouldMuteInput"})
        EXPECT_EQ (values.count (key), 1u) << key;
    EXPECT_EQ (values["windowX"], juce::String (movedX));
    EXPECT_EQ (values["windowY"], juce::String (movedY));
    EXPECT_EQ (values["shouldMuteInput"], "1");
    EXPECT_EQ (readSettingsFile (globalsFile)["MidiChannel"], hasIcons ? "10" : "1");

    firstState = decodeStoredState (values["filterState"]);
    ASSERT_EQ (firstState.parameters.size(), 32u);
    EXPECT_EQ (differingParameters (firstState, untouched), juce::StringArray ("sld_Volume"));
    EXPECT_LT (firstState.parameters["sld_Volume"], untouched.parameters.at ("sld_Volume"));
    if (hasIcons)
    {
        EXPECT_GT (firstState.programIndex, 0) << "the saved program is the current one";
    }

    // Second run: the window comes back where it was left, showing the same knob and the
    // saved program in the selector; a SIGTERM quits like the close button.
    {
        program = std::make_unique<ProgramProcess> (home.get(), log);
        ASSERT_TRUE (program->started());
        const auto window = waitForWindow (*program);
        ASSERT_TRUE (window.has_value()) << showLog();
        EXPECT_EQ (window->x, movedX);
        EXPECT_EQ (window->y, movedY);

        // Once the program has painted its window (and its splash screen has gone).
        juce::Image main;
        const auto restored = pumpMessagesUntil (
            [&]
            {
                main = surfaceShot (*window);
                return sameArea (main, firstMain, volumeKnob, 2) &&
                       sameArea (main, firstMain, programSelector, 2);
            },
            60000);
        keepScreenshot (main, "standalone-MAIN-restarted-1x");
        EXPECT_TRUE (restored) << "the knob and the selector must come back as they were left";

        program->sendSignal (SIGTERM);
        ASSERT_EQ (program->waitForExit(), 0) << showLog();
    }

    values = readSettingsFile (settingsFile);
    EXPECT_EQ (values["windowX"], juce::String (movedX));
    EXPECT_EQ (values["windowY"], juce::String (movedY));
    EXPECT_EQ (readSettingsFile (globalsFile)["MidiChannel"], hasIcons ? "10" : "1");

    const auto secondState = decodeStoredState (values["filterState"]);
    EXPECT_EQ (secondState.programIndex, firstState.programIndex);
    EXPECT_TRUE (differingParameters (secondState, firstState).isEmpty())
        << "changed across the restart: "
        << differingParameters (secondState, firstState).joinIntoString (", ");
}

// The desktop asks for twice the size, as a high-density screen's desktop does: the
// window opens at 2048 x 1024 and shows its pages drawn at that size. The desktop's
// scale reaches the framework through GNOME's setting, given here in the program's own
// settings folder (the framework, patched, waits up to 2 s for gsettings to answer, so a
// loaded machine still gets the setting); the framework reads it only where a window
// manager has published the screen's work area, which a bare test X server has not, so
// the test publishes the whole screen as one when nothing has.
TEST (Program, ShowsItsPagesAtTwiceTheSizeOnADoubleScaleDesktop)
{
    VELMORA_REQUIRE_DISPLAY();
    VELMORA_REQUIRE_TOOL (haveXdotool(), "xdotool");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xwd"), "xwd (x11-apps)");
    VELMORA_REQUIRE_TOOL (runCommand ({"gsettings", "help"}).exitCode == 0, "gsettings (libglib2.0-bin)");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xprop"), "xprop (x11-utils)");

    const auto display = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    VELMORA_REQUIRE_TOOL (display.getWidth() >= 2048 + 32 && display.getHeight() >= 1024 + 64,
                          "a display that holds the window at twice its size, not " << display.toString());

    // The display is shared with the window tests that follow and keeps its root window's
    // properties between them, so a work area published here is taken away again.
    struct WorkAreaWithdrawal
    {
        bool published = false;
        ~WorkAreaWithdrawal()
        {
            if (published)
                (void) runCommand ({"xprop", "-root", "-remove", "_NET_WORKAREA"});
        }
    } withdrawal;
    if (!runCommand ({"xprop", "-root", "_NET_WORKAREA"}).output.contains ("="))
    {
        ASSERT_EQ (runCommand ({"xprop", "-root", "-format", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                                "0,0," + juce::String (display.getWidth()) + "," +
                                    juce::String (display.getHeight())})
                       .exitCode,
                   0);
        withdrawal.published = true;
    }

    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());
    const auto log = home.getChildFile ("program.log");
    (void) untouchedState (home.getChildFile (".config/Orvane/Velmora"));
    const auto desktopSettings = home.getChildFile (".config/glib-2.0/settings/keyfile");
    ASSERT_TRUE (desktopSettings.create().wasOk());
    ASSERT_TRUE (
        desktopSettings.replaceWithText ("[org/gnome/desktop/interface]\nscaling-factor=uint32 2\n"));

    ProgramProcess program (home.get(), log, {"GSETTINGS_BACKEND=keyfile"});
    const auto showLog = [&]
    { return "program " + program.describe() + ", its output:\n" + log.loadFileAsString().toStdString(); };
    ASSERT_TRUE (program.started());

    const auto window = waitForWindow (program, 2);
    ASSERT_TRUE (window.has_value()) << showLog();
    ASSERT_GE (window->width, 2048) << showLog();
    ASSERT_GE (window->height, 1024) << showLog();
    (void) runCommand ({"xdotool", "windowraise", window->id});

    // The knob's face in its colour where twice its design position puts it: the surface
    // is drawn at the window's size, not a picture of the small one stretched.
    const auto showsMain = [&] (const juce::Image& shot) { return showsMainPanel (shot, window->scale); };
    EXPECT_TRUE (pumpMessagesUntil ([&] { return showsMain (surfaceShot (*window)); }, 60000)) << showLog();
    const auto main = settledSurface (*window);
    ASSERT_TRUE (main.isValid());
    keepScreenshot (main, "standalone-MAIN-2x");

    int iconSize = 0;
    if (EmbeddedResources::getNamedResource ("gears_w128_png", iconSize) != nullptr)
    {
        for (const auto& [icon, name] :
             {std::pair<juce::Point<int>, const char*> (gearIcon, "SETTINGS"), {helpIcon, "HELP"}})
        {
            const auto page = clickAndWait (*window, icon, main, volumeKnob, false, 4);
            ASSERT_TRUE (page.isValid()) << name << " must cover the main panel";
            keepScreenshot (page, juce::String ("standalone-") + name + "-2x");
            ASSERT_TRUE (clickAndWait (*window, closeIcon, showsMain).isValid())
                << "the close icon must bring the main panel back";
        }
    }

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit(), 0) << showLog();
}

// The desktop asks for twice the size the way KDE, Xfce and most desktops other than GNOME
// do: "Xft.dpi: 192" in the X resources, loaded with xrdb. The resources belong to the
// whole display, so the test has one of its own (kept as it is when its last client
// leaves), with a screen's work area published as a window manager does, and no GNOME
// scale in the program's settings folder (gsettings, where installed, answers 0): the
// window opens at 2048 x 1024 and shows its main panel drawn at that size.
TEST (Program, OpensAtTwiceTheSizeWhenTheXResourcesAnnounceIt)
{
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("Xvfb"), "Xvfb (xvfb)");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xrdb"), "xrdb (x11-xserver-utils)");
    VELMORA_REQUIRE_TOOL (haveXdotool(), "xdotool");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xwd"), "xwd (x11-apps)");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xprop"), "xprop (x11-utils)");

    const OwnDisplay display ("2560x1440x24", true);
    ASSERT_TRUE (display.getName().isNotEmpty()) << "Xvfb did not start";
    ASSERT_EQ (runCommand ({"xprop", "-root", "-format", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA",
                            "0,0,2560,1440"},
                           display.getName())
                   .exitCode,
               0);

    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());
    const auto resources = home.getChildFile ("Xresources");
    ASSERT_TRUE (resources.replaceWithText ("Xft.dpi: 192\n"));
    ASSERT_EQ (
        runCommand ({"xrdb", "-nocpp", "-load", resources.getFullPathName()}, display.getName()).exitCode, 0);
    ASSERT_TRUE (runCommand ({"xrdb", "-query"}, display.getName()).output.contains ("Xft.dpi:\t192"));

    const auto log = home.getChildFile ("program.log");
    (void) untouchedState (home.getChildFile (".config/Orvane/Velmora"));
    ProgramProcess program (home.get(), log,
                            {("DISPLAY=" + display.getName()).toStdString(), "GSETTINGS_BACKEND=keyfile"});
    const auto showLog = [&]
    { return "program " + program.describe() + ", its output:\n" + log.loadFileAsString().toStdString(); };
    ASSERT_TRUE (program.started());

    const auto window = waitForWindow (program, 2, display.getName());
    ASSERT_TRUE (window.has_value()) << showLog();
    EXPECT_GE (window->width, 2048) << showLog();
    EXPECT_GE (window->height, 1024) << showLog();

    const auto showsMain = [&] (const juce::Image& shot) { return showsMainPanel (shot, window->scale); };
    EXPECT_TRUE (pumpMessagesUntil ([&] { return showsMain (surfaceShot (*window)); }, 60000)) << showLog();
    const auto main = settledSurface (*window);
    ASSERT_TRUE (main.isValid());
    keepScreenshot (main, "standalone-MAIN-2x-xft-dpi");

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit(), 0) << showLog();
}

// A settings file nested 200,000 deep that still holds a window position far off every
// display and a hostile state block, beside a ".globals" whose entity refers to itself:
// the program starts, shows its window on the display, keeps both files aside and quits
// cleanly.
TEST (Program, StartsDespiteDamagedSettingsFilesAndKeepsThem)
{
    VELMORA_REQUIRE_DISPLAY();
    VELMORA_REQUIRE_TOOL (haveXdotool(), "xdotool");
    VELMORA_REQUIRE_TOOL (velmora::test::isOnPath ("xwd"), "xwd (x11-apps)");

    const UniqueTemporaryFolder home;
    ASSERT_NE (home.get(), juce::File());
    const auto log = home.getChildFile ("program.log");
    const auto instrumentFolder = home.getChildFile (".config/Orvane/Velmora");
    const auto settingsFile = home.getChildFile (".config/Velmora/Velmora.settings");
    const auto globalsFile = instrumentFolder.getChildFile ("Velmora.globals");

    // The bank and the tuning cache in place first, so the program starts at once.
    (void) untouchedState (instrumentFolder);

    const auto hostileBlock = HostileInput::stateBlocks (0).front().bytes;
    const auto settingsBytes =
        "<PROPERTIES><VALUE name=\"windowX\" val=\"2147483647\"/><VALUE name=\"windowY\" val=\"2147483647\"/>"
        "<VALUE name=\"filterState\" val=\"" +
        juce::MemoryBlock (hostileBlock.data(), hostileBlock.size()).toBase64Encoding().toStdString() +
        "\"/>" + HostileInput::repeated ("<a>", 200000);
    const std::string globalsBytes = "<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY a \"&&a;\">]>"
                                     "<PROPERTIES><VALUE name=\"x\" val=\"&a;\"/></PROPERTIES>";
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (settingsFile.replaceWithData (settingsBytes.data(), settingsBytes.size()));
    ASSERT_TRUE (globalsFile.replaceWithData (globalsBytes.data(), globalsBytes.size()));

    ProgramProcess program (home.get(), log);
    const auto showLog = [&]
    { return "program " + program.describe() + ", its output:\n" + log.loadFileAsString().toStdString(); };
    ASSERT_TRUE (program.started());

    const auto window = waitForWindow (program);
    ASSERT_TRUE (window.has_value()) << showLog();
    const auto display = juce::Desktop::getInstance().getDisplays().getTotalBounds (false);
    EXPECT_TRUE (
        display.contains (juce::Rectangle<int> (window->x, window->y, window->width, window->height)))
        << window->x << ", " << window->y << " on " << display.toString();

    program.sendSignal (SIGTERM);
    ASSERT_EQ (program.waitForExit(), 0) << showLog();

    const auto bytesOf = [] (const juce::File& file)
    {
        juce::MemoryBlock block;
        (void) file.loadFileAsData (block);
        return std::string (static_cast<const char*> (block.getData()), block.getSize());
    };

    EXPECT_EQ (bytesOf (settingsFile.getSiblingFile ("Velmora.settings.unreadable")), settingsBytes);
    EXPECT_EQ (bytesOf (globalsFile.getSiblingFile ("Velmora.globals.unreadable")), globalsBytes);
    EXPECT_FALSE (home.getChildFile (".config/Orvane/Velmora/CrashLog.txt").exists());

    // The state stored at quit is the instrument's own again, and the position is on the display.
    const auto values = readSettingsFile (settingsFile);
    EXPECT_EQ (decodeStoredState (values.at ("filterState")).parameters.size(), 32u);
    EXPECT_TRUE (display.contains (
        juce::Point<int> (values.at ("windowX").getIntValue(), values.at ("windowY").getIntValue())));
}
