#include "HelpViewer.h"

#include "OrvHtmlTextEdit.h"
#include "UiDocument.h"

void HelpViewer::bind (OrvHtmlTextEdit* viewToUse, const UiEnvironment& environment)
{
    view = viewToUse;
    resources = environment.resources;
}

juce::String HelpViewer::pageText (const char* data, int size)
{
    if (data == nullptr || size <= 0)
        return {};

    int length = 0;
    while (length < size && data[length] != 0)
        ++length;

    // Every byte is one character of the same code: the manual is written in Latin-1.
    juce::String text;
    text.preallocateBytes ((size_t) length * 2);
    for (int i = 0; i < length; ++i)
        text += (juce::juce_wchar) (unsigned char) data[i];
    return text;
}

int HelpViewer::getScrollPosition() const
{
    if (view == nullptr)
        return 0;

    // A view without the touch style scrolls its text editor by itself, to the caret.
    return view->isMobileStyle() ? view->getViewport().getViewPositionY() : 0;
}

void HelpViewer::setScrollPosition (int position)
{
    if (view == nullptr)
        return;

    if (view->isMobileStyle())
        view->getViewport().setViewPosition (0, position);
}

void HelpViewer::openPage (const juce::String& pageName, bool isBack)
{
    if (view == nullptr)
        return;

    if (!isBack)
    {
        if (!history.isEmpty())
            history.getReference (history.size() - 1).scrollPosition = getScrollPosition();

        history.add ({pageName, 0});
    }

    int size = 0;
    const char* data = nullptr;
    if (resources)
        data = resources (UiDocument::Syntax::resourceNameForFile (pageName).toRawUTF8(), size);

    const auto text = pageText (data, size);

    // A missing page leaves the view as it is; its history entry stays, so "back" works.
    if (text.isEmpty())
        return;

    view->clear (true);
    view->getTextEditor().setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    view->appendHtml (text);
    view->getTextEditor().setCaretPosition (0);
}

void HelpViewer::goBack()
{
    if (view == nullptr || history.size() <= 1)
        return;

    history.removeLast();
    const auto entry = history.getLast();
    openPage (entry.pageName, true);
    setScrollPosition (entry.scrollPosition);
}
