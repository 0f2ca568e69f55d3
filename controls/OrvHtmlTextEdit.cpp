/*
 * A read-only rich-text view built on a multi-line text editor. A Reader parses markup into it,
 * and insertText appends text at insertPosition in the current font and colour, recording each
 * piece as a run; links are held as character ranges. Mouse events from the editor and its
 * children arrive here through a recursive listener. mouseMove maps the pointer to a character to
 * set the cursor and show a tooltip for web links, and mouseUp follows the link under a short
 * click. Web targets go to a replaceable opener after a character check, and other targets go to
 * onLinkClicked. In mobile style the editor sits at full text height inside a viewport that
 * scrolls on drag.
 */
#include "OrvHtmlTextEdit.h"

#include "OrvHtmlTextEditReader.h"

#include "EmbeddedResources.h"

#include <cmath>
#include <cstring>
#include <map>

namespace
{
const char* findEmbeddedPicture (const char* resourceName, int& dataSize)
{
    return EmbeddedResources::getNamedResource (resourceName, dataSize);
}

bool isWebTarget (const juce::String& target)
{
    return target.startsWithIgnoreCase ("http");
}

// message thread
bool isInstalledFamily (const juce::String& family)
{
    if (family.startsWithChar ('<')) // the framework's placeholders always resolve
        return true;

    // The list of installed faces is fetched once per new family name and the answer is cached for
    // the process's lifetime. The unguarded static map is why this function belongs to the message
    // thread.
    static std::map<juce::String, bool> known;
    const auto found = known.find (family);
    if (found != known.end())
        return found->second;

    const bool installed = juce::Font::findAllTypefaceNames().contains (family);
    known.emplace (family, installed);
    return installed;
}
} // namespace

OrvHtmlTextEdit::OrvHtmlTextEdit() : pictureSource (findEmbeddedPicture), openWebLink (launchInBrowser)
{
    editor = std::make_unique<juce::TextEditor> (juce::String(), (juce::juce_wchar) 0);
    editor->setScrollbarsShown (false);
    editor->setMultiLine (true, true);
    editor->setReadOnly (true);
    editor->setPopupMenuEnabled (false);
    editor->setLineSpacing (lineSpacing);
    editor->setIndents (5, 20);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000u));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000u));
    // Both highlight colours are worked out once, from this component's colours, as contrasts to
    // the background and then to the highlight. A later setBackgroundColour does not update them.
    editor->setColour (juce::TextEditor::highlightColourId,
                       findColour (juce::TextEditor::backgroundColourId).contrasting (1.0f));
    editor->setColour (juce::TextEditor::highlightedTextColourId,
                       findColour (juce::TextEditor::highlightColourId).contrasting (1.0f));
    addAndMakeVisible (*editor);

    // Resetting the style gives the view its default face, size and colours before any text
    // arrives.
    clear (true);

    showLinkTooltips = true;
    mobileStyle = false;
    resized();

    // Listening recursively lets moves and clicks over the editor and the touch cover reach
    // mouseMove and mouseUp. That is why those handlers convert positions into the editor's space.
    addMouseListener (this, true);
}

OrvHtmlTextEdit::~OrvHtmlTextEdit()
{
    removeMouseListener (this);
    links.clear();
    images.clear();
    touchCover.reset();
    // The cover, a child of the editor, goes first. The viewport then lets go of the editor
    // without deleting it, since the editor is destroyed through its own pointer on the next line.
    viewport.setViewedComponent (nullptr, false);
    editor.reset();
}

void OrvHtmlTextEdit::applyFont()
{
    // A family this system lacks would be drawn from the framework's fallback face in
    // its regular style, losing bold and italic. The default sans family keeps them;
    // the page's own name stays in currentFace.
    const auto family =
        isInstalledFamily (currentFace) ? currentFace : juce::Font::getDefaultSansSerifFontName();
    // styleFlags carries bold and italic into the font together with the chosen family and size.
    editor->setFont (juce::Font (family, currentSize, styleFlags));
}

void OrvHtmlTextEdit::setTextColour (juce::Colour colour)
{
    editor->setColour (juce::TextEditor::textColourId, colour);
}

void OrvHtmlTextEdit::insertText (const juce::String& text)
{
    if (text.isEmpty())
        return;

    // Moving the caret also drops any search highlight, which the insertion would
    // otherwise replace.
    editor->setCaretPosition (insertPosition);
    editor->insertTextAtCaret (text);

    const int length = text.length();
    // Runs are half-open ranges. Inserting "Hello" at 10 records 10 to 15 and moves insertPosition
    // to 15, so the next piece follows it.
    runs.add ({insertPosition, insertPosition + length, editor->getFont(),
               editor->findColour (juce::TextEditor::textColourId)});
    insertPosition += length;
}

