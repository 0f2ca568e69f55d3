/*
 * Tests for the read-only HTML text view, driven headlessly through a fixture that feeds it pages,
 * builds mouse events at character positions and records where link targets go. The fixture swaps
 * the browser and picture lookup for recorders and a test shelf, so each test can tell a page link
 * handed to the owner from a web link that would be opened. The tests cover construction defaults,
 * which releases follow a link, which web addresses may open, hover feedback, searching, clearing,
 * the touch-style viewport and painting. A last test needs a real display and drives the same view
 * through an on-screen window.
 */
#include "EmbeddedResources.h"
#include "common/HeadlessUi.h"
#include "OrvHtmlTextEdit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// A help view as the editor sets one up, with the browser replaced by a recorder.
class HtmlViewTest : public ::testing::Test
{
public:
    // The two callbacks only record their argument, so a test sees whether a release went to the
    // owner (clicked) or to the browser path (opened) without launching anything; pictures come
    // from the test shelf, so a test can supply its own.
    HtmlViewTest()
    {
        view.setSize (600, 400);
        view.pictureSource = headless::PictureShelf::find;
        view.openWebLink = [this] (const juce::String& url) { opened.add (url); };
        view.onLinkClicked = [this] (const juce::String& target) { clicked.add (target); };
    }

    // clear(true) also resets font and colours, so style left open by one page never carries into
    // the next; the caret then goes to the top as the owners do after each page.
    void load (const juce::String& html)
    {
        view.clear (true);
        view.appendHtml (html);
        view.getTextEditor().moveCaretToTop (false);
    }

    // The middle of a character, or a point in its left or right quarter, in editor
    // coordinates.
    juce::Point<int> pointOnCharacter (int index, float across = 0.5f)
    {
        // The x offset is the glyph width times across, clamped to 0..width-1 so that across near
        // 1 stays inside the glyph; for example width 12 and across 0.75 give box x + 9, at the
        // vertical centre of the line.
        const auto box = view.getTextEditor().getTextBounds ({index, index + 1}).getBounds();
        return {box.getX() + juce::jlimit (0, box.getWidth() - 1, (int) ((float) box.getWidth() * across)),
                box.getCentreY()};
    }

    // The component the framework would deliver a mouse event to at that point.
    juce::Component& receiverAt (juce::Point<int> pointInEditor)
    {
        auto& editor = view.getTextEditor();
        // In touch style this finds the cover over the text rather than the editor; a point with
        // no component falls back to the editor itself.
        auto* receiver = editor.getComponentAt (pointInEditor);
        return receiver != nullptr ? *receiver : static_cast<juce::Component&> (editor);
    }

    juce::MouseEvent eventAt (juce::Point<int> pointInEditor, const headless::Pointer& pointer = {})
    {
        auto& receiver = receiverAt (pointInEditor);
        // The position is turned into the receiver's coordinates, and a press made elsewhere is
        // converted the same way, so the distance between press and release stays correct
        // whichever component receives the event.
        const auto local = receiver.getLocalPoint (&view.getTextEditor(), pointInEditor).toFloat();
        auto adjusted = pointer;
        if (pointer.pressedElsewhere)
            adjusted.pressAt (receiver.getLocalPoint (&view.getTextEditor(), pointer.pressedAt));
        return headless::mouseEvent (receiver, local, adjusted);
    }

    void releaseAt (juce::Point<int> pointInEditor, const headless::Pointer& pointer = {})
    {
        // The release goes straight to the view's mouseUp, built on the component found at that
        // point, so the view has to map the position back from whichever inner component it came
        // through.
        view.mouseUp (eventAt (pointInEditor, pointer));
    }

    void moveTo (juce::Point<int> pointInEditor) { view.mouseMove (eventAt (pointInEditor)); }

    juce::MouseCursor editorCursor() { return view.getTextEditor().getMouseCursor(); }

    // The view under test, rebuilt for each test by the fixture.
    OrvHtmlTextEdit view;
    // Targets passed to openWebLink, in order.
    juce::StringArray opened;
    // Targets passed to onLinkClicked, in order.
    juce::StringArray clicked;
};

// The web link's scheme is upper case, so it also checks that web-link detection ignores case.
const char* const linkPage =
    "see <a href=\"page.htm\">go</a> now <a href=\"HTTP://Example.org/x\">web</a> end";
