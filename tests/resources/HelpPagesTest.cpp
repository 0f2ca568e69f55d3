#include "ResourceTestSupport.h"

#include "EmbeddedResources.h"
#include "OrvHtmlTextEdit.h"

#include <gtest/gtest.h>

#include <map>

// The manual's pages as the help view reads them, on every platform: plain ASCII (the
// viewer takes each byte as one character), nothing the reader cannot show, every picture
// there, every link going to an embedded page or to the web, and every page reachable
// from the first.
using namespace velmora::test;

namespace
{
const char* const pages[] = {"help.htm", "help_eula.htm"};

// The pages as each build embeds them: this one's own (""), and the Windows build's, which
// embeds the files of resources/windows in place of those of the same name.
const char* const platforms[] = {"", "windows"};

juce::MemoryBlock platformFile (const juce::String& platform, const juce::String& fileName)
{
    juce::MemoryBlock data;
    if (platform.isNotEmpty())
    {
        const auto replacement = resourceFolder().getChildFile (platform).getChildFile (fileName);
        if (replacement.existsAsFile() && replacement.loadFileAsData (data))
            return data;
    }
    return embeddedFile (fileName);
}

// The pictures that exist for the manual; each must appear on some page.
const char* const manualPictures[] = {"clavi_pickups.jpg", "clavi_tabs.jpg", "help_amp.jpg",
                                      "help_fx.jpg",       "help_wah.jpg",   "menu.png",
                                      "add_w64.png",       "gears_w128.png"};

struct ReadPage
{
    juce::StringArray ignoredMarkup;
    juce::Array<OrvHtmlTextEdit::HtmlLink> links;
    juce::StringArray picturesAsked;
    juce::StringArray picturesMissing;
    int picturesShown = 0;
    juce::String text;
};

ReadPage readPage (const juce::String& html)
{
    ReadPage result;
    OrvHtmlTextEdit view;
    view.setSize (1014, 448);
    view.pictureSource = [&result] (const char* resourceName, int& size) -> const char*
    {
        result.picturesAsked.add (resourceName);
        const char* data = EmbeddedResources::getNamedResource (resourceName, size);
        if (data == nullptr)
            result.picturesMissing.add (resourceName);
        return data;
    };

    view.clear (true);
    view.appendHtml (html);

    result.ignoredMarkup = view.getIgnoredMarkup();
    result.links = view.getLinks();
    result.text = view.getTextEditor().getText();
    for (auto* picture : view.getImages())
        result.picturesShown += picture->getImage().isValid() && picture->getWidth() > 0 ? 1 : 0;
    return result;
}

bool isAsciiText (const juce::MemoryBlock& data)
{
    for (size_t i = 0; i < data.getSize(); ++i)
    {
        const auto byte = (juce::uint8) data[i];
        if (byte > 126 || (byte < 32 && byte != '\n' && byte != '\r' && byte != '\t'))
            return false;
    }
    return true;
}

bool isWebLink (const juce::String& target)
{
    return target.startsWith ("https://") || target.startsWith ("http://");
}
// Every link of the platform's pages goes to the web or to a page of the same platform,
// every page can be reached from the first one, and every page leads somewhere, so the
// viewer's history always has a way back and forth.
void checkLinks (const juce::String& platform)
{
    SCOPED_TRACE (platform);
    std::map<juce::String, juce::StringArray> pageLinks;

    for (const auto* page : pages)
    {
        SCOPED_TRACE (page);
        const auto read = readPage (platformFile (platform, page).toString());

        for (const auto& link : read.links)
        {
            SCOPED_TRACE (link.target);
            EXPECT_LT (link.start, link.end) << "a link without text";

            if (isWebLink (link.target))
                EXPECT_TRUE (OrvHtmlTextEdit::isOpenableWebLink (link.target));
            else
            {
                EXPECT_FALSE (platformFile (platform, link.target).isEmpty()) << "no such page";
                EXPECT_TRUE (link.target.endsWith (".htm"));
                pageLinks[page].addIfNotAlreadyThere (link.target);
            }
        }
    }

    juce::StringArray reached{"help.htm"};
    for (int i = 0; i < reached.size(); ++i)
        for (const auto& target : pageLinks[reached[i]])
            reached.addIfNotAlreadyThere (target);

    for (const auto* page : pages)
    {
        EXPECT_TRUE (reached.contains (page)) << page << " cannot be reached from help.htm";
        EXPECT_FALSE (pageLinks[page].isEmpty()) << page << " links to no other page";
    }
}
} // namespace

TEST (HelpPages, ReadWithoutLossAndShowEveryPicture)
{
    for (const auto* platform : platforms)
        for (const auto* page : pages)
        {
            SCOPED_TRACE (juce::String (platform) + ": " + page);
            const auto data = platformFile (platform, page);
            ASSERT_FALSE (data.isEmpty());
            EXPECT_TRUE (isAsciiText (data));

            const auto read = readPage (data.toString());
            EXPECT_TRUE (read.ignoredMarkup.isEmpty()) << read.ignoredMarkup.joinIntoString (" ");
            EXPECT_TRUE (read.picturesMissing.isEmpty()) << read.picturesMissing.joinIntoString (" ");
            EXPECT_EQ (read.picturesShown, read.picturesAsked.size());
            EXPECT_TRUE (read.text.isNotEmpty());
        }
}

TEST (HelpPages, LinksGoToEmbeddedPagesOrTheWebAndReachEveryPage)
{
    for (const auto* platform : platforms)
        checkLinks (platform);
}

TEST (HelpPages, UseEveryPictureMadeForTheManual)
{
    for (const auto* platform : platforms)
    {
        SCOPED_TRACE (platform);
        juce::StringArray used;
        for (const auto* page : pages)
            used.addArray (readPage (platformFile (platform, page).toString()).picturesAsked);

        for (const auto* picture : manualPictures)
            EXPECT_TRUE (used.contains (EmbeddedResources::resourceNameForFile (picture))) << picture;
    }
}
