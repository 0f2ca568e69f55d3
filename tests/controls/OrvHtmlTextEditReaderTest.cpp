/*
 * Tests the HTML reader of OrvHtmlTextEdit by feeding markup through appendHtml and reading back
 * the editor's plain text, styled runs, link ranges, pictures and list of ignored markup. Runs are
 * merged into Segments of equal style, so the expectations do not depend on how the view splits
 * runs. Pictures come from headless::PictureShelf, which HtmlPictureTest fills before each of its
 * tests. Their placement is checked against the caret and text bounds of the underlying
 * TextEditor.
 */
#include "common/HeadlessUi.h"
#include "OrvHtmlTextEdit.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
constexpr juce::uint32 white = 0xFFFFFFFFu;
constexpr juce::uint32 yellow = 0xFFFFFF00u;

// A stretch of text with one style: flags bold 1, italic 2, underlined 4.
struct Segment
{
    juce::String text;
    int flags;
    float size;
    juce::uint32 colour;

    // Sizes are compared within 0.01, since font heights are floats such as 13.5.
    bool operator== (const Segment& other) const
    {
        return text == other.text && flags == other.flags && std::abs (size - other.size) < 0.01f &&
               colour == other.colour;
    }
};

// Lets failing comparisons print the text with newlines escaped and the colour in hex.
std::ostream& operator<< (std::ostream& out, const Segment& s)
{
    return out << "{\"" << s.text.replace ("\n", "\\n").toStdString() << "\", " << s.flags << ", " << s.size
               << ", " << juce::String::toHexString ((juce::int64) s.colour).toStdString() << "}";
}

struct Link
{
    juce::String target;
    int start;
    int end;

    bool operator== (const Link& other) const
    {
        return target == other.target && start == other.start && end == other.end;
    }
};

std::ostream& operator<< (std::ostream& out, const Link& l)
{
    return out << "{" << l.target.toStdString() << ", " << l.start << ", " << l.end << "}";
}

// Packs the font's style into the same bits Segment uses, so bold italic gives 3.
int flagsOf (const juce::Font& font)
{
    return (font.isBold() ? 1 : 0) | (font.isItalic() ? 2 : 0) | (font.isUnderlined() ? 4 : 0);
}

// The view's text as runs of one style, neighbours of equal style merged.
std::vector<Segment> segmentsOf (const OrvHtmlTextEdit& view, juce::TextEditor& editor)
{
    const auto text = editor.getText();
    std::vector<Segment> segments;
    for (const auto& run : view.getStyledRuns())
    {
        Segment segment{text.substring (run.start, run.end), flagsOf (run.font), run.font.getHeight(),
                        run.colour.getARGB()};
        // A run joins the previous segment when flags, size and colour all match. Two adjacent
        // runs that are both bold, 18 and white therefore become one segment.
        if (!segments.empty() && segments.back().flags == segment.flags &&
            std::abs (segments.back().size - segment.size) < 0.01f &&
            segments.back().colour == segment.colour)
            segments.back().text += segment.text;
        else
            segments.push_back (segment);
    }
    return segments;
}

std::vector<Link> linksOf (const OrvHtmlTextEdit& view)
{
    std::vector<Link> links;
    for (const auto& link : view.getLinks())
        links.push_back ({link.target, link.start, link.end});
    return links;
}

class HtmlReaderTest : public ::testing::Test
{
public:
    HtmlReaderTest()
    {
        view.setSize (600, 400);
        // Pictures are looked up on the shelf, and following a link does nothing, so no test opens
        // anything.
        view.pictureSource = headless::PictureShelf::find;
        view.openWebLink = [] (const juce::String&) {};
    }

    void read (const juce::String& html)
    {
        // clear(true) also resets the style carried between appends, so each read starts from
        // white 18-pixel text.
        view.clear (true);
        view.appendHtml (html);
    }

    juce::String text() { return view.getTextEditor().getText(); }
    std::vector<Segment> segments() { return segmentsOf (view, view.getTextEditor()); }

    OrvHtmlTextEdit view;
};
} // namespace