// Indices: "see " 0-3, "go" 4-5, " now " 6-10, "web" 11-13, " end" 14-17.
} // namespace

TEST_F (HtmlViewTest, ConstructedAsAReadOnlyWrappedTextView)
{
    OrvHtmlTextEdit fresh;
    auto& editor = fresh.getTextEditor();
    EXPECT_TRUE (editor.isReadOnly());
    EXPECT_TRUE (editor.isMultiLine());
    EXPECT_FALSE (editor.areScrollbarsShown());
    EXPECT_FALSE (editor.isPopupMenuEnabled());
    EXPECT_EQ (editor.getLeftIndent(), 5);
    EXPECT_EQ (editor.getTopIndent(), 20);
    // Both outlines are fully transparent, so the editor draws no frame in either focus state.
    EXPECT_EQ (editor.findColour (juce::TextEditor::outlineColourId), juce::Colour (0x00000000u));
    EXPECT_EQ (editor.findColour (juce::TextEditor::focusedOutlineColourId), juce::Colour (0x00000000u));
    EXPECT_EQ (editor.findColour (juce::TextEditor::highlightColourId),
               fresh.findColour (juce::TextEditor::backgroundColourId).contrasting (1.0f));
    EXPECT_EQ (editor.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0xFF000000u));
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), juce::Colour (0xFFFFFFFFu));
    EXPECT_EQ (fresh.getCurrentFace(), "Verdana");
    EXPECT_FLOAT_EQ (fresh.getCurrentSize(), 18.0f);
    EXPECT_FALSE (fresh.isMobileStyle());

    // By default pictures come from the embedded resources...
    ASSERT_GT (EmbeddedResources::getNumResources(), 0);
    const char* name = EmbeddedResources::getResourceName (0);
    int viewSize = 0, embeddedSize = 0;
    // The default source must return the same pointer and size as the embedded lookup for the same
    // name.
    EXPECT_EQ (fresh.pictureSource (name, viewSize),
               EmbeddedResources::getNamedResource (name, embeddedSize));
    EXPECT_EQ (viewSize, embeddedSize);
    EXPECT_GT (viewSize, 0);

    // ...and web links go to the desktop's browser.
    const auto* opener = fresh.openWebLink.target<void (*) (const juce::String&)>();
    ASSERT_NE (opener, nullptr);
    EXPECT_EQ (*opener, &OrvHtmlTextEdit::launchInBrowser);
}

TEST_F (HtmlViewTest, ReleaseOnALinkFollowsItAndOnlyThere)
{
    load (linkPage);
    // Link ranges are end-exclusive: "go" covers 4 and 5, so end is 6.
    ASSERT_EQ (view.getLinks().size(), 2);
    EXPECT_EQ (view.getLinks()[0].start, 4);
    EXPECT_EQ (view.getLinks()[0].end, 6);

    struct Case
    {
        int character;
        float across;
        const char* clicked;
        const char* opened;
    };
    // Both halves of a link's characters count, the blanks on either side do not, and a hit on
    // "web" goes only to openWebLink, never to the owner.
    const Case cases[] = {
        {4, 0.5f, "page.htm", nullptr}, {5, 0.75f, "page.htm", nullptr}, // right half of the "o"
        {4, 0.1f, "page.htm", nullptr}, {3, 0.5f, nullptr, nullptr},     // the blank before
        {6, 0.5f, nullptr, nullptr},    {12, 0.5f, nullptr, "HTTP://Example.org/x"},
        {15, 0.5f, nullptr, nullptr},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.character) + " at " + juce::String (c.across));
        clicked.clear();
        opened.clear();
        releaseAt (pointOnCharacter (c.character, c.across));
        EXPECT_EQ (clicked, c.clicked != nullptr ? juce::StringArray (c.clicked) : juce::StringArray());
        EXPECT_EQ (opened, c.opened != nullptr ? juce::StringArray (c.opened) : juce::StringArray());
    }

    // Well below the text there is no character at all.
    clicked.clear();
    // The page is a single line near the top, so y 380 in the 400-high view lies below all text.
    releaseAt ({20, 380});
    EXPECT_TRUE (clicked.isEmpty());
}