void OrvHtmlTextEdit::clear (bool resetStyle)
{
    insertPosition = 0;
    searchPosition = 0;
    searchText.clear();

    links.clear();
    runs.clear();
    images.clear();
    ignoredMarkup.clear();
    linkOpen = false;

    // With resetStyle false, the face, size, flags and colours survive, so text added after the
    // clear keeps the style in force.
    editor->clear();
    editor->setCaretPosition (0);

    if (resetStyle)
    {
        currentFace = savedFace = "Verdana";
        currentSize = savedSize = 18.0f;
        currentColour = savedColour = juce::Colour (0xFFFFFFFFu);
        styleFlags = 0;
        applyFont();
        setTextColour (juce::Colour (0xFFFFFFFFu));
        editor->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF000000u));
    }
}

void OrvHtmlTextEdit::setBackgroundColour (juce::Colour colour)
{
    editor->setColour (juce::TextEditor::backgroundColourId, colour);
}

void OrvHtmlTextEdit::setShowLinkTooltips (bool shouldShow)
{
    showLinkTooltips = shouldShow;
}

void OrvHtmlTextEdit::setMobileStyle (bool shouldUseMobileStyle)
{
    mobileStyle = shouldUseMobileStyle;

    if (mobileStyle)
    {
        // A transparent cover over the text takes the mouse instead of the editor, so a
        // drag scrolls instead of selecting.
        touchCover = std::make_unique<juce::Component>();
        // Each call with true replaces the previous cover, whose destruction removes it from the
        // editor.
        editor->addAndMakeVisible (*touchCover);

        viewport.setViewedComponent (editor.get(), false);
        viewport.setScrollBarsShown (false, false, true, false);
        viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
        addAndMakeVisible (viewport);
    }

    resized();
}

void OrvHtmlTextEdit::resized()
{
    if (mobileStyle)
    {
        // As tall as the text, borders included, so the editor itself never scrolls and
        // the outer viewport does.
        const auto border = editor->getBorder();
        // textHeight is used instead of the view's height. Adding the border keeps the last line
        // from being cut off.
        editor->setBounds (0, 0, getWidth(), textHeight + border.getTopAndBottom());
    }
    else
    {
        editor->setBounds (0, 0, getWidth(), getHeight());
    }

    if (touchCover != nullptr)
    {
        touchCover->setBounds (editor->getLocalBounds());
        viewport.setBounds (0, 0, getWidth(), getHeight());
    }
}

//==============================================================================
bool OrvHtmlTextEdit::findNext (const juce::String& text)
{
    if (text.isEmpty())
    {
        searchPosition = 0;
        searchText.clear();
        editor->setHighlightedRegion ({0, 0});
        return false;
    }

    searchText = text;
    const auto all = editor->getText();
    // If the text holds no match, the highlight and the resume position stay as they were.
    if (!all.containsIgnoreCase (text))
        return false;

    // The search resumes just past the last match and wraps to the start. For example, in "abcab"
    // a search for "ab" highlights 0 to 2, then 3 to 5, then 0 to 2 again.
    auto found = searchPosition <= all.length() ? all.indexOfIgnoreCase (searchPosition, text) : -1;
    if (found < 0)
    {
        searchPosition = 0;
        found = all.indexOfIgnoreCase (0, text);
    }

    editor->setHighlightedRegion ({found, found + text.length()});
    searchPosition = found + text.length();
    editor->grabKeyboardFocus();

    // In mobile style the editor does not scroll itself, so the outer viewport moves to put the
    // caret's row at the top.
    if (mobileStyle)
        viewport.setViewPosition (0, editor->getCaretRectangle().getY());

    return true;
}

//==============================================================================
int OrvHtmlTextEdit::findCharacterAt (juce::Point<int> position) const
{
    // The editor answers with the nearest caret position, which lies right of the
    // character under the pointer when the pointer is on its right half: check both.
    const int nearest = editor->getTextIndexAt (position);
    // For example, on the right half of character 6 the editor answers 7. The box of 7 misses the
    // pointer, so 6 is tried next and returned.
    for (const int index : {nearest, nearest - 1})
        if (index >= 0 && index < editor->getTotalNumChars() &&
            editor->getTextBounds ({index, index + 1}).containsPoint (position))
            return index;

    return -1;
}

const OrvHtmlTextEdit::HtmlLink* OrvHtmlTextEdit::findLinkAt (juce::Point<int> positionInEditor) const
{
    const int index = findCharacterAt (positionInEditor);
    if (index < 0)
        return nullptr;

    // Link ranges are half-open, and the first link in the list that covers the character wins.
    for (const auto& link : links)
        if (index >= link.start && index < link.end)
            return &link;

    return nullptr;
}

