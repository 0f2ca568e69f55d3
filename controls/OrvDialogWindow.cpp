/*
 * One reusable modal overlay whose look and behaviour are set anew by each show call. show takes
 * the message-manager lock, stores the type, texts and callback, arranges the buttons, starts the
 * timer for the countdown or pendulum, fades in and enters the modal state. The timer advances
 * progress, which paint turns into a shrinking title bar or a swinging weight. Buttons and keys
 * end in closeAndReport, which closes and then calls the stored callback. close alone reports
 * nothing, so a countdown that runs out calls no one.
 */
#include "OrvDialogWindow.h"

#include "OrvDelayedCall.h"

#include <cmath>

namespace
{
constexpr int fadeMilliseconds = 150;
constexpr int pleaseWaitSignalDelayMs = 150;
constexpr int countdownIntervalMs = 33;
constexpr int pendulumIntervalMs = 40;
constexpr int buttonWidth = 120;
constexpr int buttonHeight = 30;
const juce::Colour errorBodyColour (0xFAC02020u);
const juce::Colour titleBarColour (0xFFA0A0A0u);
const juce::Colour foregroundColour (0xFFFAFAFAu);
const juce::Colour countdownColour (0x80FFFFFFu);
} // namespace

OrvDialogWindow::OrvDialogWindow()
{
    setSize (400, 200);
    addKeyListener (this);
    setWantsKeyboardFocus (true);

    // The OK button gets its bounds only in show, because they depend on the type.
    okButton = std::make_unique<SquareButton> ("OK", 1);
    okButton->onClick = [this] (const juce::MouseEvent&) { okButtonClicked(); };
    addAndMakeVisible (*okButton);

    cancelButton = std::make_unique<SquareButton> ("Cancel", 1);
    cancelButton->setBounds (getWidth() - 160, getHeight() - 40, buttonWidth, buttonHeight);
    cancelButton->onClick = [this] (const juce::MouseEvent&) { cancelButtonClicked(); };
    addChildComponent (*cancelButton);

    // Integer division comes first: 400 / 150 gives a step of 2, so the countdown crosses the
    // 400-pixel width in 200 ticks of 33 ms, about 6.6 seconds.
    progressStep = (float) (getWidth() / 150);
}

OrvDialogWindow::~OrvDialogWindow()
{
    stopTimer();
    removeKeyListener (this);
}

bool OrvDialogWindow::isTopmostModal() const
{
    return juce::ModalComponentManager::getInstance()->getModalComponent (0) == this;
}

void OrvDialogWindow::show (int type, const juce::String& newTitle, const juce::String& newMessage,
                            std::function<void (bool)> callback)
{
    // The lock comes first: a caller on another thread must not change the texts and the
    // callback while the message thread paints or reports with them.
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (!lock.lockWasGained())
        return; // the calling thread is being stopped; leave every member alone

    dialogType = type;
    title = newTitle;
    message = newMessage;
    onClose = std::move (callback);
    progress = 0.0f;
    backgroundColour = findColour (juce::AlertWindow::backgroundColourId);
    setDescription ("Alert window: " + title + "Text: " + message);

    okButton->setVisible (true);
    // Leaving the modal state and stopping the timer here let a new show replace one still on
    // screen, without a second modal entry or the old animation running on.
    if (isTopmostModal())
        exitModalState (0);
    stopTimer();

    const int w = getWidth();
    const int h = getHeight();

    switch (type)
    {
        case questionType:
            okButton->setBounds (40, h - 40, buttonWidth, buttonHeight);
            cancelButton->setVisible (true);
            break;

        case pleaseWaitType:
            okButton->setVisible (false);
            cancelButton->setVisible (false);
            startTimer (pendulumIntervalMs);
            break;

        default: // message, self-closing, error; unknown types show as a plain message
            okButton->setBounds ((w - buttonWidth) / 2, h - 40, buttonWidth, buttonHeight);
            cancelButton->setVisible (false);
            if (type == errorType)
                backgroundColour = errorBodyColour;
            if (type == selfClosingType)
                startTimer (countdownIntervalMs);
            break;
    }

    repaint();
    centreWithSize (w, h);

    juce::Desktop::getInstance().getAnimator().fadeIn (this, fadeMilliseconds);
    toFront (true);

    if (!isTopmostModal())
        enterModalState (true, nullptr, false);

    // The please-wait callback starts the long job only once the dialog has faded in.
    // It fires whatever happens to the dialog meanwhile, except its deletion.
    if (type == pleaseWaitType && onClose != nullptr)
    {
        // The lambda captures a copy of onClose, so the signal still calls the callback given to
        // this show even if a later show has replaced it.
        OrvDelayedCall::schedule (
            pleaseWaitSignalDelayMs,
            [safeThis = juce::Component::SafePointer<OrvDialogWindow> (this), signal = onClose]
            {
                if (safeThis != nullptr)
                    signal (false);
            });
    }
}