TEST_F (HtmlReaderTest, SmallDocumentsGiveTheirTextStylesAndLinks)
{
    // Facts behind the style cases below. h1 to h4 give 36, 32, 28 and 24 and end with a blank
    // line, while h5 is not recognised. small and big scale the base 18 by 0.75 and 1.25 to 13.5
    // and 22.5. pre switches to 12 and keeps white space, and a nested font size gives back the
    // outer size when it closes. Links are yellow and underlined and leave bold and italic off
    // after them. A closing tag with no opener still toggles its style on.
    struct Case
    {
        const char* html;
        juce::String text;
        std::vector<Segment> segments; // empty: not checked
        std::vector<Link> links;
    };

    const auto u = [] (const char* utf8) { return juce::String::fromUTF8 (utf8); };

    // Runs of spaces collapse to one, and a newline becomes a space of its own, so "a \nb" keeps
    // two. Only lower-case "<br>" and "<br />" break a line, dropping the white space after them.
    // Upper-case tags such as <B>, <BR> and <P> are not recognised, though an attribute name like
    // HREF is. Unknown entities vanish, and an entity without its ';' swallows text up to the next
    // '<' or the end. Numeric references that are zero, surrogates, beyond the Unicode range or in
    // hex form give nothing.
    const Case cases[] = {
        // Text and white space
        {"", "", {}, {}},
        {"Hello world", "Hello world", {{"Hello world", 0, 18.0f, white}}, {}},
        {"a  b", "a b", {}, {}},
        {"a\nb", "a b", {}, {}},
        {"a \nb", "a  b", {}, {}},
        {"a\r\nb", "a b", {}, {}},
        {"\n a", " a", {}, {}},
        {"a<br>  \n b", "a\nb", {}, {}},
        {"a<br />b", "a\nb", {}, {}},
        {"a<br/>b", "ab", {}, {}},
        {"a<BR>b", "ab", {}, {}},
        {"<pre>a  b\n c</pre>", "a  b\n c", {{"a  b\n c", 0, 12.0f, white}}, {}},
        // Style tags; closing tags toggle
        {"a<b>b</b>c", "abc", {{"a", 0, 18.0f, white}, {"b", 1, 18.0f, white}, {"c", 0, 18.0f, white}}, {}},
        {"</b>x", "x", {{"x", 1, 18.0f, white}}, {}},
        {"<B>x</B>", "x", {{"x", 0, 18.0f, white}}, {}},
        {"<i>i</i><em>e</em><strong>s</strong><u>u</u>.",
         "iesu.",
         {{"ie", 2, 18.0f, white}, {"s", 1, 18.0f, white}, {"u", 4, 18.0f, white}, {".", 0, 18.0f, white}},
         {}},
        {"<b><i>bi</i></b>", "bi", {{"bi", 3, 18.0f, white}}, {}},
        // Links: yellow, underlined, bold and italic lost after them
        {"<a href=\"page.htm\">go</a>", "go", {{"go", 4, 18.0f, yellow}}, {{"page.htm", 0, 2}}},
        {"<b>x<a href=\"p.htm\">y</a>z</b>",
         "xyz",
         {{"x", 1, 18.0f, white}, {"y", 4, 18.0f, yellow}, {"z", 0, 18.0f, white}},
         {{"p.htm", 1, 2}}},
        {"<a HREF=\"X.htm\">x</a>", "x", {}, {{"X.htm", 0, 1}}},
        {"<a name=\"top\">T</a> t", "T t", {{"T", 4, 18.0f, yellow}, {" t", 0, 18.0f, white}}, {}},
        {"<a href=\"a.htm\">A</a> mid <a name=\"x\">B</a>", "A mid B", {}, {{"a.htm", 0, 1}}},
        {"<a href=\"a.htm\">A</a> and <a href=\"b.htm\">B</a>",
         "A and B",
         {},
         {{"a.htm", 0, 1}, {"b.htm", 6, 7}}},
        {"</a>stray", "stray", {}, {}},
        // Entities
        {"&amp;&lt;i&gt;x", "&<i>x", {{"&<i>x", 0, 18.0f, white}}, {}},
        {"&AMP;&bogus;x", "x", {}, {}},
        {"&bogus;<a href=\"p\">go</a>", "go", {}, {{"p", 0, 2}}},
        {"&nbsp;&quot;&laquo;&raquo;", u (" \"\xc2\xab\xc2\xbb"), {}, {}},
        {"&#65;&#0;&#55296;&#57343;&#1114112;&#99999999999999999999;&#1114111;&#x41;&#;&#66abc;",
         u ("A\xf4\x8f\xbf\xbf"
            "B"),
         {},
         {}},
        {"&;x", ";x", {}, {}},
        {"&am&p;", "&", {}, {}},
        {"a & b", "a ", {}, {}},
        {"x&amp<b>y", "xy", {{"x", 0, 18.0f, white}, {"y", 1, 18.0f, white}}, {}},
        // Tags outside the subset, broken tags
        {"<html><body><ul>x</ul></body></html>", "x\n", {}, {}},
        {"a<>b", "a>b", {}, {}},
        {"a<b<i>c>d", "ac>d", {}, {}},
        {"a<b", "a", {}, {}},
        {"<hr>x<hr5>", "x", {}, {}},
        // Headings, sizes, fonts
        {"<h2>T</h2>x", "T\n\nx", {{"T", 0, 32.0f, white}, {"\n\nx", 0, 18.0f, white}}, {}},
        {"<h1>a</h1><h3>b</h3><h4>c</h4><h5>d</h5>",
         "a\n\nb\n\nc\n\nd",
         {{"a", 0, 36.0f, white},
          {"\n\n", 0, 18.0f, white},
          {"b", 0, 28.0f, white},
          {"\n\n", 0, 18.0f, white},
          {"c", 0, 24.0f, white},
          {"\n\nd", 0, 18.0f, white}},
         {}},
        {"<small>s</small><big>b</big>", "sb", {{"s", 0, 13.5f, white}, {"b", 0, 22.5f, white}}, {}},
        {"<font size=\"20\">a<pre>c</pre>d</font>",
         "acd",
         {{"a", 0, 20.0f, white}, {"c", 0, 12.0f, white}, {"d", 0, 20.0f, white}},
         {}},
        {"<font size=\"20\"><font size=\"30\">a</font>b</font>c",
         "abc",
         {{"a", 0, 30.0f, white}, {"bc", 0, 20.0f, white}},
         {}},
        {"<font size=\"12.5\">a</font>", "a", {{"a", 0, 12.5f, white}}, {}},
        {"<font SIZE=\"40\">x</font>", "x", {{"x", 0, 18.0f, white}}, {}},
        {"<font color=\"#FFa0b1\">x</font>y<font color=\"#ffa0b1\">z</font>",
         "xyz",
         {{"x", 0, 18.0f, 0xFFFFA0B1u}, {"y", 0, 18.0f, white}, {"z", 0, 18.0f, 0xFFFFA0B1u}},
         {}},
        {"<span style=\"font-weight: bold; color: #00ff00; font-size: 24px; text-decoration: "
         "underline\">x</span>y",
         "xy",
         {{"x", 5, 24.0f, 0xFF00FF00u}, {"y", 0, 18.0f, white}},
         {}},
        {"<span style=\"bogus; font-size 30px; color:#0000ff:extra\">x</span>",
         "x",
         {{"x", 0, 18.0f, 0xFF0000FFu}},
         {}},
        // Lists and paragraphs
        {"<ul><li>a<li>b</ul>c", "\n  - a\n  - b\nc", {}, {}},
        {"<ol><li>a</li></ol>", "\n  - a\n", {}, {}},
        {"<p>a</p><p class=\"x\">b", "\na\n\nb", {}, {}},
        {"<P>a", "a", {}, {}},
        // Pictures that do not exist leave no trace
        {"a<img src=\"missing.png\">b", "ab", {}, {}},
        // Characters beyond ASCII pass through
        {"\xc3\x9cnic\xc3\xb6"
         "de",
         u ("\xc3\x9cnic\xc3\xb6"
            "de"),
         {},
         {}},
    };

    for (const auto& c : cases)
    {
        const auto html = juce::String::fromUTF8 (c.html);
        // Each case is read after a reset, so no case leaks style into the next.
        SCOPED_TRACE (html.replace ("\n", "\\n").toStdString());
        read (html);

        EXPECT_EQ (text(), c.text);
        if (!c.segments.empty())
        {
            EXPECT_EQ (segments(), c.segments);
        }
        EXPECT_EQ (linksOf (view), c.links);
        // The image list stays empty in every case, including the missing picture.
        EXPECT_TRUE (view.getImages().isEmpty());
    }
}

