#include "MobileStyleTextEditor.h"

#include "OrvDelayedCall.h"

#include <cmath>

namespace
{
constexpr int fadeMilliseconds = 200;
constexpr int focusDelayMs = 250;

// Labels sized to their text exactly: without the default border insets the text
// would be squeezed to fit.
void placeTextLabel (juce::Component& parent, juce::Label& label, const juce::String& text,
                     const juce::Font& font, int height, float centreY)
{
    parent.addAndMakeVisible (label);
    label.setBorderSize ({});
    label.setText (text, juce::dontSendNotification);
    label.setSize ((int) std::ceil (font.getStringWidthFloat (text)), height);
    label.setFont (font);
    label.setCentreRelative (0.5f, centreY);
    label.setInterceptsMouseClicks (false, false);
}
} // namespace

//==============================================================================
MobileStyleTextEditor::TextEditorWithClearButton::TextEditorWithClearButton() : juce::TextEditor ({}, 0)
{
    // The prompt's font nearly fills the field: centred on its line, descenders stay in.
    setJustification (juce::Justification::centredLeft);
    setIndents (4, 0);
}

MobileStyleTextEditor::TextEditorWithClearButton::~TextEditorWithClearButton() = default;

void MobileStyleTextEditor::TextEditorWithClearButton::resized()
{
    const float w = (float) getWidth();
    const float h = (float) getHeight();
    const float side = juce::jmax (h - 12.0f, 0.0f);
    clearButtonArea = {w - h + 6.0f, 6.0f, side, side};

    // Keep the text out from under the button: the right border ends where it begins.
    // setBorder() lays out again, which comes back here once with nothing to change.
    const juce::BorderSize<int> border (1, 1, 1, juce::jmax (3, getHeight() - 4));
    if (getBorder() != border)
        setBorder (border);
    else
        juce::TextEditor::resized();
}

void MobileStyleTextEditor::TextEditorWithClearButton::paint (juce::Graphics& g)
{
    const auto background = findColour (juce::TextEditor::backgroundColourId);
    const auto circleColour = background.contrasting (1.0f).withAlpha ((juce::uint8) 0x59);
    const auto crossColour = circleColour.contrasting (1.0f);

    g.setColour (circleColour);
    g.fillEllipse (clearButtonArea);

    const float x = clearButtonArea.getX();
    const float y = clearButtonArea.getY();
    const float s = juce::jmax (clearButtonArea.getWidth() - 10.0f, 0.0f);
    const float t = juce::jmax (clearButtonArea.getHeight() - 10.0f, 0.0f);
    g.setColour (crossColour);
    g.drawLine (x + 5.0f, y + 5.0f, x + 5.0f + s, y + 5.0f + t, 1.5f);
    g.drawLine (x + 5.0f + s, y + 5.0f, x + 5.0f, y + 5.0f + t, 1.5f);

    // What juce::TextEditor paints by itself. It covers the button unless the field's
    // background is transparent, which is how the prompt sets it up.
    getLookAndFeel().fillTextEditorBackground (g, getWidth(), getHeight(), *this);
}

void MobileStyleTextEditor::TextEditorWithClearButton::mouseUp (const juce::MouseEvent& e)
{
    if (clearButtonArea.toNearestInt().contains (e.getEventRelativeTo (this).getPosition()))
        setText ({}, false);

    juce::TextEditor::mouseUp (e);
}

//==============================================================================
MobileStyleTextEditor::MobileStyleTextEditor (int maxLength, const juce::String& allowed)
    : maxTextLength (maxLength), allowedCharacters (allowed)
{
    setColour (juce::Label::backgroundColourId, juce::Colour (0xFF000000u));
}

MobileStyleTextEditor::~MobileStyleTextEditor()
{
    okButton.reset();
}

void MobileStyleTextEditor::show (bool visible, const juce::String& prompt, const juce::String& initialText,
                                  int fieldWidth, int height)
{
    if (!visible)
    {
        hide();
        return;
    }

    const juce::Font font ((float) height * 0.85f);

    placeTextLabel (*this, promptLabel, prompt, font, height, 0.05f);

    addAndMakeVisible (textField);
    textField.setInputRestrictions (maxTextLength, allowedCharacters);
    textField.setSize (fieldWidth, height);
    textField.setFont (font);
    textField.setCentreRelative (0.46f, 0.16f);

    // The field and the button follow the look-and-feel, not the overlay's own colour.
    const auto fieldColour = getLookAndFeel().findColour (juce::Label::backgroundColourId);
    textField.setColour (juce::TextEditor::backgroundColourId, fieldColour);
    textField.setColour (juce::TextEditor::textColourId, fieldColour.contrasting (1.0f));

    textField.onReturnKey = [this] { submit(); };
    textField.onEscapeKey = [this] { cancel(); };
    textField.setText (initialText, false);

    // The owner may delete the prompt before the focus call comes.
    OrvDelayedCall::schedule (focusDelayMs,
                              [safeThis = juce::Component::SafePointer<MobileStyleTextEditor> (this)]
                              {
                                  if (safeThis != nullptr)
                                      safeThis->focusTextField();
                              });

    okButton = std::make_unique<juce::TextButton> ("OK");
    addAndMakeVisible (*okButton);
    okButton->setBounds (textField.getRight() + 5, textField.getY(), 80, textField.getHeight());
    okButton->onClick = [this] { submit(); };
    okButton->setColour (juce::TextButton::buttonColourId, fieldColour);

    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMilliseconds);
}

void MobileStyleTextEditor::setHintText (const juce::String& text)
{
    const juce::Font font (juce::Font::getDefaultSansSerifFontName(), 15.0f, juce::Font::italic);
    placeTextLabel (*this, hintLabel, text, font, 160, 0.25f);
}

void MobileStyleTextEditor::focusTextField()
{
    textField.setVisible (true);
    textField.grabKeyboardFocus();
}

void MobileStyleTextEditor::submit()
{
    // The owner may delete or replace this prompt from inside its callback.
    const juce::Component::SafePointer<MobileStyleTextEditor> safeThis (this);
    if (const auto callback = onTextEntered)
        callback (textField.getText());

    if (safeThis != nullptr)
        hide();
}

void MobileStyleTextEditor::cancel()
{
    hide();
}

void MobileStyleTextEditor::hide()
{
    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMilliseconds);
}

void MobileStyleTextEditor::mouseUp (const juce::MouseEvent& e)
{
    // The labels let clicks through, so a release on them arrives here as outside.
    if (!textField.getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        cancel();
}

void MobileStyleTextEditor::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::Label::backgroundColourId));
}
