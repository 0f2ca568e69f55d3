// A host opens the instrument's window: the built Velmora.vst3 loaded through the SDK's
// interfaces, its view embedded in an X window of the test's own, driven by a user's
// clicks and photographed.

#include "HostedView.h"

#include "SafeNumberReader.h"
#include "SafeXmlParser.h"
#include "TuningData.h"
#include "VelmoraAudioProcessor.h"
#include "common/CacheFileGate.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivstaudioprocessor.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

using Vst3TestHost::HostedInstrument;
using Vst3TestHost::OpenedModule;

namespace
{
// Where things lie on the design surface (the UI description's positions), and what
// shows that a page is up: flat colours, the same at any scale.
const juce::Point<int> knobFace{865 + 13, 78 + 37};
const juce::Colour knobColour{0xFF888084};
const juce::Point<int> helpIcon{940, 105};
const juce::Point<int> gearIcon{990, 105};
const juce::Point<int> closeIcon{998, 25}; // the same on the settings page and the manual

// The lit half of the "Receive Program Change" switch, on by default.
const juce::Point<int> programChangeSwitch{300, 106};
const juce::Colour switchLitColour{0xFFA0A0A0};

// The manual's own panel colour, beside its title.
const juce::Point<int> manualHeader{600, 30};
const juce::Colour manualPanelColour{0xFF202020};

// The "Global Tuning" box; its list opens below it in rows of 26 pixels, with a dot in
// the box's text colour left of the selected row.
const juce::Point<int> tuningBox{110, 115};
const int tuningListTop = 126;
const int tuningRowHeight = 26;
const int selectionDotX = 22;
const juce::Colour tuningTextColour{0xFFD8D0D0};

// The list's arrow that says more rows lie above, drawn in the box's text colour at half
// strength only once the list has stopped moving (its shaft, 10 pixels inside its right
// edge). The list opens scrolled down to the selected row, so past the first row there is
// always more above.
const juce::Point<int> tuningListUpArrow{200, 145};

// The title bar of the wait dialog, 0xFFA0A0A0 once the dialog has faded in over the
// page, whose colour there is about 0xFF181817: past the middle, the dialog shows.
const juce::Point<int> waitDialogTitleBar{700, 152};
const float fadedInTitleBarBrightness = 0.4f;

bool shows (const HostedView& view, juce::Point<int> point, juce::Colour colour, const juce::Image& shot)
{
    return view.colourAt (shot, point) == colour;
}

// The gear clicked, and the settings page shown: its program-change switch lit.
bool openSettingsPage (HostedView& view)
{
    return view.click (gearIcon) &&
           view.waitUntil ([&] (const juce::Image& shot)
                           { return shows (view, programChangeSwitch, switchLitColour, shot); });
}

juce::String scaleName (float scale)
{
    return juce::String (juce::roundToInt (scale)) + "x";
}

// Where the open tuning list shows the selected row: the middle of the dot beside it (a
// run of its colour at least 7 pixels tall, which no letter of the closed box makes), or
// -1 while no dot shows.
int selectedTuningRowY (const HostedView& view, const juce::Image& shot)
{
    int run = 0;

    for (int y = tuningListTop; y < 512; ++y)
    {
        run = shows (view, {selectionDotX, y}, tuningTextColour, shot) ? run + 1 : 0;

        if (run == 7)
        {
            while (y + 1 < 512 && shows (view, {selectionDotX, y + 1}, tuningTextColour, shot))
                ++y, ++run;

            return y - run / 2;
        }
    }

    return -1;
}

// Whether the plug-in's retune runs: its thread names itself, and the threads it starts
// for the tuning search carry the name on.
bool retuneRunning()
{
    std::error_code error;

    for (const auto& task : std::filesystem::directory_iterator ("/proc/self/task", error))
    {
        std::ifstream comm (task.path() / "comm");
        std::string name;

        if (std::getline (comm, name) && name == "Retune")
            return true;
    }

    return false;
}

juce::File instrumentFolder()
{
    return VelmoraAudioProcessor::getDefaultSettingsFolder();
}

// The stored "GlobalTuning" number (the list's item, 11 for A = 440 Hz), 11 when none is stored.
int storedTuning()
{
    const auto globals = instrumentFolder().getChildFile (juce::String (ProductInfo::name) + ".globals");

    if (const auto root = parseXmlSafely (globals.loadFileAsString()))
        for (auto* value : root->getChildWithTagNameIterator ("VALUE"))
            if (value->getStringAttribute ("name") == "GlobalTuning")
                return SafeNumberReader::readInt (value->getStringAttribute ("val"), 0);

    return 11;
}

// The reference pitch the tuning cache of the 44,100 Hz model holds; 0 without one.
float cachedPitch()
{
    TuningData data;
    const auto file = instrumentFolder().getChildFile ("ClaviTuning.bin").getFullPathName().toStdString();
    return data.readFrom (file) ? data.referencePitch : 0.0f;
}

// The host's side of playing the instrument: prepared at 44,100 Hz, blocks of 256 with a
// held key.
class HostPlayer
{
public:
    explicit HostPlayer (HostedInstrument& hosted) : instrument (hosted)
    {
        using namespace Steinberg::Vst;
        ProcessSetup setup{kRealtime, kSample32, blockSize, 44100.0};
        ready = instrument.processor->setupProcessing (setup) == Steinberg::kResultOk &&
                instrument.component->activateBus (kAudio, kOutput, 0, true) == Steinberg::kResultOk &&
                instrument.component->activateBus (kEvent, kInput, 0, true) == Steinberg::kResultOk &&
                instrument.component->setActive (true) == Steinberg::kResultOk;
        (void) instrument.processor->setProcessing (true);
    }

