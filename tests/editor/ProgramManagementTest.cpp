// The program bar of the window with bank files in a settings folder of the test's own:
// the selector's rows, stepping, saving, and the file menu's commands and questions.

#include "EditorFixture.h"

#include "BankFile.h"
#include "MobileStyleTextEditor.h"
#include "OrvAnimatedAboutScreen.h"
#include "OrvCustomComboBox.h"
#include "OrvDialogWindow.h"
#include "SquareButton.h"

#include <gtest/gtest.h>

using editortest::Deliverable;
using editortest::OpenEditor;
namespace Row = ParameterIndex;

namespace
{
OpenEditor withBank (const juce::StringArray& names, const juce::Array<bool>& favourites = {})
{
    return OpenEditor (Deliverable::plugIn, [names, favourites] (const juce::File& folder)
                       { editortest::writeBank (folder, names, favourites); });
}

juce::StringArray rows (OrvCustomComboBox& box)
{
    juce::StringArray names;
    for (int i = 0; i < box.getNumItems(); ++i)
        names.add (box.getItem (i)->getText());
    return names;
}

void answer (OrvDialogWindow& dialog, bool ok)
{
    auto& button = ok ? dialog.getOkButton() : dialog.getCancelButton();
    button.mouseUp (headless::mouseEvent (button, 10, 10));
}

// Confirms the save prompt with a text, as Return does.
void confirmPrompt (VelmoraAudioProcessorEditor& editor, const juce::String& text)
{
    auto* prompt = editor.getTextPrompt();
    ASSERT_NE (prompt, nullptr);
    prompt->getTextField().setText (text, false);
    prompt->submit();
}

juce::String storedName (const juce::File& folder, int position)
{
    const auto bank = BankFile::read (folder.getChildFile ("Velmora.programs"));
    int index = 0;
    if (bank != nullptr)
        for (auto* program : bank->getChildIterator())
            if (BankFile::isProgram (*program) && index++ == position)
                return program->getStringAttribute ("Name");
    return {};
}
} // namespace

