/*
 * Checks that isSafeXmlStructure and parseXmlSafely agree on every text: each accepted text passes
 * the check and parses to an element, and each rejected one fails the check and parses to null.
 * Accepted texts include the factory bank, declarations, comments, processing instructions,
 * references, CDATA, and text after the root. Rejected texts include DOCTYPE, unknown or
 * out-of-range references, unclosed constructs, and nesting past 32. isSafeXmlName accepts only
 * plain ASCII names.
 */
#include "BankTestSupport.h"
#include "SafeXmlParser.h"

namespace
{
// Builds depth nested <a> elements with betweenOpenings after each opening tag. When that text
// holds closing tags inside a comment, processing instruction or CDATA, the real depth is
// unchanged, so 33 must still be refused.
juce::String nested (int depth, const juce::String& betweenOpenings = {})
{
    juce::String text;
    for (int i = 0; i < depth; ++i)
        text << "<a>" << betweenOpenings;
    for (int i = 0; i < depth; ++i)
        text << "</a>";
    return text;
}
} // namespace

TEST (SafeXmlParser, AcceptsWhatOurWriterAndAHandEditorWrite)
{
    const juce::String accepted[] = {
        juce::String::fromUTF8 (factoryBankBytes().data(), (int) factoryBankBytes().size()),
        "<a/>",
        "  <?xml version=\"1.0\"?>\n<!-- note --><?pi x?>\n<a x='1'\r\n   y = \"2\">text &amp; &LT; &#60; "
        "&#x3c; "
        "<![CDATA[<b></c>]]><!-- </a></a> --><b/></a> anything after the root",
        "<Velmora><Program Name=\"&quot;&apos;&gt;\"/></Velmora>",
        nested (32),
    };

    for (const auto& text : accepted)
    {
        EXPECT_TRUE (isSafeXmlStructure (text)) << text.substring (0, 80);
        EXPECT_NE (parseXmlSafely (text), nullptr) << text.substring (0, 80);
    }
}

TEST (SafeXmlParser, RejectsWhatCouldRecurseExpandOrReadOtherFiles)
{
    const juce::String rejected[] = {
        "",
        "just text",
        "<!-- only a comment -->",
        "<!DOCTYPE a [<!ENTITY e \"&e;&e;\">]><a>&e;</a>",
        "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&e;</a>",
        "<a>",
        "<a><b></a>",
        "< a/>",
        "<a x=1/>",
        "<a x='<b>'/>",
        "<a x='1' <!-- c --> />",
        "<a>&unknown;</a>",
        "<a>&#0;</a>",
        "<a>&#x110000;</a>",
        "<a>&#1234567890123;</a>",
        "<a>&#12a;</a>",
        "<a><!-- never closed </a>",
        "<a><![CDATA[ never closed </a>",
        "<a></a",            // the closing tag never ends
        "<a><?pi?>text</a>", // would stall the parser
        "<a><?pi?>  <b/></a>",
        nested (33),
        // Closing tags hidden in comments must not hide how deep the elements really go.
        nested (33, "<!--</a></a></a>-->"),
        nested (33, "<?pi </a></a>?>"),
        nested (33, "<![CDATA[</a></a>]]>"),
        "<r>" + juce::String::repeatedString ("<a x='&quot;'>", 40),
    };

    for (const auto& text : rejected)
    {
        EXPECT_FALSE (isSafeXmlStructure (text)) << text.substring (0, 80);
        EXPECT_EQ (parseXmlSafely (text), nullptr) << text.substring (0, 80);
    }
}

TEST (SafeXmlParser, NamesMustBePlainAscii)
{
    for (const auto* name : {"Name", "a-b_c:d.e", "x1"})
        EXPECT_TRUE (isSafeXmlName (name)) << name;

    // Empty names, blanks, non-ASCII bytes and markup characters such as < and = are all refused.
    for (const auto* name : {"", "two words", "N\xc3\xa4me", "a<b", "a=b"})
        EXPECT_FALSE (isSafeXmlName (juce::CharPointer_UTF8 (name))) << name;
}