    ~HostPlayer()
    {
        (void) instrument.processor->setProcessing (false);
        (void) instrument.component->setActive (false);
    }

    // One block; the peak of its output, or NaN when a sample was not finite or the
    // call failed.
    float play (bool strikeKey)
    {
        using namespace Steinberg::Vst;
        Vst3TestHost::EventList events;
        if (strikeKey)
            events.addNoteOn (69, 0.8f);

        float* channels[] = {left.data(), right.data()};
        AudioBusBuffers outputs{};
        outputs.numChannels = 2;
        outputs.channelBuffers32 = channels;
        auto data = Vst3TestHost::realtimeBlock (outputs, blockSize, &events);

        if (instrument.processor->process (data) != Steinberg::kResultOk)
            return std::nanf ("");

        float peak = 0.0f;
        for (const auto& channel : {left, right})
            for (auto sample : channel)
            {
                if (!std::isfinite (sample))
                    return std::nanf ("");
                peak = std::max (peak, std::abs (sample));
            }
        return peak;
    }

    bool ready = false;

private:
    static constexpr int blockSize = 256;
    HostedInstrument& instrument;
    std::vector<float> left = std::vector<float> (blockSize), right = std::vector<float> (blockSize);
};
} // namespace

// A host opens the instrument's window embedded in one of its own, at the design size and
// at twice that (a host on a high-density screen); the gear shows the settings page, the
// text icon the manual, and each close button leads back to the main panel. The pages are
// photographed for a reviewer.
TEST (PlugInLoad, HostShowsTheInstrumentsWindowAtOneAndTwoTimesItsSize)
{
    if (const auto missing = missingForWindowTests(); missing.isNotEmpty())
        GTEST_SKIP() << missing;

    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);

    for (const auto scale : {1.0f, 2.0f})
    {
        HostedView view (instrument, scale);
        ASSERT_TRUE (view.isOpen()) << scale;
        const auto suffix = "-" + scaleName (scale);
        const auto showsMain = [&] (const juce::Image& shot)
        { return shows (view, knobFace, knobColour, shot); };

        ASSERT_TRUE (view.waitUntil (showsMain)) << scale;
        view.keepScreenshot ("plugin-MAIN" + suffix);

        ASSERT_TRUE (openSettingsPage (view)) << scale;
        view.keepScreenshot ("plugin-SETTINGS" + suffix);
        ASSERT_TRUE (view.click (closeIcon));
        ASSERT_TRUE (view.waitUntil (showsMain)) << scale;

        ASSERT_TRUE (view.click (helpIcon));
        ASSERT_TRUE (view.waitUntil ([&] (const juce::Image& shot)
                                     { return shows (view, manualHeader, manualPanelColour, shot); }))
            << scale;
        view.keepScreenshot ("plugin-HELP" + suffix);
        ASSERT_TRUE (view.click (closeIcon));
        ASSERT_TRUE (view.waitUntil (showsMain)) << scale;
    }
}

