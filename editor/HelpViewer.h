#pragma once

#include "UiEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

class OrvHtmlTextEdit;

/** The manual's navigator: loads embedded pages by name into the help view, follows
    links and goes back through the pages opened, each at the scroll position it was left
    at. Without a view every operation does nothing.

    Message thread only.
*/
class HelpViewer
{
public:
    struct HistoryEntry
    {
        juce::String pageName;
        int scrollPosition = 0;
    };

    /** Binds the view; pages are looked up through the environment's resources. */
    void bind (OrvHtmlTextEdit* viewToUse, const UiEnvironment& environment);

    /** Shows a page; a new page (isBack false) is added to the history even when it has
        no resource, so that going back from it returns to the page before. */
    void openPage (const juce::String& pageName, bool isBack);

    /** Returns to the previous page at the position it was left at; the first page stays. */
    void goBack();

    OrvHtmlTextEdit* getView() const noexcept { return view; }
    const juce::Array<HistoryEntry>& getHistory() const noexcept { return history; }

    /** The vertical position the view shows its text from. */
    int getScrollPosition() const;
    void setScrollPosition (int position);

    /** A page's text: its bytes one Latin-1 character each, up to its size or its first
        zero byte; empty for a page without a resource. */
    static juce::String pageText (const char* data, int size);

private:
    OrvHtmlTextEdit* view = nullptr;
    UiEnvironment::ResourceLookup resources;
    juce::Array<HistoryEntry> history;
};
