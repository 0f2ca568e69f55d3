#pragma once

#include "OrvHtmlTextEdit.h"

#include <string>

// Reads the HTML subset of the help pages in one pass into the view's editor. It keeps
// one saved value per style property instead of a stack, acts on a fixed list of tags
// and entities and drops everything else without failing. Lives for one appendHtml().
class OrvHtmlTextEdit::Reader
{
public:
    explicit Reader (OrvHtmlTextEdit& view);

    // message thread
    void read (const juce::String& html);

private:
    using Buffer = std::basic_string<juce::juce_wchar>;

    void acceptText (juce::juce_wchar c);
    void append (const juce::String& text);
    void lineBreak (const char* breaks);
    void flush();

    void actOnTag (const juce::String& tag);
    void actOnEntity (const juce::String& name);
    void openLink (const juce::String& tag);
    void closeLink();
    void readFontTag (const juce::String& tag);
    void applyInlineStyle (const juce::String& style);
    void insertPicture (const juce::String& tag);
    void toggleStyle (int flag, bool toggle);

    static juce::String toString (const Buffer& buffer);

    OrvHtmlTextEdit& view;
    Buffer tagBuffer;
    Buffer entityBuffer;
    Buffer pending;
    bool insideTag = false;
    bool insideEntity = false;
    bool insidePre = false;
    juce::juce_wchar last = 0;
};
