// The program bar of the main panel: the selector, stepping, saving, and the file menu's
// initialise, delete and restore commands with their questions.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "EditorMessages.h"
#include "MobileStyleTextEditor.h"
#include "OrvCustomComboBox.h"
#include "OrvDialogWindow.h"
#include "VelmoraAudioProcessor.h"

namespace
{
constexpr juce::uint32 favouriteColour = 0xFFFDFB30;
constexpr juce::uint32 promptBackground = 0xF02A2A2A;
constexpr int programNameLimit = 32;

const char* const savePromptText = "Save Program as:";
const char* const saveHint =
    "Keep the same name to overwrite the current Program. Type a different name to create a new Program.";
} // namespace

void VelmoraAudioProcessorEditor::refreshProgramList()
{
    if (programSelector == nullptr)
        return;

    const auto programs = audioProcessor.getProgramBank().getPrograms();
    if (programs.isEmpty())
        return;

    programSelector->hidePopup();
    programSelector->clear();

    // Item IDs are list positions + 1, as the processor counts programs.
    int itemId = 1;
    for (const auto& program : programs)
        programSelector->addItem (program.name, itemId++,
                                  program.favorite ? juce::Colour (favouriteColour) : juce::Colour());

    sendActionMessage (EditorMessages::programChanged);
}

// The bank's own count bounds the step: the plug-in tells its host of one program only.
void VelmoraAudioProcessorEditor::stepProgram (int step)
{
    const auto next = audioProcessor.getCurrentProgram() + step;
    if (juce::isPositiveAndBelow (next, audioProcessor.getProgramBank().getNumPrograms()))
        audioProcessor.setCurrentProgram (next);
}

MobileStyleTextEditor& VelmoraAudioProcessorEditor::newTextPrompt (int maxTextLength)
{
    textPrompt = std::make_unique<MobileStyleTextEditor> (maxTextLength, juce::String());
    textPrompt->setBounds (0, 0, pluginUI->getWidth(), pluginUI->getHeight());
    textPrompt->setColour (juce::Label::backgroundColourId, juce::Colour (promptBackground));
    pluginUI->addChildComponent (*textPrompt);
    return *textPrompt;
}

void VelmoraAudioProcessorEditor::showSavePrompt()
{
    if (programSelector == nullptr)
        return;

    auto& prompt = newTextPrompt (programNameLimit);
    prompt.setHintText (saveHint);
    prompt.onTextEntered = [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this)] (
                               const juce::String& name)
    {
        if (safeThis != nullptr)
            safeThis->saveProgram (name);
    };
    prompt.show (true, savePromptText, programSelector->getDisplayedText(), 480, 36);
}

void VelmoraAudioProcessorEditor::saveProgram (const juce::String& name)
{
    if (name.isEmpty())
        return;

    const auto index = audioProcessor.getProgramBank().saveProgram (name);
    refreshProgramList();

    if (index < 0)
        dialog->show (OrvDialogWindow::errorType, "ERROR!",
                      "There was an error trying to save the Program Bank file.", [] (bool) {});
    else
        audioProcessor.setCurrentProgram (index);
}

void VelmoraAudioProcessorEditor::handleFileMenu (int itemId)
{
    const auto safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this);

    switch (itemId)
    {
        case FileMenuItem::initialiseProgram:
            audioProcessor.getProgramBank().initialiseProgram();
            break;

        case FileMenuItem::deleteProgram:
            dialog->show (OrvDialogWindow::questionType, "DELETE PROGRAM?",
                          "Are you sure you want to delete the selected Program?",
                          [safeThis] (bool confirmed)
                          {
                              if (confirmed && safeThis != nullptr)
                                  safeThis->deleteCurrentProgram();
                          });
            break;

        case FileMenuItem::reloadFactoryBank:
            dialog->show (OrvDialogWindow::questionType, "RESTORE FACTORY BANK?",
                          "Do you wish to delete all current Programs and restore the Factory Bank?",
                          [safeThis] (bool confirmed)
                          {
                              if (confirmed && safeThis != nullptr)
                                  safeThis->restoreFactoryBank();
                          });
            break;

        case FileMenuItem::usersManual:
            pluginUI->showPanel (PanelName::help);
            break;

        case FileMenuItem::about:
            showAboutScreen();
            break;

        default:
            break;
    }
}

// The program now at the deleted one's place (or the last one) becomes current through
// the processor, so that the selector, the sound and a following save all mean the same
// program; a save prompt confirmed next must not overwrite a neighbour with the deleted
// program's values.
void VelmoraAudioProcessorEditor::deleteCurrentProgram()
{
    auto& bank = audioProcessor.getProgramBank();
    const auto deleted = audioProcessor.getCurrentProgram();

    (void) bank.deleteProgram (deleted);
    refreshProgramList();

    const auto count = bank.getNumPrograms();
    if (count > 0)
        audioProcessor.setCurrentProgram (juce::jlimit (0, count - 1, deleted));
}

void VelmoraAudioProcessorEditor::restoreFactoryBank()
{
    (void) audioProcessor.getProgramBank().restoreFactoryBank();
    refreshProgramList();
    audioProcessor.setCurrentProgram (0);
}