void OrvHtmlTextEdit::mouseMove (const juce::MouseEvent& e)
{
    // Any earlier link state is undone first, so moving off a link restores the cursor and hides
    // the tooltip.
    if (editor->getMouseCursor() != juce::MouseCursor::NormalCursor)
    {
        editor->setMouseCursor (juce::MouseCursor::NormalCursor);
        if (touchCover != nullptr)
            touchCover->setMouseCursor (juce::MouseCursor::NormalCursor);
        tooltipVisible = false;
        repaint();
    }

    const auto* link = findLinkAt (e.getEventRelativeTo (editor.get()).getPosition());
    if (link == nullptr)
        return;

    editor->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    if (touchCover != nullptr)
        touchCover->setMouseCursor (juce::MouseCursor::PointingHandCursor);

    if (isWebTarget (link->target) && showLinkTooltips)
    {
        tooltipVisible = true;
        tooltipText = link->target;
        // The box is the text's width rounded up plus 10 pixels, placed 15 pixels right of and
        // below the pointer.
        tooltipWidth = (int) std::ceil (tooltipFont.getStringWidthFloat (tooltipText)) + 10;
        tooltipPosition = e.getEventRelativeTo (this).getPosition() + juce::Point<int> (15, 15);
        repaint();
    }
}

void OrvHtmlTextEdit::mouseUp (const juce::MouseEvent& e)
{
    // A scroll or selection gesture that happens to end on a link is not a click on it.
    if (e.getDistanceFromDragStart() > clickSlopPixels)
        return;

    if (const auto* link = findLinkAt (e.getEventRelativeTo (editor.get()).getPosition()))
        followLink (*link);
}

void OrvHtmlTextEdit::followLink (const HtmlLink& link)
{
    // A copy: the owner may clear and reload the view, and with it the link list,
    // from inside the call.
    const auto target = link.target;

    // A target starting with "http" never reaches onLinkClicked, even when it fails the check and
    // is not opened.
    if (isWebTarget (target))
    {
        if (isOpenableWebLink (target))
            if (const auto opener = openWebLink)
                opener (target);
        return;
    }

    if (const auto callback = onLinkClicked)
        callback (target);
}

bool OrvHtmlTextEdit::isOpenableWebLink (const juce::String& target)
{
    static const juce::String urlCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                             "-._~:/?#[]@!&()*+,;=%");

    for (const auto* scheme : {"http://", "https://"})
        if (target.startsWithIgnoreCase (scheme))
            return target.length() > (int) std::strlen (scheme) && target.containsOnly (urlCharacters);

    return false;
}

void OrvHtmlTextEdit::launchInBrowser (const juce::String& url)
{
    // The check is repeated so that a direct call refuses the same targets.
    if (!isOpenableWebLink (url))
        return;

#if JUCE_LINUX || JUCE_BSD || JUCE_MAC
    // The opener outlives the call; finished ones are collected on the next launch so
    // that they do not linger as zombies. message thread
    static juce::OwnedArray<juce::ChildProcess> launched;
    for (int i = launched.size(); --i >= 0;)
        if (!launched.getUnchecked (i)->isRunning())
            launched.remove (i);

    auto process = std::make_unique<juce::ChildProcess>();
#if JUCE_MAC
    const juce::StringArray arguments{"open", url};
#else
    const juce::StringArray arguments{"xdg-open", url};
#endif
    // The URL goes in as its own argument, not through a shell. A process that fails to start is
    // deleted when its pointer leaves scope.
    if (process->start (arguments, 0))
        launched.add (process.release());
#else
    juce::URL (url).launchInDefaultBrowser();
#endif
}

void OrvHtmlTextEdit::paintOverChildren (juce::Graphics& g)
{
    if (!tooltipVisible)
        return;

    // Kept inside the view, and never left of it when the box is wider than the view.
    const int boxHeight = 25;
    // For example, a 120-wide box at x 250 in a 300-wide view moves to 180. A 400-wide box there
    // gets min(250, -100) = -100, which is then raised to 0.
    tooltipPosition.x =
        tooltipPosition.x < 0 ? 0 : juce::jmax (0, juce::jmin (tooltipPosition.x, getWidth() - tooltipWidth));
    tooltipPosition.y =
        tooltipPosition.y < 0 ? 0 : juce::jmax (0, juce::jmin (tooltipPosition.y, getHeight() - boxHeight));

    const juce::Rectangle<int> box (tooltipPosition.x, tooltipPosition.y, tooltipWidth, boxHeight);
    g.setFont (tooltipFont);
    g.setColour (juce::Colour (0xFFF5F5DCu));
    g.fillRoundedRectangle (box.toFloat(), 5.0f);
    g.setColour (juce::Colour (0xFF000000u));
    g.drawText (tooltipText, box, juce::Justification::centred, true);
}

//==============================================================================
void OrvHtmlTextEdit::appendHtml (const juce::String& html)
{
    // A Reader bound to this view parses the markup; it lives only for this call.
    Reader (*this).read (html);
}
