#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A read-only rich-text view. appendHtml() reads a small HTML subset (formatting, line
// breaks, lists, headings, links, inline pictures, a few entities) into styled runs of
// an owned juce::TextEditor. Web links open in the browser, other links go to the
// owner through onLinkClicked; findNext() searches the text; the touch style scrolls
// the whole text by dragging. The view knows nothing of files: the owner passes the
// page text and only pictures are fetched, through pictureSource.
class OrvHtmlTextEdit : public juce::Component
{
public:
    // A link covers the characters from start up to, not including, end.
    struct HtmlLink
    {
        juce::String target;
        int start = 0;
        int end = 0;
    };

    // One piece of text as it was handed to the editor, with the font and colour it got.
    struct StyledRun
    {
        int start = 0;
        int end = 0;
        juce::Font font;
        juce::Colour colour;
    };

    // Style flags of new text, as juce::Font takes them.
    enum StyleFlags
    {
        bold = 1,
        italic = 2,
        underlined = 4
    };

    OrvHtmlTextEdit();
    ~OrvHtmlTextEdit() override;

    // Empties the view; resetStyle also returns to "Verdana" 18, white on black.
    // message thread
    void clear (bool resetStyle);

    // Reads the HTML subset and appends its text after what the view holds. Never fails:
    // what it does not know it drops. message thread
    void appendHtml (const juce::String& html);

    void setBackgroundColour (juce::Colour colour);
    void setShowLinkTooltips (bool shouldShow);
    void setMobileStyle (bool shouldUseMobileStyle);

    juce::TextEditor& getTextEditor() noexcept { return *editor; }

    // Highlights the next case-insensitive occurrence, wrapping to the start once; false
    // when the text occurs nowhere or is empty (an empty text also clears the search).
    // message thread
    bool findNext (const juce::String& text);

    const juce::String& getSearchText() const noexcept { return searchText; }
    bool isMobileStyle() const noexcept { return mobileStyle; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    // Receives the target of a clicked link that is not a web link (a copy: the owner
    // may reload the view from inside the call).
    std::function<void (const juce::String&)> onLinkClicked;

    // Where pictures come from: the data and size for a resource name (the src with "."
    // turned into "_" and "-" removed), null or a size of 0 for none. Defaults to the
    // embedded resources.
    std::function<const char*(const char* resourceName, int& dataSize)> pictureSource;

    // Opens a web link that passed isOpenableWebLink(). Defaults to launchInBrowser;
    // replaceable so that nothing starts a browser under test.
    std::function<void (const juce::String& url)> openWebLink;

    // True only for "http://" or "https://" (any case) followed by URL characters alone:
    // no blanks, quotes, backticks, "$", "\" or control characters.
    static bool isOpenableWebLink (const juce::String& target);

    // Starts the desktop's browser with the URL as one argument of an argument vector;
    // no shell ever sees it.
    static void launchInBrowser (const juce::String& url);

    // What the reader produced, for owners and tests.
    const juce::Array<HtmlLink>& getLinks() const noexcept { return links; }
    const juce::Array<StyledRun>& getStyledRuns() const noexcept { return runs; }
    const juce::OwnedArray<juce::ImageComponent>& getImages() const noexcept { return images; }

    // Tags ("<tag>") and entities ("&name;") the reader passed over since the last
    // clear(), in reading order: what a page's author wrote that this view cannot show.
    const juce::StringArray& getIgnoredMarkup() const noexcept { return ignoredMarkup; }
    int getTextHeight() const noexcept { return textHeight; }
    juce::String getCurrentFace() const { return currentFace; }
    float getCurrentSize() const noexcept { return currentSize; }
    int getStyleFlags() const noexcept { return styleFlags; }
    juce::Colour getCurrentColour() const noexcept { return currentColour; }

    bool isTooltipVisible() const noexcept { return tooltipVisible; }
    const juce::String& getTooltipText() const noexcept { return tooltipText; }
    juce::Point<int> getTooltipPosition() const noexcept { return tooltipPosition; }
    int getTooltipWidth() const noexcept { return tooltipWidth; }

    // The link under a point of the editor, or null.
    const HtmlLink* findLinkAt (juce::Point<int> positionInEditor) const;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;

    // A release further than this from its press is a drag, not a click on a link.
    static constexpr int clickSlopPixels = 4;

    // Pictures are never laid out larger than this, whatever their width attribute says.
    static constexpr int maxPictureSize = 4096;

    // The editor's line spacing, as a multiple of the font height.
    static constexpr float lineSpacing = 1.1f;

private:
    class Reader;

    void applyFont();
    void setTextColour (juce::Colour colour);
    void insertText (const juce::String& text);
    int findCharacterAt (juce::Point<int> positionInEditor) const;
    void followLink (const HtmlLink& link);

    juce::String searchText;
    std::unique_ptr<juce::TextEditor> editor;
    std::unique_ptr<juce::Component> touchCover;
    juce::Viewport viewport;
    int insertPosition = 0;
    int searchPosition = 0;
    juce::String currentFace;
    juce::String savedFace;
    float currentSize = 18.0f;
    float savedSize = 18.0f;
    int styleFlags = 0;
    juce::Colour currentColour;
    juce::Colour savedColour;
    juce::Colour linkColour{0xFFFFFF00u};
    bool showLinkTooltips = true;
    bool mobileStyle = false;
    int textHeight = 0;
    bool tooltipVisible = false;
    juce::String tooltipText;
    juce::Point<int> tooltipPosition;
    juce::Font tooltipFont{"Arial", 14.0f, juce::Font::plain};
    int tooltipWidth = 100;
    juce::OwnedArray<juce::ImageComponent> images;
    juce::String currentLinkTarget;
    int linkStart = 0;
    int linkEnd = 0;
    bool linkOpen = false;
    juce::Array<HtmlLink> links;
    juce::Array<StyledRun> runs;
    juce::StringArray ignoredMarkup;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvHtmlTextEdit)
};