TEST (Programs, SelectorListsTheBankInOrderWithFavouritesMarked)
{
    auto window = withBank ({"Alpha", "Beta", "Gamma"}, {false, true, false});
    auto& selector = *window.editor->getProgramSelector();

    EXPECT_EQ (rows (selector), juce::StringArray ("Alpha", "Beta", "Gamma"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (selector.getItem (i)->itemId, i + 1);
    EXPECT_EQ (selector.getItem (1)->findColour (juce::Label::textColourId), juce::Colour (0xFFFDFB30));
    EXPECT_EQ (selector.getItem (0)->findColour (juce::Label::textColourId),
               selector.findColour (juce::ComboBox::textColourId));
    EXPECT_EQ (selector.getSelectedId(), 1);
}

TEST (Programs, StepsStopAtBothEnds)
{
    auto window = withBank ({"A", "B", "C"});

    window.change ("btn_Prev", 0.0);
    EXPECT_EQ (window.processor->getCurrentProgram(), 0);

    for (int step = 0; step < 4; ++step)
        window.change ("btn_Next", 0.0);
    window.deliver();
    EXPECT_EQ (window.processor->getCurrentProgram(), 2);
    EXPECT_EQ (window.editor->getProgramSelector()->getDisplayedText(), "C");

    window.change ("btn_Prev", 0.0);
    window.deliver();
    EXPECT_EQ (window.processor->getCurrentProgram(), 1);
    EXPECT_EQ (window.editor->getProgramSelector()->getDisplayedText(), "B");
}

TEST (Programs, SavePromptOverwritesBySameNameAndAppendsANewOne)
{
    auto window = withBank ({"A", "B", "C"});
    auto& editor = *window.editor;
    window.change ("cmb_SelectProgram", 2.0);
    window.deliver();

    window.change ("btn_Write", 0.0);
    auto* prompt = editor.getTextPrompt();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getParentComponent(), &window.ui());
    EXPECT_EQ (prompt->getBounds(), window.ui().getLocalBounds());
    EXPECT_EQ (prompt->getPromptLabel().getText(), "Save Program as:");
    EXPECT_EQ (prompt->getHintLabel().getText(), "Keep the same name to overwrite the current Program. Type "
                                                 "a different name to create a new Program.");
    EXPECT_EQ (prompt->getTextField().getText(), "B");
    EXPECT_EQ (prompt->findColour (juce::Label::backgroundColourId), juce::Colour (0xF02A2A2A));

    // Same name: program B takes the current values, the list keeps its length.
    window.setParameter (Row::volume, 0.2f);
    confirmPrompt (editor, "B");
    window.deliver();
    EXPECT_EQ (window.processor->getProgramBank().getNumPrograms(), 3);
    EXPECT_EQ (window.processor->getCurrentProgram(), 1);
    window.change ("btn_Prev", 0.0);
    window.change ("btn_Next", 0.0);
    EXPECT_NEAR (window.parameter (Row::volume), 0.2f, 1.0e-3);

    // A new name: a new row, made current.
    window.change ("btn_Write", 0.0);
    confirmPrompt (editor, "My Clav");
    window.deliver();
    EXPECT_EQ (rows (*editor.getProgramSelector()), juce::StringArray ("A", "B", "C", "My Clav"));
    EXPECT_EQ (window.processor->getCurrentProgram(), 3);
    EXPECT_EQ (editor.getProgramSelector()->getDisplayedText(), "My Clav");

    // An empty field saves nothing.
    window.change ("btn_Write", 0.0);
    confirmPrompt (editor, "");
    window.deliver();
    EXPECT_EQ (window.processor->getProgramBank().getNumPrograms(), 4);
}

TEST (Programs, AFailedSaveSaysSoAndKeepsTheCurrentProgram)
{
    auto window = withBank ({"A", "B"});
    auto& editor = *window.editor;

    // A folder where the bank file belongs: nothing can be written there.
    const auto bankFile = window.folder.get().getChildFile ("Velmora.programs");
    ASSERT_TRUE (bankFile.deleteFile());
    ASSERT_TRUE (bankFile.createDirectory());

    window.change ("btn_Write", 0.0);
    confirmPrompt (editor, "New");
    window.deliver();

    auto& dialog = editor.getDialog();
    EXPECT_TRUE (dialog.isCurrentlyModal (false));
    EXPECT_EQ (dialog.getDialogType(), OrvDialogWindow::errorType);
    EXPECT_EQ (dialog.getTitle(), "ERROR!");
    EXPECT_EQ (dialog.getMessage(), "There was an error trying to save the Program Bank file.");
    EXPECT_EQ (window.processor->getCurrentProgram(), 0);
    answer (dialog, true);
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
}

TEST (Programs, FileMenuCommands)
{
    auto window = withBank ({"A", "B", "C"});
    auto& editor = *window.editor;
    auto& dialog = editor.getDialog();

    // Initialise: the defaults, with the bank and the name untouched.
    window.setParameter (Row::volume, 0.1f);
    const auto bankBefore = window.folder.get().getChildFile ("Velmora.programs").loadFileAsString();
    window.change ("cmb_FileMenu", 1.0);
    window.deliver();
    EXPECT_NEAR (window.parameter (Row::volume),
                 normaliseParameterValue ("sld_Volume", parameterTable[0].value), 1.0e-6);
    EXPECT_EQ (window.folder.get().getChildFile ("Velmora.programs").loadFileAsString(), bankBefore);
    EXPECT_EQ (editor.getProgramSelector()->getDisplayedText(), "A");

    // Delete, answered Cancel, then OK.
    window.change ("cmb_FileMenu", 2.0);
    EXPECT_EQ (dialog.getDialogType(), OrvDialogWindow::questionType);
    EXPECT_EQ (dialog.getTitle(), "DELETE PROGRAM?");
    EXPECT_EQ (dialog.getMessage(), "Are you sure you want to delete the selected Program?");
    answer (dialog, false);
    window.deliver();
    EXPECT_EQ (rows (*editor.getProgramSelector()), juce::StringArray ("A", "B", "C"));

    window.change ("cmb_FileMenu", 2.0);
    answer (dialog, true);
    window.deliver();
    EXPECT_EQ (rows (*editor.getProgramSelector()), juce::StringArray ("B", "C"));

    // Restore, answered Cancel, then OK.
    window.change ("cmb_FileMenu", 3.0);
    EXPECT_EQ (dialog.getTitle(), "RESTORE FACTORY BANK?");
    EXPECT_EQ (dialog.getMessage(),
               "Do you wish to delete all current Programs and restore the Factory Bank?");
    answer (dialog, false);
    window.deliver();
    EXPECT_EQ (window.processor->getProgramBank().getNumPrograms(), 2);

    window.change ("btn_Next", 0.0);
    window.change ("cmb_FileMenu", 3.0);
    answer (dialog, true);
    window.deliver();
    EXPECT_GT (window.processor->getProgramBank().getNumPrograms(), 2);
    EXPECT_EQ (window.processor->getCurrentProgram(), 0);
    EXPECT_EQ (editor.getProgramSelector()->getDisplayedText(), window.processor->getProgramName (0));

    // The manual, the about screen, and items that are no command.
    window.change ("cmb_FileMenu", 10.0);
    EXPECT_EQ (window.currentPanel(), "HELP");
    window.ui().showPanel ("MAIN");
    window.change ("cmb_FileMenu", 11.0);
    ASSERT_NE (editor.getAboutScreen(), nullptr);
    EXPECT_EQ (editor.getAboutScreen()->getParentComponent(), &window.ui());
    for (const auto item : {0.0, 4.0, 12.0, -1.0})
    {
        window.change ("cmb_FileMenu", item);
        EXPECT_EQ (window.currentPanel(), "MAIN");
        EXPECT_FALSE (dialog.isCurrentlyModal (false));
    }
}

// After a deletion the selector, the sound and a following save all mean the program now
// at that place, so that one Return in the save prompt overwrites nothing else.
TEST (Programs, DeletingSelectsTheProgramNowInItsPlace)
{
    auto window =
        OpenEditor (Deliverable::plugIn,
                    [] (const juce::File& folder)
                    {
                        editortest::writeBank (folder, {"A", "B", "C"});
                        // C is the quiet one.
                        auto bank = BankFile::read (folder.getChildFile ("Velmora.programs"));
                        for (auto* program : bank->getChildIterator())
                            if (program->getStringAttribute ("Name") == "C")
                                for (auto* parameter : program->getChildIterator())
                                    if (parameter->getStringAttribute ("ID") == "sld_Volume")
                                        parameter->setAttribute ("Value", 0.125);
                        ASSERT_TRUE (BankFile::write (*bank, folder.getChildFile ("Velmora.programs")));
                    });
    auto& editor = *window.editor;
    auto& dialog = editor.getDialog();

    window.change ("cmb_SelectProgram", 2.0); // B
    window.deliver();
    window.change ("cmb_FileMenu", 2.0);
    answer (dialog, true);
    window.deliver();

    EXPECT_EQ (window.processor->getCurrentProgram(), 1);
    EXPECT_EQ (editor.getProgramSelector()->getDisplayedText(), "C");
    EXPECT_NEAR (window.parameter (Row::volume), 0.125f, 1.0e-3);

    window.change ("btn_Write", 0.0);
    EXPECT_EQ (editor.getTextPrompt()->getTextField().getText(), "C");
    confirmPrompt (editor, "C");
    window.deliver();
    EXPECT_EQ (storedName (window.folder.get(), 0), "A");
    EXPECT_EQ (storedName (window.folder.get(), 1), "C");
    EXPECT_EQ (window.processor->getProgramBank().getNumPrograms(), 2);

    // Deleting the last row selects the one before it.
    window.change ("cmb_FileMenu", 2.0);
    answer (dialog, true);
    window.deliver();
    EXPECT_EQ (window.processor->getCurrentProgram(), 0);
    EXPECT_EQ (editor.getProgramSelector()->getDisplayedText(), "A");
}

// A bank that could not be read at the start is kept aside before the factory bank
// replaces it: the window says where, in either deliverable, once. A host that closes and
// opens the window again hears nothing more; a notice that comes while the window is open
// shows at the next tick.
TEST (Programs, AKeptBankIsToldOnceWhenTheWindowOpens)
{
    for (const auto deliverable : {Deliverable::plugIn, Deliverable::standalone})
    {
        OpenEditor window (
            deliverable, [] (const juce::File& folder)
            { (void) folder.getChildFile ("Velmora.programs").replaceWithText ("<Velmora><Program"); });
        const auto kept = window.folder.get().getChildFile ("Velmora.programs.unreadable");
        ASSERT_EQ (kept.loadFileAsString(), "<Velmora><Program");

        auto* dialog = &window.editor->getDialog();
        EXPECT_TRUE (dialog->isCurrentlyModal (false));
        EXPECT_EQ (dialog->getDialogType(), OrvDialogWindow::messageType);
        EXPECT_EQ (dialog->getTitle(), "NOTE!");
        EXPECT_EQ (dialog->getMessage(),
                   "Velmora.programs could not be read. It is kept as \"" + kept.getFullPathName() + "\".");
        answer (*dialog, true);
        EXPECT_FALSE (dialog->isCurrentlyModal (false));

        window.editor.reset();
        window.editor = std::make_unique<VelmoraAudioProcessorEditor> (
            *window.processor, editortest::editorEnvironment (deliverable));
        dialog = &window.editor->getDialog();
        EXPECT_FALSE (dialog->isVisible());
        static_cast<juce::Timer&> (*window.editor).timerCallback();
        EXPECT_FALSE (dialog->isVisible());

        window.processor->tellAboutFile (FileNotice::cannotWrite (window.folder.get()));
        static_cast<juce::Timer&> (*window.editor).timerCallback();
        EXPECT_TRUE (dialog->isCurrentlyModal (false));
        EXPECT_EQ (dialog->getMessage(),
                   "The settings folder \"" + window.folder.get().getFullPathName() +
                       "\" cannot be written: changed settings and programs will not be kept.");
        answer (*dialog, true);
        static_cast<juce::Timer&> (*window.editor).timerCallback();
        EXPECT_FALSE (dialog->isCurrentlyModal (false));
    }
}
