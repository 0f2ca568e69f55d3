#pragma once

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>

// The on-screen keyboard: the framework's horizontal keyboard, except that the right
// mouse button never plays; releasing it reports the key under the mouse instead.
// Message thread only.
class MidiKeyboardWithOverlays : public juce::MidiKeyboardComponent
{
public:
    explicit MidiKeyboardWithOverlays (juce::MidiKeyboardState& state);
    ~MidiKeyboardWithOverlays() override;

    // Called on a right-button release with the note under the mouse, or -1 off the keys.
    std::function<void (int)> onRightClick;

    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiKeyboardWithOverlays)
};
