#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/** One of the instrument's parameters as the framework and hosts see it, built from its
    row of the parameter table: range, step and default; a continuous value, a two-state
    switch (reported as boolean) or a choice of items; the unit as its label; and, for
    any value, the text the window shows (ParameterText), which a host also reads back.

    Values, steps and defaults are those of every earlier version, so states, banks and
    automation keep their meaning. Any thread; texts are not for the audio thread. */
class InstrumentParameter final : public juce::AudioParameterFloat
{
public:
    /** `followed`: the toggle whose state this row's words follow, if its row has one. */
    InstrumentParameter (int rowIndex, const juce::AudioProcessorParameter* followed);

    float getDefaultValue() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float normalisedValue, int maximumLength) const override;

    /** A text that names no value leaves the value as it is. */
    float getValueForText (const juce::String& text) const override;
    /** No value for a text that names none: a host is told so. */
    juce::Optional<float> getValueForTextIfAny (const juce::String& text) const override;

private:
    const int row;
    const float unsnappedDefault;
    const juce::AudioProcessorParameter* const followed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InstrumentParameter)
};

/** The instrument's parameters, one per row in row order; the caller adds its listeners
    and hands them to its processor, which then owns them. */
std::vector<std::unique_ptr<InstrumentParameter>> createInstrumentParameters();