// The default face is Verdana. pre uses the platform's default monospaced face for its own run and
// then restores the face in force before it, even a face set by an unclosed font tag.
TEST_F (HtmlReaderTest, FacesFollowFontPreAndSpan)
{
    struct Case
    {
        const char* html;
        juce::String faceInside;
        juce::String faceAfter;
    };
    const Case cases[] = {
        {"<font face=\"DejaVu Serif\">x</font>y", "DejaVu Serif", "Verdana"},
        {"<pre>x</pre>y", juce::Font::getDefaultMonospacedFontName(), "Verdana"},
        {"<span style=\"font-family: 'DejaVu Serif'\">x</span>y", "DejaVu Serif", "Verdana"},
        {"<font face=\"DejaVu Serif\"><pre>x</pre>y", juce::Font::getDefaultMonospacedFontName(),
         "DejaVu Serif"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.html);
        read (c.html);
        const auto& runs = view.getStyledRuns();
        ASSERT_EQ (runs.size(), 2);
        EXPECT_EQ (runs[0].font.getTypefaceName(), c.faceInside);
        EXPECT_EQ (view.getCurrentFace(), c.faceAfter);
    }
}

TEST_F (HtmlReaderTest, MissingFamilyKeepsItsNameAndFallsBackWithBoldAndItalic)
{
    // The requested name is kept as the current face, while the run falls back to the default
    // sans-serif font and stays bold and italic.
    read ("<font face=\"No Such Family\"><b><i>x");
    EXPECT_EQ (view.getCurrentFace(), "No Such Family");
    const auto& font = view.getStyledRuns()[0].font;
    EXPECT_EQ (font.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_TRUE (font.isBold());
    EXPECT_TRUE (font.isItalic());
}

TEST_F (HtmlReaderTest, StyleCarriesOverToTheNextAppendButNotAcrossAReset)
{
    read ("<b><font color=\"#123456\">x");
    view.appendHtml ("y");
    EXPECT_EQ (segments(), std::vector<Segment> ({{"xy", 1, 18.0f, 0xFF123456u}}));

    // clear(false) empties the text but keeps bold and the colour. clear(true) also restores white
    // 18-pixel Verdana on a black background.
    view.clear (false);
    view.appendHtml ("z");
    EXPECT_EQ (segments(), std::vector<Segment> ({{"z", 1, 18.0f, 0xFF123456u}}));

    view.clear (true);
    view.appendHtml ("w");
    EXPECT_EQ (segments(), std::vector<Segment> ({{"w", 0, 18.0f, white}}));
    EXPECT_EQ (view.getCurrentFace(), "Verdana");
    EXPECT_EQ (view.getTextEditor().findColour (juce::TextEditor::backgroundColourId),
               juce::Colour (0xFF000000u));
}

// What a page asks for that the reader cannot do is listed, so that a page's author can
// find it; what the reader does, however odd, is not.
TEST_F (HtmlReaderTest, TagsAndEntitiesOutsideTheSubsetAreListedInReadingOrder)
{
    struct Case
    {
        const char* html;
        juce::StringArray ignored;
    };

    // Recognised markup such as </ul>, &nbsp; or <br> is not listed. Neither is a bare "&;", which
    // reads as text. Unrecognised pieces such as <ul>, </li>, &AMP; and &#0; are listed each time
    // they occur, in reading order.
    const Case cases[] = {
        {"<b>x</b> &amp; <i>y</i><br>&#65;&nbsp;<a href=\"p.htm\">p</a><h2>h</h2><li>l</ul>", {}},
        {"a<br/>b<BR>c<hr>", {"<br/>", "<BR>", "<hr>"}},
        {"<ul><li>x</li></ul>", {"<ul>", "</li>"}},
        {"&copy; &AMP; &#; &#0; x&;", {"&copy;", "&AMP;", "&#;", "&#0;"}},
        {"<html><body><p>x</p></body></html>", {"<html>", "<body>", "</body>", "</html>"}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.html);
        read (c.html);
        EXPECT_EQ (view.getIgnoredMarkup(), c.ignored);
    }

    // clear(false) keeps the style but still empties this list.
    view.clear (false);
    EXPECT_TRUE (view.getIgnoredMarkup().isEmpty());
}

TEST_F (HtmlReaderTest, TextHeightFollowsTheLaidOutText)
{
    read ("one");
    const int oneLine = view.getTextHeight();
    EXPECT_EQ (oneLine, view.getTextEditor().getTextHeight());
    EXPECT_GT (oneLine, 20); // the top indent and one line

    read ("one<br>two<br>three");
    EXPECT_GT (view.getTextHeight(), oneLine);
    EXPECT_EQ (view.getTextHeight(), view.getTextEditor().getTextHeight());
}

TEST_F (HtmlReaderTest, LastLineFitsWhateverTheClosingTagsLeaveBehind)
{
    // The text's size must cover its last line even when the page ends in another size
    // than the one its last line was written in.
    for (const char* html :
         {"a<br><small>gjpq</small>", "a<br><font size=\"12\">gjpq</font>",
          "<font size=\"12\">a<br>gjpq</font>", "<h1>T</h1>a<br><pre>gjpq</pre>", "a<br><big>gjpq</big>"})
    {
        SCOPED_TRACE (html);
        read (html);
        auto& editor = view.getTextEditor();
        juce::Component* holder = nullptr;
        for (auto* child : editor.getChildren())
            if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
                holder = viewport->getViewedComponent();
        ASSERT_NE (holder, nullptr);

        // last indexes the final character. Its box is mapped into the viewport's content
        // component, where the view's text height is measured.
        const int last = editor.getTotalNumChars() - 1;
        const auto lastBox =
            holder->getLocalArea (&editor, editor.getTextBounds ({last, last + 1}).getBounds());
        // The box includes the line's extra spacing below its glyphs, which may hang out.
        const int spacing = (int) std::ceil (lastBox.getHeight() * (1.0 - 1.0 / 1.1)) + 1;
        EXPECT_LE (lastBox.getBottom(), view.getTextHeight() + spacing);
        // The content component's height equals the reported text height exactly.
        EXPECT_EQ (holder->getHeight(), view.getTextHeight());
    }
}

//==============================================================================
class HtmlPictureTest : public HtmlReaderTest
{
public:
    HtmlPictureTest()
    {
        // Shelf entries are keyed by picture names written with underscores. The
        // "my-picture.v2.png" lookup below finds mypicture_v2_png, so '-' is dropped and each '.'
        // becomes '_'.
        headless::PictureShelf::put ("picture_png", headless::makePng (64, 48, juce::Colours::red));
        headless::PictureShelf::put ("tall_png", headless::makePng (10, 64, juce::Colours::blue));
        headless::PictureShelf::put ("page_png", headless::makePng (40, 411, juce::Colours::yellow));
        headless::PictureShelf::put ("thin_png", headless::makePng (1, 64, juce::Colours::green));
        headless::PictureShelf::put ("mypicture_v2_png", headless::makePng (8, 8, juce::Colours::white));
        // Bytes that do not load as an image, for a picture that comes out empty.
        juce::MemoryBlock garbage;
        garbage.append ("not a picture", 13);
        headless::PictureShelf::put ("broken_png", garbage);
    }

    // With the caret at the end of the text, the caret's height is the height of the last line,
    // which the tests use as the line height.
    int caretHeight()
    {
        view.getTextEditor().setCaretPosition (view.getTextEditor().getTotalNumChars());
        return view.getTextEditor().getCaretRectangle().getHeight();
    }

    juce::Component* textHolder()
    {
        for (auto* child : view.getTextEditor().getChildren())
            if (auto* viewport = dynamic_cast<juce::Viewport*> (child))
                return viewport->getViewedComponent();
        return nullptr;
    }
};

TEST_F (HtmlPictureTest, PictureSitsBelowTheCaretLineFollowedByBlankLines)
{
    read ("x");
    const int lineHeight = caretHeight();
    const auto caretBottom = view.getTextEditor().getCaretRectangle().getBottom();

    view.appendHtml ("<img src=\"picture.png\">after");

    ASSERT_EQ (view.getImages().size(), 1);
    const auto* picture = view.getImages()[0];
    EXPECT_EQ (picture->getName(), "picture.png");
    EXPECT_EQ (picture->getParentComponent(), textHolder()); // scrolls with the text
    EXPECT_EQ (picture->getWidth(), 64);
    EXPECT_EQ (picture->getHeight(), 48);
    EXPECT_EQ (picture->getX(), 5); // the left indent
    // The picture's top meets the bottom of the caret line. This is compared in screen coordinates
    // because the picture lives in the scrolled content.
    EXPECT_EQ (textHolder()->localPointToGlobal (picture->getPosition()).y,
               view.getTextEditor().localPointToGlobal (juce::Point<int> (0, caretBottom)).y);

    // Enough breaks of 1.1 line heights to cover the line and the picture. With a 20-pixel line,
    // 68 / 22 = 3.09 rounds up to 4. The epsilon stops an exact quotient such as 3.0 from rounding
    // up to 4 through float error.
    const auto breaks = (int) std::ceil ((lineHeight + 48) / (lineHeight * 1.1) - 1.0e-6);
    EXPECT_EQ (text(), "x" + juce::String::repeatedString ("\n", breaks) + "after");
}

TEST_F (HtmlPictureTest, WidthAttributeScalesWithProportionsAndIsCapped)
{
    struct Case
    {
        const char* html;
        int width;
        int height;
    };
    // At width 32, the 64 by 48 picture scales to 32 by 24, and widths of 0 or below are ignored.
    // A huge width is capped at 4096, giving 4096 by 3072. For the 1 by 64 picture, the 4096 cap
    // falls on the height, giving 64 by 4096.
    const Case cases[] = {
        {"<img src=\"picture.png\" width=\"32\">", 32, 24},
        {"<img src=\"picture.png\" width=\"0\">", 64, 48},
        {"<img src=\"picture.png\" width=\"-5\">", 64, 48},
        {"<img src=\"picture.png\" width=\"99999999999\">", 4096, 3072},
        {"<img src=\"tall.png\" width=\"5\">", 5, 32},
        {"<img src=\"thin.png\" width=\"4096\">", 64, 4096},
        {"<img src=\"my-picture.v2.png\">", 8, 8},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.html);
        read (c.html);
        ASSERT_EQ (view.getImages().size(), 1);
        EXPECT_EQ (view.getImages()[0]->getWidth(), c.width);
        EXPECT_EQ (view.getImages()[0]->getHeight(), c.height);

        // The blank lines under it stay bounded by the capped height (lines of 18 px text
        // are well over 10 px).
        EXPECT_LE (text().length(), 4096 / 10);
    }
}

