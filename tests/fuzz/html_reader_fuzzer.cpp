// Feeds arbitrary bytes to the HTML view's reader: it must neither crash nor hang nor
// grow without bound, whatever the page holds. Valid UTF-8 is read as such; anything
// else as Latin-1 bytes, the way the help viewer reads its pages. A few pictures are
// known by name (one of them undecodable) so that picture tags reach the layout.
#include "OrvHtmlTextEdit.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstdint>
#include <map>

namespace
{
juce::MemoryBlock makePng (int width, int height)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::orange);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

const char* findPicture (const char* name, int& size)
{
    // Kept for the whole run: the image cache keys decoded pictures by address.
    static const std::map<juce::String, juce::MemoryBlock> pictures = []
    {
        std::map<juce::String, juce::MemoryBlock> shelf;
        shelf["a_png"] = makePng (64, 48);
        shelf["b_png"] = makePng (1, 200);
        shelf["c_png"] = juce::MemoryBlock ("not a picture", 13);
        return shelf;
    }();

    const auto found = pictures.find (juce::String (name));
    size = found != pictures.end() ? (int) found->second.getSize() : 0;
    return found != pictures.end() ? static_cast<const char*> (found->second.getData()) : nullptr;
}

OrvHtmlTextEdit& view()
{
    // Set up once and never torn down: the framework's own statics go away at exit in an
    // order of their own, so it is not shut down, and the view stays reachable to the end.
    static const bool initialised = []
    {
        juce::initialiseJuce_GUI();
        return true;
    }();
    static auto* const instance = []
    {
        auto* v = new OrvHtmlTextEdit();
        v->setSize (500, 300);
        v->pictureSource = findPicture;
        v->openWebLink = [] (const juce::String&) {};
        return v;
    }();
    juce::ignoreUnused (initialised);
    return *instance;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const auto* text = reinterpret_cast<const char*> (data);
    const auto length = (int) size;

    juce::String html;
    if (size > 0 && juce::CharPointer_UTF8::isValidString (text, length))
        html = juce::String::fromUTF8 (text, length);
    else
        for (size_t i = 0; i < size; ++i)
            html += juce::String::charToString ((juce::juce_wchar) data[i]);

    auto& v = view();
    v.clear ((size & 1) == 0);
    v.setMobileStyle ((size & 2) != 0);
    v.appendHtml (html);
    v.findNext ("a");

    // Everything recorded stays inside the text.
    const int total = v.getTextEditor().getTotalNumChars();
    for (const auto& link : v.getLinks())
        if (link.start < 0 || link.start > link.end || link.end > total)
            __builtin_trap();
    for (const auto* picture : v.getImages())
        if (picture->getWidth() > OrvHtmlTextEdit::maxPictureSize ||
            picture->getHeight() > OrvHtmlTextEdit::maxPictureSize)
            __builtin_trap();

    return 0;
}
