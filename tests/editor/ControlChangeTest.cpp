// What a user's change of each kind of control does: the dispatch by control ID, the
// parameter route, the value bubble's texts and the requests handed to the audio thread.

#include "EditorFixture.h"

#include "ParameterText.h"

#include <gtest/gtest.h>

using editortest::Deliverable;
using editortest::OpenEditor;
namespace Row = ParameterIndex;

namespace
{
// Everything a control change can touch, to tell what one change did.
struct Observed
{
    juce::String panel;
    std::vector<float> parameters;
    juce::StringPairArray settings;
    int program = 0;

    static Observed of (OpenEditor& window)
    {
        Observed observed;
        observed.panel = window.currentPanel();
        for (int index = 0; index < parameterCount; ++index)
            observed.parameters.push_back (window.parameter (index));
        for (const auto* key : {"MidiChannel", "WahControl", "OctaveShift", "ReceiveMidiPC", "UseAftertouch",
                                "UsePitchBend", "GlobalTuning"})
            observed.settings.set (key, window.storedSetting (key));
        observed.program = window.processor->getCurrentProgram();
        return observed;
    }
};
} // namespace

// One table: each ID is caught by its own test and by no earlier one.
TEST (ControlChange, EachIdReachesItsOwnCommand)
{
    struct Case
    {
        juce::String startPanel;
        juce::String id;
        double value;
        juce::String panel;           // the panel on show afterwards
        juce::String settingKey = {}; // a setting that must have changed, to this text
        juce::String settingText = {};
        int program = 0;
        int parameter = -1; // a parameter that must have changed, to this normalised value
        float normalised = 0.0f;
    };
    const Case cases[] = {
        {"MAIN", "btn_Settings", 0.0, "SETTINGS"},
        {"SETTINGS", "btn_Settings_close", 0.0, "MAIN"},
        {"SETTINGS", "btn_OpenDeviceSettings", 0.0, "DEVICE SETTINGS"},
        {"SETTINGS", "btn_CloseAudioMidiSettingsPanel", 0.0, "MAIN"},
        {"MAIN", "btn_Help", 0.0, "HELP"},
        {"HELP", "btn_Help_close", 0.0, "MAIN"},
        {"MAIN", "cmb_MidiChannel", 10.0, "MAIN", "MidiChannel", "10"},
        {"MAIN", "cmb_WahControl", 1.0, "MAIN", "WahControl", "0"},
        {"MAIN", "cmb_OctaveShift", 2.0, "MAIN", "OctaveShift", "1"},
        {"MAIN", "btn_ReceiveMidiPC", 0.0, "MAIN", "ReceiveMidiPC", "0"},
        {"MAIN", "btn_UseAftertouch", 0.0, "MAIN", "UseAftertouch", "0"},
        {"MAIN", "btn_UsePitchBend", 1.0, "MAIN", "UsePitchBend", "1"},
        {"MAIN", "btn_Next", 0.0, "MAIN", {}, {}, 1},
        {"MAIN", "cmb_SelectProgram", 3.0, "MAIN", {}, {}, 2},
        {"MAIN", "cmb_FileMenu", 10.0, "HELP"},
        {"MAIN", "sld_Volume", 0.37, "MAIN", {}, {}, 0, Row::volume, 0.37f},
        {"MAIN", "cmb_AmpType", 3.0, "MAIN", {}, {}, 0, Row::ampType, 0.5f},
        {"SETTINGS", "sld_PickupFeedback", 0.25, "SETTINGS", {}, {}, 0, Row::pickupFeedback, 0.25f},
        // Neither commands nor parameters.
        {"MAIN", "lbl_VersionInfo", 1.0, "MAIN"},
        {"MAIN", "btn_OpenMenu", 0.0, "MAIN"},
        {"MAIN", "sld_volume", 0.5, "MAIN"},
        {"MAIN", "", 0.0, "MAIN"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        OpenEditor window (Deliverable::standalone,
                           [] (const juce::File& folder) {
                               editortest::writeBank (folder, {"A", "B", "C"});
                           });
        window.ui().showPanel (c.startPanel);
        const auto before = Observed::of (window);

        window.change (c.id, c.value);
        window.deliver();
        auto after = Observed::of (window);

        EXPECT_EQ (after.panel, c.panel);
        EXPECT_EQ (after.program, c.program);
        if (c.settingKey.isNotEmpty())
        {
            EXPECT_EQ (after.settings[c.settingKey], c.settingText);
            after.settings.set (c.settingKey, before.settings[c.settingKey]);
        }
        EXPECT_EQ (after.settings, before.settings) << "another setting changed";

        if (c.program != before.program)
            continue; // a program change sets every parameter

        for (int index = 0; index < parameterCount; ++index)
        {
            if (index == c.parameter)
                EXPECT_NEAR (after.parameters[(size_t) index], c.normalised, 1.0e-3);
            else
                EXPECT_EQ (after.parameters[(size_t) index], before.parameters[(size_t) index])
                    << parameterTable[index].id;
        }
    }
}

TEST (ControlChange, ParameterControlsShowTheirValueInTheBubble)
{
    OpenEditor window;
    auto& editor = *window.editor;

    window.change ("sld_Volume", 0.37);
    EXPECT_EQ (editor.getLastBubbleText(), "37%");
    EXPECT_TRUE (editor.getValueBubble().isVisible());

    // Choices show nothing: the bubble keeps what it said last.
    window.change ("cmb_AmpType", 3.0);
    EXPECT_EQ (editor.getLastBubbleText(), "37%");

    // The pickup switches tell what they mean, "btn_AB" by the state of "btn_CD".
    window.change ("btn_CD", 0.0);
    EXPECT_EQ (editor.getLastBubbleText(), "BOTH PICKUPS");
    window.change ("btn_AB", 0.0);
    EXPECT_EQ (editor.getLastBubbleText(), "OUT OF PHASE");
    window.change ("btn_CD", 1.0);
    EXPECT_EQ (editor.getLastBubbleText(), "SINGLE PICKUP");
    window.change ("btn_AB", 0.0);
    EXPECT_EQ (editor.getLastBubbleText(), "BRIDGE PICKUP");
    window.change ("btn_AB", 1.0);
    EXPECT_EQ (editor.getLastBubbleText(), "NECK PICKUP");
}

// The bubble's texts as the window always wrote them (the window's own slider values, in
// double precision, not the steps the parameters hold).
TEST (ValueBubbleText, Texts)
{
    struct Case
    {
        const char* id;
        double value;
        bool pickupSwitchCDIsOn;
        const char* text;
    };
    const Case cases[] = {
        {"sld_Volume", 0.37, false, "37%"},
        {"sld_Volume", 0.29, false, "28%"}, // 28.999... is cut, not rounded
        {"sld_Volume", 0.999, false, "99%"},
        {"sld_Volume", 1.0, false, "100%"},
        {"sld_DelayTime", 0.6, false, "300.4 ms"},
        {"sld_DelayTime", 0.0, false, "1.0 ms"},
        {"sld_WahRateSens", 0.5, false, "2.5 Hz"},
        {"sld_PhaserRate", 0.2, false, "0.8 Hz"},
        {"btn_CD", 1.0, false, "SINGLE PICKUP"},
        {"btn_CD", 0.0, true, "BOTH PICKUPS"},
        {"btn_AB", 1.0, false, "IN PHASE"},
        {"btn_AB", 0.0, false, "OUT OF PHASE"},
        {"btn_AB", 1.0, true, "NECK PICKUP"},
        {"btn_AB", 0.0, true, "BRIDGE PICKUP"},
        {"btn_Brilliant", 1.0, false, ""},
        {"btn_WahSwitch", 1.0, false, ""},
        {"cmb_WahType", 2.0, false, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ (ParameterText::windowText (findParameterIndex (c.id), c.value, c.pickupSwitchCDIsOn),
                   c.text)
            << c.id << " " << c.value;
}

// The pitch resets and the special sample reach the sound through the processor's
// hand-over: nothing changes before the audio thread's next block, everything after it.
TEST (ControlChange, RequestsActOnTheSoundAtTheNextBlock)
{
    OpenEditor window;
    const auto engine = [&]() -> const ClaviEngine&
    { return window.processor->getCoreForInspection().getEngine(); };

    juce::MidiBuffer bent;
    bent.addEvent (juce::MidiMessage::pitchWheel (1, 16383), 0);
    bent.addEvent (juce::MidiMessage::channelPressureChange (1, 127), 0);
    (void) window.playBlock (bent);
    ASSERT_NE (engine().pitchBendOffset, 0.0f);
    ASSERT_NE (engine().aftertouchOffset, 0.0f);

    window.change ("btn_UsePitchBend", 0.0);
    window.change ("btn_UseAftertouch", 0.0);
    EXPECT_NE (engine().pitchBendOffset, 0.0f) << "the window must not touch the engine itself";
    EXPECT_EQ (window.storedSetting ("UsePitchBend"), "0");
    EXPECT_EQ (window.storedSetting ("UseAftertouch"), "0");

    (void) window.playBlock();
    EXPECT_EQ (engine().pitchBendOffset, 0.0f);
    EXPECT_EQ (engine().aftertouchOffset, 0.0f);

    // Switching on again leaves the pitch until the next bend.
    window.change ("btn_UsePitchBend", 1.0);
    (void) window.playBlock();
    EXPECT_EQ (engine().pitchBendOffset, 0.0f);
    EXPECT_EQ (window.storedSetting ("UsePitchBend"), "1");

    // The special sample sounds with no key held.
    window.setParameter (Row::volume, 1.0f);
    for (int block = 0; block < 4; ++block)
        (void) window.playBlock();
    EXPECT_EQ (window.playBlock().getMagnitude (0, 512), 0.0f);
    window.change ("btn_Cowbell", 0.0);
    float loudest = 0.0f;
    for (int block = 0; block < 8; ++block)
        loudest = juce::jmax (loudest, window.playBlock().getMagnitude (0, 512));
    EXPECT_GT (loudest, 0.01f);
}