TEST_F (HtmlViewTest, AnyButtonFollowsALink)
{
    load (linkPage);
    headless::Pointer right;
    // A right-button release follows the link just as a left one does.
    right.mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    releaseAt (pointOnCharacter (4), right);
    EXPECT_EQ (clicked, juce::StringArray ("page.htm"));
}

TEST_F (HtmlViewTest, LinkWithoutAListenerDoesNothing)
{
    load (linkPage);
    // With no listener a page link is dropped; it must not fall through to the web-link opener.
    view.onLinkClicked = nullptr;
    releaseAt (pointOnCharacter (4));
    EXPECT_TRUE (opened.isEmpty());
}

TEST_F (HtmlViewTest, OnlyPlainWebAddressesMayOpen)
{
    struct Case
    {
        const char* target;
        bool opens;
    };
    // Only http or https in any letter case followed by "//" and at least one more character
    // passes; percent escapes, brackets, @ and ports are allowed, while quotes, backticks, dollar
    // signs, whitespace, backslashes, angle brackets, pipes and other schemes are refused.
    const Case cases[] = {
        {"http://example.org", true},
        {"https://example.org/a/b?c=1&d=2#top", true},
        {"HTTPS://EXAMPLE.ORG/%41~x_y-z.(1)!*+,;=@[::1]:8080", true},
        {"hTtP://x", true},
        {"http://", false},
        {"https://", false},
        {"http:example.org", false},
        {"httpd.htm", false},
        {"ftp://example.org", false},
        {"file:///etc/passwd", false},
        {"http://example.org/$(touch /tmp/owned)", false},
        {"http://example.org/`id`", false},
        {"http://example.org/\"; rm -rf ~; \"", false},
        {"http://example.org/'x'", false},
        {"http://example.org/a b", false},
        {"http://example.org/a\\b", false},
        {"http://example.org/a\nb", false},
        {"http://example.org/a\tb", false},
        {"http://example.org/$HOME", false},
        {"http://example.org/<x>", false},
        {"http://example.org/a|b", false},
    };

    for (const auto& c : cases)
        EXPECT_EQ (OrvHtmlTextEdit::isOpenableWebLink (c.target), c.opens) << c.target;

    // The unicode case: characters outside ASCII are not URL characters.
    EXPECT_FALSE (OrvHtmlTextEdit::isOpenableWebLink (juce::String::fromUTF8 ("http://exa\xc3\xa9mple.org")));
}

TEST_F (HtmlViewTest, UnsafeWebLinkOpensNothingAndIsNotHandedToTheOwner)
{
    // "bad" spans 0-2 and "worse" 4-8, so characters 1 and 6 each hit one of the refused links.
    load ("<a href=\"http://example.org/$(reboot)\">bad</a> <a href=\"http://example.org/`id`\">worse</a>");
    ASSERT_EQ (view.getLinks().size(), 2);
    releaseAt (pointOnCharacter (1));
    releaseAt (pointOnCharacter (6));
    EXPECT_TRUE (opened.isEmpty());
    EXPECT_TRUE (clicked.isEmpty());
}

TEST_F (HtmlViewTest, OwnerMayReloadTheViewFromInsideTheLinkCallback)
{
    load (linkPage);
    juce::String received;
    // The callback frees the link list before it uses its argument, so the view must pass a target
    // that stays valid after the list is replaced.
    view.onLinkClicked = [this, &received] (const juce::String& target)
    {
        // The help viewer opens the next page here, which frees the old link list.
        view.clear (true);
        view.appendHtml ("<a href=\"other.htm\">x</a> and a longer text that reuses the memory");
        received = target;
    };

    releaseAt (pointOnCharacter (4));
    EXPECT_EQ (received, "page.htm");
    EXPECT_EQ (view.getLinks()[0].target, "other.htm");
}

