// The settings page: the global MIDI and tuning settings it shows and changes.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "GlobalSettingsRules.h"
#include "OrvDialogWindow.h"
#include "VelmoraAudioProcessor.h"

namespace
{
namespace Rules = GlobalSettingsRules;

// A control of the page, the setting it shows and how its value relates to the stored
// number: boxes of 0-based settings carry the number + 1 as their item ID.
struct SettingControl
{
    const juce::String& controlID;
    const juce::String& key;
    const juce::String& defaultText;
    int itemOffset;
};

const SettingControl settingControls[] = {
    {ControlId::globalTuning, Rules::globalTuningKey, Rules::globalTuningDefault, 0},
    {ControlId::midiChannel, Rules::midiChannelKey, Rules::midiChannelDefault, 0},
    {ControlId::wahControl, Rules::wahControlKey, Rules::wahControlDefault, 1},
    {ControlId::octaveShift, Rules::octaveShiftKey, Rules::octaveShiftDefault, 1},
    {ControlId::receiveProgramChange, Rules::receiveProgramChangeKey, Rules::switchDefault, 0},
    {ControlId::useAftertouch, Rules::useAftertouchKey, Rules::switchDefault, 0},
    {ControlId::usePitchBend, Rules::usePitchBendKey, Rules::switchDefault, 0},
};

const SettingControl* findSettingControl (const juce::String& controlID)
{
    for (const auto& control : settingControls)
        if (control.controlID == controlID)
            return &control;
    return nullptr;
}

const char* const tuningDialogTitle = "PLEASE WAIT!";
const char* const tuningDialogMessage =
    "Changing the global tuning requires recalculating a few things... Please wait a few seconds...";
} // namespace

void VelmoraAudioProcessorEditor::loadGlobalSettingsIntoUI()
{
    // Silent moves: nothing is written back.
    for (const auto& control : settingControls)
    {
        const auto text = audioProcessor.getGlobalSetting (control.key, control.defaultText);
        pluginUI->setControlValue (control.controlID, Rules::leadingInteger (text) + control.itemOffset);
    }
}

void VelmoraAudioProcessorEditor::changeSetting (const juce::String& controlID, double value)
{
    const auto* control = findSettingControl (controlID);
    if (control == nullptr)
        return;

    const auto number = (int) value;

    // Switching pressure or bend off takes back what they did to the pitch at once; the
    // audio thread does it at its next block.
    if (controlID == ControlId::useAftertouch && value == 0.0)
        audioProcessor.resetAftertouch();

    if (controlID == ControlId::usePitchBend && value == 0.0)
        audioProcessor.resetPitchBend();

    audioProcessor.setGlobalSetting (control->key, juce::String (number - control->itemOffset));
}

// The dialog shows before the retune starts: it asks for its callback 150 ms after it
// appeared, and the processor's "CloseDialog" ends it when the strings are tuned.
void VelmoraAudioProcessorEditor::changeGlobalTuning (int itemId)
{
    const auto store =
        [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this), itemId] (bool)
    {
        // A host may close the window before the dialog calls back.
        if (safeThis != nullptr)
            safeThis->audioProcessor.setGlobalSetting (Rules::globalTuningKey, juce::String (itemId));
    };

    dialog->show (OrvDialogWindow::pleaseWaitType, tuningDialogTitle, tuningDialogMessage, store);
}
