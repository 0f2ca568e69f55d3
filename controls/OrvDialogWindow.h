#pragma once

#include "SquareButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

// The editor's own modal dialog: a 400 x 200 overlay laid over the design surface (not
// a desktop window) with a title bar, a message and, by type, an OK button, OK and
// Cancel, a self-closing countdown or a swinging pendulum while a long job runs. The
// owner creates one, keeps it hidden and reconfigures it with every show().
class OrvDialogWindow : public juce::Component, public juce::KeyListener, private juce::Timer
{
public:
    enum Type
    {
        messageType = 0,     // OK centred
        selfClosingType = 1, // OK centred; a countdown closes it after width / progressStep ticks
        errorType = 2,       // OK centred on a red body
        questionType = 3,    // OK left, Cancel right
        pleaseWaitType = 4   // no buttons; pendulum; reports false once, 150 ms after show
    };

    OrvDialogWindow();
    ~OrvDialogWindow() override;

    // Configures and shows the dialog modally; returns at once. The callback replaces
    // the previous one (which is dropped uncalled) and receives true for OK or Return,
    // false for Cancel, Escape and the please-wait start signal.
    // any thread (takes the message-manager lock)
    void show (int type, const juce::String& title, const juce::String& message,
               std::function<void (bool)> onClose);

    // Fades out, leaves the modal state and stops the timer; reports nothing.
    // any thread (takes the message-manager lock)
    void close();

    int getDialogType() const noexcept { return dialogType; }
    const juce::String& getTitle() const noexcept { return title; }
    const juce::String& getMessage() const noexcept { return message; }
    juce::Colour getBodyColour() const noexcept { return backgroundColour; }
    float getProgress() const noexcept { return progress; }
    float getProgressStep() const noexcept { return progressStep; }
    bool isTicking() const noexcept { return isTimerRunning(); }
    int getTickInterval() const noexcept { return getTimerInterval(); }

    SquareButton& getOkButton() noexcept { return *okButton; }
    SquareButton& getCancelButton() noexcept { return *cancelButton; }

    // One step of the countdown or the pendulum. message thread
    void timerCallback() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

private:
    void okButtonClicked();
    void cancelButtonClicked();
    void closeAndReport (bool result);
    bool isTopmostModal() const;

    std::unique_ptr<SquareButton> okButton;
    std::unique_ptr<SquareButton> cancelButton;
    int dialogType = -1;
    juce::String title;
    juce::String message;
    juce::Colour backgroundColour;
    float progress = 0.0f;
    float progressStep = 0.0f;
    std::function<void (bool)> onClose;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvDialogWindow)
};
