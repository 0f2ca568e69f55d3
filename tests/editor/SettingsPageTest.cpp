// The settings page: the global settings as the window shows and stores them, and the
// change of the reference pitch with its wait dialog and retune.

#include "EditorFixture.h"

#include "OrvCustomComboBox.h"
#include "OrvDialogWindow.h"
#include "OrvRockerSwitch.h"

#include <gtest/gtest.h>

using editortest::Deliverable;
using editortest::OpenEditor;

namespace
{
// Writes each pair into an XML properties file named Velmora.globals inside the given folder. The
// fatal assertion on the save returns only from this helper, so a failed save leaves the calling
// test running against whatever the file then holds.
void writeGlobals (const juce::File& folder, const juce::StringPairArray& values)
{
    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile file (folder.getChildFile ("Velmora.globals"), options);
    for (const auto& key : values.getAllKeys())
        file.setValue (key, values[key]);
    ASSERT_TRUE (file.save());
}

// Reads the text a settings combo box currently shows, so a test checks the item as the user sees
// it and not its id.
juce::String shownText (OpenEditor& window, const juce::String& id)
{
    return window.controlOfType<OrvCustomComboBox> ("SETTINGS", id).getDisplayedText();
}

// Reads the toggle state of a button on the SETTINGS panel, which is how the rocker switches
// report on or off.
bool isOn (OpenEditor& window, const juce::String& id)
{
    return window.controlOfType<juce::Button> ("SETTINGS", id).getToggleState();
}
} // namespace

// With no globals written by the test, every box shows its default item and every switch is on.
TEST (SettingsPage, AFirstStartShowsTheDefaults)
{
    OpenEditor window;
    EXPECT_EQ (shownText (window, "cmb_GlobalTuning"), "A = 440 Hz (default)");
    EXPECT_EQ (shownText (window, "cmb_MidiChannel"), "OMNI");
    EXPECT_EQ (shownText (window, "cmb_WahControl"), "Pedal CC# 11");
    EXPECT_EQ (shownText (window, "cmb_OctaveShift"), "Normal");
    for (const auto* id : {"btn_ReceiveMidiPC", "btn_UseAftertouch", "btn_UsePitchBend"})
        EXPECT_TRUE (isOn (window, id)) << id;

    // Showing them wrote nothing.
    EXPECT_EQ (window.storedSetting ("MidiChannel"), "");
}

// Stored values are text. MidiChannel keeps the item id, so "10" is "Channel 10". WahControl and
// OctaveShift keep the zero-based position, so "0" is the first item, Mod.Wheel, and " 2", despite
// its leading blank, is the third, Octave Up.
TEST (SettingsPage, ShowsWhatTheSettingsFileHolds)
{
    juce::StringPairArray stored;
    stored.set ("MidiChannel", "10");
    stored.set ("WahControl", "0");
    stored.set ("OctaveShift", " 2");
    stored.set ("UseAftertouch", "0");
    stored.set ("GlobalTuning", "none"); // no digits: no row of the box
    // The callback writes the file before the window opens, so the first display already reflects
    // it.
    OpenEditor window (Deliverable::plugIn,
                       [&] (const juce::File& folder) { writeGlobals (folder, stored); });

    EXPECT_EQ (shownText (window, "cmb_MidiChannel"), "Channel 10");
    EXPECT_EQ (shownText (window, "cmb_WahControl"), "Mod.Wheel CC# 1");
    EXPECT_EQ (shownText (window, "cmb_OctaveShift"), "Octave Up");
    // An index of -1 means the box has no row selected and shows no item.
    EXPECT_EQ (window.controlOfType<OrvCustomComboBox> ("SETTINGS", "cmb_GlobalTuning").getSelectedIndex(),
               -1);
    EXPECT_FALSE (isOn (window, "btn_UseAftertouch"));
    // A key absent from the file keeps its default: pitch bend stays on.
    EXPECT_TRUE (isOn (window, "btn_UsePitchBend"));
}