TEST_F (HtmlPictureTest, TextAfterAPictureStartsBelowIt)
{
    for (const float size : {12.0f, 18.0f, 21.0f, 30.0f, 50.0f})
        for (const char* source : {"tall.png", "picture.png", "mypicture.v2.png", "page.png"})
        {
            SCOPED_TRACE (juce::String (size) + " " + source);
            // Lines before the picture put it at a height that is not a whole pixel.
            read ("<font size=\"" + juce::String (size) + "\">a<br>b<br>x<img src=\"" + source + "\">y");
            ASSERT_EQ (view.getImages().size(), 1);

            auto& editor = view.getTextEditor();
            const auto* picture = view.getImages()[0];
            const auto pictureBounds =
                editor.getLocalArea (picture->getParentComponent(), picture->getBounds());
            const auto xBounds = editor.getTextBounds ({4, 5}).getBounds();
            const auto yIndex = text().length() - 1;
            const auto yBounds = editor.getTextBounds ({yIndex, yIndex + 1}).getBounds();

            EXPECT_GE (pictureBounds.getY(), xBounds.getY() + (int) size - 1); // below the line before
            EXPECT_GE (yBounds.getY(), pictureBounds.getBottom());             // the text after clears it
            // Two lines of 1.1 times the text size is the most space allowed between the picture's
            // bottom and the next text.
            EXPECT_LT (yBounds.getY(),
                       pictureBounds.getBottom() + 2 * (int) std::ceil (size * 1.1f)); // closely
        }
}

