// The manual's search: the prompt and the next hit.

#include "VelmoraAudioProcessorEditor.h"

#include "ControlIds.h"
#include "MobileStyleTextEditor.h"
#include "OrvHtmlTextEdit.h"

namespace
{
const char* const searchPromptText = "Search in this page: ";
}

// The next hit of the last search.
void VelmoraAudioProcessorEditor::findNextSearchHit()
{
    if (auto* view = helpViewer.getView())
        view->findNext (view->getSearchText());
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