// Each change reaches the stored settings at once, then the processor, then the file on disk.
TEST (SettingsPage, ChangesLandInTheSettingsFile)
{
    struct Case
    {
        const char* id;
        double value;
        const char* key;
        const char* stored;
    };
    // The value is the combo item id or the button state. Octave Down is item 2 and is stored as 2
    // - 1 = "1". Channel item 17, OMNI, is stored unchanged as "17".
    const Case cases[] = {
        {"cmb_OctaveShift", 2.0, "OctaveShift", "1"},   // "Octave Down"
        {"cmb_WahControl", 1.0, "WahControl", "0"},     // "Mod.Wheel CC# 1"
        {"cmb_MidiChannel", 10.0, "MidiChannel", "10"}, // "Channel 10"
        {"cmb_MidiChannel", 17.0, "MidiChannel", "17"}, // "OMNI"
        {"btn_ReceiveMidiPC", 0.0, "ReceiveMidiPC", "0"}, {"btn_UseAftertouch", 1.0, "UseAftertouch", "1"},
    };

    OpenEditor window;
    for (const auto& c : cases)
    {
        window.change (c.id, c.value);
        EXPECT_EQ (window.storedSetting (c.key), c.stored) << c.id;
    }

    // The processor holds the last change of each kind: channel 17 for OMNI, Octave Down as -12,
    // and Mod.Wheel as controller 1.
    EXPECT_EQ (window.processor->getMidiChannel(), 17);
    EXPECT_EQ (window.processor->getOctaveShift(), -12);
    EXPECT_EQ (window.processor->getWahControllerCC(), 1);

    // The folder is taken before closing so the file can be read back afterwards, proving the
    // values outlast the window.
    const auto folder = window.folder.get();
    window.close();
    EXPECT_EQ (editortest::settingInFile (folder, "OctaveShift"), "1");
    EXPECT_EQ (editortest::settingInFile (folder, "ReceiveMidiPC"), "0");
    EXPECT_EQ (editortest::settingInFile (folder, "MidiChannel"), "17");
}

// Device settings are reached only in the standalone program, where the button's ShowIf
// "Standalone" lets it appear.
TEST (SettingsPage, DeviceSettingsCloseToTheMainPanel)
{
    OpenEditor window (Deliverable::standalone);
    window.change ("btn_Settings", 0.0);
    window.change ("btn_OpenDeviceSettings", 0.0);
    EXPECT_EQ (window.currentPanel(), "DEVICE SETTINGS");
    // Closing the device panel returns straight to MAIN, not to the settings page it was opened
    // from.
    window.change ("btn_CloseAudioMidiSettingsPanel", 0.0);
    EXPECT_EQ (window.currentPanel(), "MAIN");
}

// A new reference pitch retunes every string: the dialog appears first, the setting
// follows 150 ms later, and the retune's end closes the dialog.
TEST (SettingsPage, TuningWaitsBehindItsDialogUntilTheRetuneEnds)
{
    // A tuning cache at 442 Hz prepared beforehand, so the retune only reads it.
    {
        // Item 13 of the tuning box is 429 + 13 = 442 Hz.
        juce::StringPairArray at442;
        at442.set ("GlobalTuning", "13");
        OpenEditor prepared (Deliverable::plugIn,
                             [&] (const juce::File& folder) { writeGlobals (folder, at442); });
    }

    OpenEditor window;
    auto& dialog = window.editor->getDialog();

    // Choosing the pitch only raises the modal wait dialog and queues one delayed call. Nothing is
    // stored yet.
    window.change ("cmb_GlobalTuning", 13.0);
    EXPECT_TRUE (dialog.isCurrentlyModal (false));
    EXPECT_EQ (dialog.getDialogType(), OrvDialogWindow::pleaseWaitType);
    EXPECT_EQ (dialog.getTitle(), "PLEASE WAIT!");
    EXPECT_EQ (
        dialog.getMessage(),
        "Changing the global tuning requires recalculating a few things... Please wait a few seconds...");
    EXPECT_EQ (window.delayedCalls.delays(), std::vector<int> ({150}));
    EXPECT_EQ (window.storedSetting ("GlobalTuning"), "") << "not before the dialog has shown";

    // Running the 150 ms call stores "13" and sets the processor's tuning to 442 Hz.
    window.delayedCalls.runAll();
    EXPECT_EQ (window.storedSetting ("GlobalTuning"), "13");
    EXPECT_FLOAT_EQ (window.processor->getGlobalTuning(), 442.0f);

    // The dialog closes only after the retune has finished and one audio block has run. The loop
    // pumps messages until the dialog is no longer modal.
    window.processor->waitForRetune();
    (void) window.playBlock(); // the audio thread takes the new engine
    EXPECT_TRUE (velmora::test::pumpMessagesUntil ([&] { return !dialog.isCurrentlyModal (false); }));
    EXPECT_FLOAT_EQ (window.processor->getCoreForInspection().getEngine().referencePitch, 442.0f);
}

// The editor goes away while its delayed call is still queued.
TEST (SettingsPage, AWindowClosedBeforeTheDialogCallsBackChangesNothing)
{
    OpenEditor window;
    window.change ("cmb_GlobalTuning", 13.0);
    ASSERT_EQ (window.delayedCalls.size(), 1u);

    // The processor is told before the editor is destroyed. The queued call that then runs must
    // store nothing and start no retune.
    window.processor->editorBeingDeleted (window.editor.get());
    window.editor.reset();
    window.delayedCalls.runAll();

    EXPECT_EQ (window.storedSetting ("GlobalTuning"), "");
    EXPECT_FALSE (window.processor->isRetuning());
}
