#pragma once

#include "ParameterTable.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <bitset>

/** The window's edits of parameters, told to the host as gestures: a begin, the values,
    an end, so that a host recording automation in touch or latch mode knows where an
    edit starts and ends.

    A press on a parameter's control begins its gesture and holds it until the mouse is
    released: a drag is one gesture, and a knob held still still holds its lane. A change
    while a button is held joins that press (or begins the gesture a press on the control
    would have begun: a slider may move on the press itself, before the window hears of
    the press). A change with no button held (a switch that acts on release, an item
    chosen from a list, a double-click reset) is a begin, its value and an end of its own.

    Message thread. */
class ParameterGestures
{
public:
    explicit ParameterGestures (juce::AudioProcessor& processor);

    /** Ends every gesture still open: the host never keeps a lane held by a closed window. */
    ~ParameterGestures();

    /** A mouse press went down on the control of row `index`. */
    void pressed (int index);

    /** The user set row `index` to a normalised value: the processor applies it at once
        and the host hears it within a gesture. `buttonHeld`: a press is in progress, whose
        release ends the gesture. */
    void set (int index, float normalisedValue, bool buttonHeld);

    /** The mouse was released: every gesture a press holds ends. */
    void released();

    bool isOpen (int index) const noexcept;

private:
    juce::AudioProcessorParameter* parameterAt (int index) const;
    void begin (int index);

    juce::AudioProcessor& processor;
    std::bitset<parameterCount> open;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterGestures)
};