void OrvDialogWindow::close()
{
    const juce::MessageManagerLock lock (juce::Thread::getCurrentThread());
    if (!lock.lockWasGained())
        return;

    juce::Desktop::getInstance().getAnimator().fadeOut (this, fadeMilliseconds);
    // Only the dialog's own modal entry is ended; if another component is on top of the modal
    // stack, it is left alone.
    if (isTopmostModal())
        exitModalState (0);
    stopTimer();
}

void OrvDialogWindow::closeAndReport (bool result)
{
    close();

    // The callback often shows this dialog again (an error after a failed job), which
    // replaces onClose while it runs: call a copy.
    if (const auto callback = onClose)
        callback (result);
}

void OrvDialogWindow::okButtonClicked()
{
    closeAndReport (true);
}

void OrvDialogWindow::cancelButtonClicked()
{
    closeAndReport (false);
}

bool OrvDialogWindow::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto code = key.getKeyCode();
    const auto modifiers = key.getModifiers();
    // Escape or Return with Shift, Ctrl or Alt held does nothing here and is only passed on.
    const bool modified = modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown();

    if (!modified && (code == juce::KeyPress::escapeKey || code == juce::KeyPress::returnKey))
        closeAndReport (code == juce::KeyPress::returnKey);

    // Never consumed: the key travels on to the parents.
    return false;
}

void OrvDialogWindow::timerCallback()
{
    if (dialogType == selfClosingType)
    {
        progress += progressStep;
        // When the bar runs out, the dialog stops and closes without calling the callback.
        if (progress >= (float) getWidth())
        {
            stopTimer();
            close();
        }
        repaint();
    }
    else if (dialogType == pleaseWaitType)
    {
        progress += 0.2f;
        // Wrapping by one full turn keeps the phase between -π and π. Because paint only uses its
        // sine, the swing goes on without a jump.
        if (progress > 3.1415927f)
            progress -= 6.2831855f;
        repaint();
    }
}

void OrvDialogWindow::mouseDown (const juce::MouseEvent& e)
{
    // A click raises the clicked component and gives it keyboard focus.
    if (e.eventComponent != nullptr)
        e.eventComponent->toFront (true);
}

void OrvDialogWindow::paint (juce::Graphics& g)
{
    const int w = getWidth();
    const int h = getHeight();

    g.setColour (backgroundColour);
    g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 5.0f);

    g.setColour (titleBarColour);
    g.fillRoundedRectangle (2.0f, 2.0f, (float) (w - 4), 30.0f, 5.0f);

    g.setColour (foregroundColour);
    g.setFont (juce::Font (22.0f));
    g.drawText (title, 6, 4, w - 12, 30, juce::Justification::centredLeft, true);

    if (dialogType == pleaseWaitType)
    {
        const float s = std::sin (progress);
        // At 400 x 200, x swings between 160 and 240, and y rises from 180 in the middle to 170 at
        // either end. The weight therefore travels a shallow arc below the pivot at (200, 100).
        const float x = (1.0f + 0.2f * s) * ((float) w * 0.5f);
        const float y = (float) ((double) (h - 20) - 10.0 * ((double) s * (double) s));
        g.drawLine ((float) (w / 2), 100.0f, x, y, 5.0f);
        g.fillEllipse (x - 20.0f, y - 20.0f, 40.0f, 40.0f);
    }

    if (dialogType == selfClosingType)
    {
        g.setColour (countdownColour);
        // progress grows toward the width, so the translucent bar starts across the whole title
        // bar and shrinks from the right until nothing is left.
        const float remaining = (float) w - progress;
        if (remaining > 0.0f)
            g.fillRoundedRectangle (2.0f, 2.0f, remaining, 30.0f, 5.0f);
    }

    g.setColour (foregroundColour);
    g.setFont (juce::Font (16.0f));
    // The first baseline is 60 pixels down, below the 30-pixel title bar, and the text wraps
    // within 10-pixel side margins.
    g.drawMultiLineText (message, 10, 60, w - 20, juce::Justification::left, 0.0f);
}
