// The settings page: the global MIDI and tuning settings it shows and changes. Which
// control shows which setting, and how, is the settings' own rows.

#include "VelmoraAudioProcessorEditor.h"

#include "GlobalSettingsRules.h"
#include "OrvDialogWindow.h"
#include "VelmoraAudioProcessor.h"

namespace
{
namespace Rules = GlobalSettingsRules;

const char* const tuningDialogTitle = "PLEASE WAIT!";
const char* const tuningDialogMessage =
    "Changing the global tuning requires recalculating a few things... Please wait a few seconds...";
} // namespace

void VelmoraAudioProcessorEditor::loadGlobalSettingsIntoUI()
{
    // Silent moves: nothing is written back.
    for (const auto& row : Rules::rows)
    {
        const auto text = audioProcessor.getGlobalSetting (row.key, row.defaultText);
        pluginUI->setControlValue (row.controlID, Rules::leadingInteger (text) + row.itemOffset);
    }
}

void VelmoraAudioProcessorEditor::changeSetting (const juce::String& controlID, double value)
{
    const auto* row = Rules::findByControl (controlID);
    if (row == nullptr)
        return;

    const auto text = juce::String ((int) value - row->itemOffset);

    if (row->consequence == Rules::Consequence::retune)
    {
        changeGlobalTuning (text);
        return;
    }

    // Switching pressure or bend off takes back what they did to the pitch at once; the
    // audio thread does it at its next block.
    if (value == 0.0 && row->key == Rules::useAftertouchKey)
        audioProcessor.resetAftertouch();

    if (value == 0.0 && row->key == Rules::usePitchBendKey)
        audioProcessor.resetPitchBend();

    audioProcessor.setGlobalSetting (row->key, text);
}

// The dialog shows before the retune starts: it asks for its callback 150 ms after it
// appeared, and the processor's "CloseDialog" ends it when the strings are tuned.
void VelmoraAudioProcessorEditor::changeGlobalTuning (const juce::String& text)
{
    const auto store =
        [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this), text] (bool)
    {
        // A host may close the window before the dialog calls back.
        if (safeThis != nullptr)
            safeThis->audioProcessor.setGlobalSetting (Rules::globalTuningKey, text);
    };

    dialog->show (OrvDialogWindow::pleaseWaitType, tuningDialogTitle, tuningDialogMessage, store);
}
