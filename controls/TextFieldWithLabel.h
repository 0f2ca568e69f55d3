#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// A label and a one-line text editor side by side, laid out once at construction.
// Message thread only.
class TextFieldWithLabel : public juce::Component
{
public:
    // Sizes itself to (labelWidth + editorWidth) x height; its component ID becomes
    // `name`, the label is named "lbl_" + name and the editor "txe_" + name.
    TextFieldWithLabel (const juce::String& name, const juce::String& labelText,
                        const juce::String& initialText, int labelWidth, int editorWidth, int height);
    ~TextFieldWithLabel() override;

    // Each is called only when set; the initial text calls none of them.
    std::function<void (const juce::String&)> onTextChanged; // with the whole text, after every change
    std::function<void()> onReturnKey;
    std::function<void()> onEscapeKey;
    std::function<void()> onFocusLost;

    // The font both parts use at a given height: max(height - 6, 8).
    static juce::Font fieldFont (int height);

    juce::Label& getLabel() noexcept { return *label; }
    juce::TextEditor& getEditor() noexcept { return *editor; }

private:
    std::unique_ptr<juce::Label> label;
    std::unique_ptr<juce::TextEditor> editor;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextFieldWithLabel)
};