TEST_F (HtmlViewTest, HoverShowsTheHandAndTheTargetBoxForWebLinks)
{
    load (linkPage);

    // Over a web link the editor shows the hand and the box shows the target, sized to its Arial
    // 14 width rounded up plus 10, placed 15 pixels right of and below the pointer in view
    // coordinates.
    moveTo (pointOnCharacter (12));
    EXPECT_TRUE (editorCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_TRUE (view.isTooltipVisible());
    EXPECT_EQ (view.getTooltipText(), "HTTP://Example.org/x");
    const juce::Font tooltipFont ("Arial", 14.0f, juce::Font::plain);
    EXPECT_EQ (view.getTooltipWidth(),
               (int) std::ceil (tooltipFont.getStringWidthFloat ("HTTP://Example.org/x")) + 10);
    EXPECT_EQ (view.getTooltipPosition(),
               view.getLocalPoint (&view.getTextEditor(), pointOnCharacter (12)) + juce::Point<int> (15, 15));

    // A page link: the hand but no box.
    moveTo (pointOnCharacter (4));
    EXPECT_TRUE (editorCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_FALSE (view.isTooltipVisible());

    moveTo (pointOnCharacter (1));
    EXPECT_TRUE (editorCursor() == juce::MouseCursor::NormalCursor);
    EXPECT_FALSE (view.isTooltipVisible());

    // Turning tooltips off hides only the box; the hand cursor stays.
    view.setShowLinkTooltips (false);
    moveTo (pointOnCharacter (12));
    EXPECT_TRUE (editorCursor() == juce::MouseCursor::PointingHandCursor);
    EXPECT_FALSE (view.isTooltipVisible());
}

TEST_F (HtmlViewTest, TargetBoxIsKeptInsideTheView)
{
    // The view is too small for the box at its usual offset, so its x is clamped to end at the
    // right edge and its y is held 25 pixels above the bottom.
    view.setSize (160, 50);
    load ("<a href=\"http://a.org\">abcdefghijklmnopqrstu</a>");
    const auto onLink = pointOnCharacter (10);
    ASSERT_LT (onLink.x, 160);
    moveTo (onLink);
    ASSERT_TRUE (view.isTooltipVisible());

    const auto image = headless::paint (view);
    const auto position = view.getTooltipPosition();
    EXPECT_EQ (position.x, juce::jmin (view.getLocalPoint (&view.getTextEditor(), onLink).x + 15,
                                       160 - view.getTooltipWidth()));
    EXPECT_EQ (position.y, 50 - 25);
    // A point inside the box must show its fill colour in the painted image.
    EXPECT_EQ (image.getPixelAt (position.x + 3, position.y + 12), juce::Colour (0xFFF5F5DCu));
}

TEST_F (HtmlViewTest, DraggedReleaseFollowsNoLink)
{
    for (const bool mobile : {false, true})
    {
        SCOPED_TRACE (mobile ? "touch style" : "plain");
        view.setMobileStyle (mobile);
        load (linkPage);
        clicked.clear();

        const auto onLink = pointOnCharacter (4);
        headless::Pointer scrolled;
        // The press is 30 pixels below the release and marked as dragged, as after a scroll, so no
        // link is followed.
        scrolled.pressAt ((onLink + juce::Point<int> (0, 30)).toFloat());
        scrolled.dragged = true;
        releaseAt (onLink, scrolled);
        EXPECT_TRUE (clicked.isEmpty());

        headless::Pointer jitter; // a finger that moves a pixel or two still taps
        // Without the dragged mark, a press a couple of pixels off still counts as a tap in both
        // styles.
        jitter.pressAt ((onLink + juce::Point<int> (2, 1)).toFloat());
        releaseAt (onLink, jitter);
        EXPECT_EQ (clicked, juce::StringArray ("page.htm"));
    }
}

TEST_F (HtmlViewTest, SearchIsCaseInsensitiveAndWrapsOnce)
{
    load ("a cat and a cat");
    auto& editor = view.getTextEditor();

    struct Step
    {
        const char* text;
        bool found;
        juce::Range<int> highlight;
    };
    // In "a cat and a cat" the hits are 2-5 and 12-15; a third "CAT" wraps to 2-5. A miss keeps
    // the highlight and position, so "Cat" goes on to 12-15. Empty text clears both, so "cat"
    // restarts at 2-5. "A" searches on from the end of 2-5 and finds the "a" of "and" at 6-7, not
    // the one at 3.
    const Step steps[] = {
        {"CAT", true, {2, 5}},  {"CAT", true, {12, 15}}, {"CAT", true, {2, 5}}, // wrapped
        {"dog", false, {2, 5}}, {"Cat", true, {12, 15}},                        // kept its place
        {"", false, {0, 0}},    {"cat", true, {2, 5}},                          // cleared, restarts
        {"A", true, {6, 7}},                                                    // new text goes on
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.text);
        EXPECT_EQ (view.findNext (step.text), step.found);
        EXPECT_EQ (editor.getHighlightedRegion(), step.highlight);
    }
    // The failed empty search below leaves the stored text as "A".
    EXPECT_EQ (view.getSearchText(), "A");

    EXPECT_FALSE (view.findNext (""));
}

TEST_F (HtmlViewTest, SearchAfterTheLastHitOnAShorterPageWraps)
{
    load ("one two three four five six seven");
    EXPECT_TRUE (view.findNext ("seven"));
    // Loading the short page resets the search position that was left past its end; the miss on
    // "x" keeps that reset position, so "seven" is found at 0-5.
    load ("seven");
    view.findNext ("x"); // nothing: keeps the (now reset) position
    EXPECT_TRUE (view.findNext ("seven"));
    EXPECT_EQ (view.getTextEditor().getHighlightedRegion(), juce::Range<int> (0, 5));
}

TEST_F (HtmlViewTest, ClearKeepsOrResetsTheStyle)
{
    load ("<font face=\"Georgia\" size=\"30\" color=\"#102030\"><b>x");
    view.setBackgroundColour (juce::Colours::green);

    // clear(false) drops the text and links but keeps the open font, bold flag (1), colour and the
    // chosen background.
    view.clear (false);
    EXPECT_EQ (view.getTextEditor().getText(), "");
    EXPECT_TRUE (view.getLinks().isEmpty());
    EXPECT_EQ (view.getCurrentFace(), "Georgia");
    EXPECT_FLOAT_EQ (view.getCurrentSize(), 30.0f);
    EXPECT_EQ (view.getStyleFlags(), 1);
    EXPECT_EQ (view.getCurrentColour(), juce::Colour (0xFF102030u));
    EXPECT_EQ (view.getTextEditor().findColour (juce::TextEditor::backgroundColourId), juce::Colours::green);

    // clear(true) also restores the construction defaults.
    view.clear (true);
    EXPECT_EQ (view.getCurrentFace(), "Verdana");
    EXPECT_FLOAT_EQ (view.getCurrentSize(), 18.0f);
    EXPECT_EQ (view.getStyleFlags(), 0);
    EXPECT_EQ (view.getCurrentColour(), juce::Colour (0xFFFFFFFFu));
    EXPECT_EQ (view.getTextEditor().findColour (juce::TextEditor::backgroundColourId),
               juce::Colour (0xFF000000u));
    EXPECT_EQ (view.getTextEditor().findColour (juce::TextEditor::textColourId), juce::Colour (0xFFFFFFFFu));
}

TEST_F (HtmlViewTest, TouchStyleEditorIsAsTallAsItsTextAndTheViewportScrollsIt)
{
    view.setMobileStyle (true);
    auto& editor = view.getTextEditor();
    auto& viewport = view.getViewport();

    // The viewport fills the view, scrolls by dragging anywhere and shows no scroll bar.
    EXPECT_TRUE (viewport.isVisible());
    EXPECT_EQ (viewport.getBounds(), view.getLocalBounds());
    EXPECT_EQ (viewport.getViewedComponent(), &editor);
    EXPECT_EQ (viewport.getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);
    EXPECT_FALSE (viewport.isVerticalScrollBarShown());

    // Whatever the page length, the editor grows to its text height plus border and matches the
    // view's width, so scrolling is left to the viewport.
    for (const int lines : {1, 40, 3})
    {
        SCOPED_TRACE (lines);
        load (juce::String::repeatedString ("line<br>", lines));
        const auto border = editor.getBorder();
        EXPECT_EQ (view.getTextHeight(), editor.getTextHeight());
        EXPECT_EQ (editor.getHeight(), view.getTextHeight() + border.getTopAndBottom());
        EXPECT_EQ (editor.getWidth(), view.getWidth());

        // A drag anywhere lands on the cover, not on the text.
        auto& receiver = receiverAt ({50, editor.getHeight() / 2});
        EXPECT_NE (&receiver, &editor);
        EXPECT_EQ (receiver.getBounds(), editor.getLocalBounds());
    }
}

TEST_F (HtmlViewTest, TouchStyleSearchScrollsToTheHit)
{
    view.setMobileStyle (true);
    // The needle sits after 30 filler lines, well below the 400-pixel view.
    load (juce::String::repeatedString ("filler line<br>", 30) + "needle<br>" +
          juce::String::repeatedString ("filler line<br>", 30));

    EXPECT_TRUE (view.findNext ("needle"));
    const auto caretTop = view.getTextEditor().getCaretRectangle().getY();
    EXPECT_GT (caretTop, 400);
    // The viewport scrolls so the top of the caret at the hit is at the top of the view.
    EXPECT_EQ (view.getViewport().getViewPositionY(), caretTop);
}

TEST_F (HtmlViewTest, PaintsAPageWithAPicture)
{
    // The shelved orange picture is the one the page's img tag must show.
    headless::PictureShelf::put ("swatch_png", headless::makePng (64, 48, juce::Colours::orange));
    load ("<h2>Heading</h2>Some <b>bold</b>, <i>italic</i> and <a href=\"page.htm\">linked</a> text."
          "<img src=\"swatch.png\">After the picture.<ul><li>first<li>second</ul>"
          "<pre>pre  formatted</pre>");
    const auto image = headless::paint (view);
    // Saves the painted image for inspection.
    headless::snapshot (image, "html-view");

    // The picture shows below the text that precedes it, and the text after it below the picture.
    ASSERT_EQ (view.getImages().size(), 1);
    // The picture lives inside another component, so its bounds are mapped into view coordinates
    // before pixels are read.
    const auto picture =
        view.getLocalArea (view.getImages()[0]->getParentComponent(), view.getImages()[0]->getBounds());
    EXPECT_EQ (image.getPixelAt (picture.getCentreX(), picture.getCentreY()), juce::Colours::orange);
    const auto afterIndex = view.getTextEditor().getText().indexOf ("After");
    const auto afterTop =
        view.getTextEditor().getTextBounds ({afterIndex, afterIndex + 1}).getBounds().getY();
    // The first text after the picture starts no more than 2 pixels above the picture's bottom.
    EXPECT_GE (afterTop, picture.getBottom() - 2);
}

//==============================================================================
// On screen: clicks reach the view through whichever inner component the window system
// picks; a drag that scrolls the touch-style view follows no link.
TEST (HtmlViewOnScreen, ClickFollowsALinkAndAScrollingDragDoesNot)
{
    // Skipped where no display is available.
    VELMORA_REQUIRE_DISPLAY();
    velmora::test::TestWindow window (600, 400);
    OrvHtmlTextEdit view;
    view.setBounds (window.content().getLocalBounds());
    juce::StringArray clicked;
    view.onLinkClicked = [&clicked] (const juce::String& target) { clicked.add (target); };
    // A no-op opener, so the on-screen run never launches a browser.
    view.openWebLink = [] (const juce::String&) {};
    window.content().addAndMakeVisible (view);

    const auto page =
        "<a href=\"page.htm\">go somewhere</a><br>" + juce::String::repeatedString ("filler<br>", 60);
    // Recomputed on each use, because switching style and reloading move the text.
    const auto pointOnLink = [&view]
    {
        auto& editor = view.getTextEditor();
        const auto box = editor.getTextBounds ({1, 2}).getBounds();
        return view.getLocalPoint (&editor, box.getCentre());
    };

    for (const bool mobile : {false, true})
    {
        SCOPED_TRACE (mobile ? "touch style" : "plain");
        view.setMobileStyle (mobile);
        view.clear (true);
        view.appendHtml (page);
        view.getTextEditor().moveCaretToTop (false); // as the owners do after each page
        clicked.clear();

        window.click (pointOnLink());
        EXPECT_EQ (clicked, juce::StringArray ("page.htm"));
    }

    // Touch style: press on the link and drag the page up by 80 pixels; the text follows
    // the finger, so the release lands on the link again.
    clicked.clear();
    // The release lands on the link again, yet the scroll moved the viewport and no link is
    // followed.
    const auto start = pointOnLink();
    window.press (start);
    for (int step = 1; step <= 8; ++step)
        window.moveTo (start - juce::Point<int> (0, 10 * step));
    window.release (start - juce::Point<int> (0, 80));
    EXPECT_GT (view.getViewport().getViewPositionY(), 0);
    EXPECT_TRUE (clicked.isEmpty());
}
