#include "TextFieldWithLabel.h"

TextFieldWithLabel::TextFieldWithLabel (const juce::String& name, const juce::String& labelText,
                                        const juce::String& initialText, int labelWidth, int editorWidth,
                                        int height)
{
    setSize (labelWidth + editorWidth, height);
    setComponentID (name);

    const auto font = fieldFont (height);

    label = std::make_unique<juce::Label> ("lbl_" + name, labelText);
    label->setBounds (0, 0, labelWidth, height);
    label->setFont (font);
    addAndMakeVisible (*label);

    editor = std::make_unique<juce::TextEditor> ("txe_" + name, (juce::juce_wchar) 0);
    editor->setBounds (labelWidth, 0, editorWidth, height);
    editor->setFont (font);
    editor->setScrollbarsShown (false);
    editor->setText (initialText, true);

    editor->setColour (juce::TextEditor::backgroundColourId, juce::Colours::black);
    editor->setColour (juce::TextEditor::outlineColourId, juce::Colour (0xffadd8e6));
    editor->setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0xffffffff));
    addAndMakeVisible (*editor);

    // Connected after the initial text, which therefore reports nothing.
    editor->onTextChange = [this]
    {
        if (onTextChanged)
            onTextChanged (editor->getText());
    };
    editor->onReturnKey = [this]
    {
        if (onReturnKey)
            onReturnKey();
    };
    editor->onEscapeKey = [this]
    {
        if (onEscapeKey)
            onEscapeKey();
    };
    editor->onFocusLost = [this]
    {
        if (onFocusLost)
            onFocusLost();
    };
}

TextFieldWithLabel::~TextFieldWithLabel() = default;

juce::Font TextFieldWithLabel::fieldFont (int height)
{
    return juce::Font (juce::jmax ((float) height - 6.0f, 8.0f));
}
