#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// A full-panel overlay asking for one line of text in a large, touch-friendly layout:
// a prompt line, an optional hint line, a field with a round clear button inside its
// right end and an OK button beside it. Return or OK hand the text to onTextEntered;
// Escape or a click outside the field close it without an answer. The owner sets the
// bounds and the overlay colour (juce::Label::backgroundColourId), adds it to a parent
// and calls show().
class MobileStyleTextEditor : public juce::Component
{
public:
    // A single-line juce::TextEditor that draws and handles the clear button.
    class TextEditorWithClearButton : public juce::TextEditor
    {
    public:
        TextEditorWithClearButton();
        ~TextEditorWithClearButton() override;

        juce::Rectangle<float> getClearButtonArea() const noexcept { return clearButtonArea; }

        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        juce::Rectangle<float> clearButtonArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TextEditorWithClearButton)
    };

    // maxTextLength 0: no limit; allowedCharacters empty: all characters.
    MobileStyleTextEditor (int maxTextLength, const juce::String& allowedCharacters);
    ~MobileStyleTextEditor() override;

    // true lays the prompt out and fades it in; false fades it out and hides it.
    // message thread
    void show (bool visible, const juce::String& prompt = "Enter: ", const juce::String& initialText = {},
               int fieldWidth = 200, int height = 36);

    // Shows the hint line under the prompt. message thread
    void setHintText (const juce::String& text);

    // Reports the field's text, then hides (Return, OK). message thread
    void submit();

    // Hides without reporting (Escape, a click outside the field). message thread
    void cancel();

    // Receives the field's whole text on Return or OK, before the overlay fades out.
    std::function<void (const juce::String&)> onTextEntered;

    juce::Label& getPromptLabel() noexcept { return promptLabel; }
    juce::Label& getHintLabel() noexcept { return hintLabel; }
    TextEditorWithClearButton& getTextField() noexcept { return textField; }
    juce::TextButton* getOkButton() noexcept { return okButton.get(); }

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    void hide();
    void focusTextField();

    juce::Label promptLabel;
    juce::Label hintLabel;
    TextEditorWithClearButton textField;
    std::unique_ptr<juce::TextButton> okButton;
    int maxTextLength;
    juce::String allowedCharacters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MobileStyleTextEditor)
};