// A user picks another reference pitch on the settings page; the wait dialog comes up and
// the retune starts, and the host closes the window before it has finished. The plug-in
// goes on: it plays, saves its state, finishes the retune on its own and keeps the pitch.
// The pitch is two rows below the current one, so no tuning cache for it exists yet and
// the strings are tuned by simulation. A named pipe in the cache's place holds the retune
// until the window has closed, however fast the machine would have tuned.
TEST (PlugInLoad, HostClosesTheWindowWhileARetuneRuns)
{
    if (const auto missing = missingForWindowTests(); missing.isNotEmpty())
        GTEST_SKIP() << missing;

    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();

    int chosen = storedTuning();

    for (const auto scale : {1.0f, 2.0f})
    {
        chosen += 2;
        const auto chosenPitch = (float) (chosen + 429);
        ASSERT_NE (cachedPitch(), chosenPitch);

        HostedInstrument instrument (*module.factory);
        ASSERT_TRUE (instrument.ready);

        // The instrument read its cache as it started; from here on only the retune opens
        // it, and waits in that open until the gate lets it go.
        velmora::test::CacheFileGate gate (instrumentFolder().getChildFile ("ClaviTuning.bin"));
        ASSERT_TRUE (gate.wasMade()) << scale;
        juce::Image dialogShot;

        {
            HostedView view (instrument, scale);
            ASSERT_TRUE (view.isOpen()) << scale;
            ASSERT_TRUE (view.waitUntil ([&] (const juce::Image& shot)
                                         { return shows (view, knobFace, knobColour, shot); }))
                << scale;

            ASSERT_TRUE (openSettingsPage (view)) << scale;

            ASSERT_TRUE (view.click (tuningBox));
            // The list slides open and scrolls as it grows; it has come to rest once its
            // scroll arrow shows, and two pictures running agree on where the selected
            // row is (one taken while the window was half redrawn may not).
            int selectedRowY = -1;
            ASSERT_TRUE (view.waitUntil (
                [&] (const juce::Image& shot)
                {
                    const auto atRest = view.colourAt (shot, tuningListUpArrow).getBrightness() > 0.3f;
                    const auto rowY = atRest ? selectedTuningRowY (view, shot) : -1;
                    const auto previous = std::exchange (selectedRowY, rowY);
                    return rowY > 0 && previous == rowY;
                }))
                << scale;
            EXPECT_FALSE (retuneRunning());

            ASSERT_TRUE (view.click ({tuningBox.x, selectedRowY + 2 * tuningRowHeight}));

            // The dialog asks for the retune a moment after it appears.
            ASSERT_TRUE (view.pumpUntil (retuneRunning)) << scale;

            EXPECT_TRUE (view.waitUntil (
                [&] (const juce::Image& shot)
                {
                    dialogShot = shot;
                    return view.colourAt (shot, waitDialogTitleBar).getBrightness() >
                           fadedInTitleBarBrightness;
                }))
                << "the wait dialog must show, at " << scale;

            view.close();
        }

        EXPECT_TRUE (retuneRunning()) << "the window was to close while the retune ran, at " << scale;
        HostedView::keep (dialogShot, "plugin-PLEASE-WAIT-" + scaleName (scale));

        // Let go before the host prepares to play: a preparation waits for the retune.
        ASSERT_TRUE (gate.waitForReaderThenLetItGo (std::chrono::seconds (120)))
            << "the retune never opened the tuning cache, at " << scale;

        // The instrument answers: it plays a key and saves its state.
        {
            HostPlayer player (instrument);
            ASSERT_TRUE (player.ready);
            float peak = player.play (true);

            for (int block = 0; block < 200 && peak == 0.0f; ++block)
                peak = player.play (false);

            EXPECT_GT (peak, 0.0f) << scale; // NaN fails too

            Vst3TestHost::MemoryStream state;
            ASSERT_EQ (instrument.component->getState (&state), Steinberg::kResultOk);
            const std::string text (state.bytes.begin(), state.bytes.end());
            EXPECT_EQ (text.compare (0, 4, "VC2!"), 0);
            EXPECT_NE (text.find ("<Velmora"), std::string::npos);

            // The retune finishes without a window, the new strings take over at a block
            // boundary, and the cache now holds the chosen pitch.
            const auto deadline = juce::Time::getMillisecondCounter() + 120000;
            while ((retuneRunning() || cachedPitch() != chosenPitch) &&
                   juce::Time::getMillisecondCounter() < deadline)
                ASSERT_TRUE (std::isfinite (player.play (false)));
            EXPECT_FALSE (retuneRunning()) << scale;
            EXPECT_EQ (cachedPitch(), chosenPitch) << scale;
        }
    }

    // The plug-in has gone; what it stored is the last pitch chosen.
    EXPECT_EQ (storedTuning(), chosen);
}
