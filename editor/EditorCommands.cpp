// What the controls that are not sound parameters do, by the control's whole ID: one
// table, so that no command depends on the order in which others are tried, and adding
// one is one row.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "GlobalSettingsRules.h"
#include "VelmoraAudioProcessor.h"

// The global settings the processor keeps: each by its control, as their rows say.
std::map<juce::String, VelmoraAudioProcessorEditor::Command>
VelmoraAudioProcessorEditor::withGlobalSettings (std::map<juce::String, Command> table)
{
    for (const auto& row : GlobalSettingsRules::rows)
        table.emplace (row.controlID, [] (VelmoraAudioProcessorEditor& editor, const juce::String& id,
                                          double value) { editor.changeSetting (id, value); });

    return table;
}

const std::map<juce::String, VelmoraAudioProcessorEditor::Command>& VelmoraAudioProcessorEditor::commands()
{
    using Editor = VelmoraAudioProcessorEditor;
    using Id = const juce::String&;

    static const auto table = withGlobalSettings ({
        // Pages.
        {ControlId::settings,
         [] (Editor& editor, Id, double) { editor.pluginUI->showPanel (PanelName::settings); }},
        {ControlId::openDeviceSettings,
         [] (Editor& editor, Id, double) { editor.pluginUI->showPanel (PanelName::deviceSettings); }},
        {ControlId::closeSettings, [] (Editor& editor, Id, double) { editor.showMainPanel(); }},
        {ControlId::closeDeviceSettings, [] (Editor& editor, Id, double) { editor.showMainPanel(); }},

        // The manual. Showing its page does not load it again: it is where it was left.
        {ControlId::openHelp,
         [] (Editor& editor, Id, double) { editor.pluginUI->showPanel (PanelName::help); }},
        {ControlId::closeHelp,
         [] (Editor& editor, Id, double) { editor.pluginUI->showPanel (PanelName::main); }},
        {ControlId::searchHelp, [] (Editor& editor, Id, double) { editor.showSearchPrompt(); }},
        {ControlId::nextSearchHit, [] (Editor& editor, Id, double) { editor.findNextSearchHit(); }},
        {ControlId::helpBack, [] (Editor& editor, Id, double) { editor.helpViewer.goBack(); }},

        // Programs.
        {ControlId::previousProgram, [] (Editor& editor, Id, double) { editor.stepProgram (-1); }},
        {ControlId::nextProgram, [] (Editor& editor, Id, double) { editor.stepProgram (1); }},
        {ControlId::writeProgram, [] (Editor& editor, Id, double) { editor.showSavePrompt(); }},
        {ControlId::selectProgram, [] (Editor& editor, Id, double value)
         { editor.audioProcessor.setCurrentProgram ((int) value - 1); }},
        {ControlId::fileMenu, [] (Editor& editor, Id, double value) { editor.handleFileMenu ((int) value); }},

        // The hidden corner: played by the audio thread at its next block, like a strike
        // of key 0.
        {ControlId::specialSample,
         [] (Editor& editor, Id, double) { editor.audioProcessor.triggerSpecialSample(); }},
    });
    return table;
}

juce::StringArray VelmoraAudioProcessorEditor::getCommandIds()
{
    juce::StringArray ids;
    for (const auto& [id, command] : commands())
        ids.add (id);
    return ids;
}

void VelmoraAudioProcessorEditor::handleControlChange (const juce::String&, const juce::String& controlID,
                                                       double value)
{
    const auto& table = commands();
    if (const auto command = table.find (controlID); command != table.end())
        command->second (*this, controlID, value);
    else
        handleParameterChange (controlID, value);
}

// Back to the first tab, "MAIN", from either settings page.
void VelmoraAudioProcessorEditor::showMainPanel()
{
    pluginUI->tabs->getTabbedButtonBar().setCurrentTabIndex (0);
}