TEST_F (HtmlPictureTest, MissingOrBrokenPicturesTakeNoRoom)
{
    read ("a<img src=\"missing.png\">b");
    EXPECT_TRUE (view.getImages().isEmpty());
    EXPECT_EQ (text(), "ab");

    read ("a<img src=\"broken.png\" width=\"40\">b");
    // A broken picture still yields a component, but with height 0 and no blank lines after it.
    ASSERT_EQ (view.getImages().size(), 1);
    EXPECT_EQ (view.getImages()[0]->getHeight(), 0);
    EXPECT_EQ (text(), "ab");

    // An empty src, or no src at all, adds no picture.
    read ("a<img src=\"\">b<img alt=\"x\">c");
    EXPECT_TRUE (view.getImages().isEmpty());
    EXPECT_EQ (text(), "abc");
}

TEST_F (HtmlPictureTest, ClearRemovesThePictures)
{
    view.clear (true);
    // Counted after a reset, so the editor's own children form the baseline.
    const int ownChildren = textHolder()->getNumChildComponents();
    view.appendHtml ("<img src=\"picture.png\"><img src=\"picture.png\">");
    EXPECT_EQ (view.getImages().size(), 2);
    EXPECT_EQ (textHolder()->getNumChildComponents(), ownChildren + 2);

    view.clear (false);
    EXPECT_TRUE (view.getImages().isEmpty());
    EXPECT_EQ (textHolder()->getNumChildComponents(), ownChildren);
}
