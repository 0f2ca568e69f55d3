// The manual's icons: open and close the help panel, search the page, find the next hit
// and go back.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "MobileStyleTextEditor.h"
#include "OrvHtmlTextEdit.h"

namespace
{
const char* const searchPromptText = "Search in this page: ";
}

void VelmoraAudioProcessorEditor::handleHelpCommand (const juce::String& controlID)
{
    auto* view = helpViewer.getView();

    if (controlID.endsWith (ControlId::helpCloseEnding))
    {
        pluginUI->showPanel ("MAIN");
    }
    else if (controlID.endsWith (ControlId::helpSearchEnding))
    {
        showSearchPrompt();
    }
    else if (controlID.endsWith (ControlId::helpNextEnding))
    {
        if (view != nullptr)
            view->findNext (view->getSearchText());
    }
    else if (controlID.endsWith (ControlId::helpBackEnding))
    {
        helpViewer.goBack();
    }
    else
    {
        // The page shows where it was left; it is not loaded again.
        pluginUI->showPanel ("HELP");
    }
}

void VelmoraAudioProcessorEditor::showSearchPrompt()
{
    auto* view = helpViewer.getView();
    if (view == nullptr)
        return;

    auto& prompt = newTextPrompt (0);
    prompt.onTextEntered = [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (this)] (
                               const juce::String& text)
    {
        if (safeThis != nullptr)
            if (auto* helpView = safeThis->helpViewer.getView())
                helpView->findNext (text);
    };
    prompt.show (true, searchPromptText, view->getSearchText(), 560, 36);
}
