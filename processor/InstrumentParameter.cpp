#include "InstrumentParameter.h"

#include "ParameterTable.h"
#include "ParameterText.h"

InstrumentParameter::InstrumentParameter (int rowIndex, const juce::AudioProcessorParameter* followedToggle)
    : juce::AudioParameterFloat (
          juce::ParameterID (parameterTable[rowIndex].id, 0), parameterTable[rowIndex].name,
          parameterRange (rowIndex), parameterTable[rowIndex].value,
          juce::AudioParameterFloatAttributes().withLabel (parameterMeaning (rowIndex).unit)),
      row (rowIndex), unsnappedDefault (range.convertTo0to1 (parameterTable[rowIndex].value)),
      followed (followedToggle)
{
}

float InstrumentParameter::getDefaultValue() const
{
    return unsnappedDefault;
}

int InstrumentParameter::getNumSteps() const
{
    return juce::RangedAudioParameter::getNumSteps();
}

bool InstrumentParameter::isDiscrete() const
{
    return parameterKind (row) != ParameterKind::continuous;
}

bool InstrumentParameter::isBoolean() const
{
    return parameterKind (row) == ParameterKind::toggle;
}

juce::String InstrumentParameter::getText (float normalisedValue, int maximumLength) const
{
    const auto followedIsOn = followed != nullptr && followed->getValue() > 0.0f;
    const auto text = ParameterText::hostText (row, (double) convertFrom0to1 (normalisedValue), followedIsOn);
    return maximumLength > 0 ? text.substring (0, maximumLength) : text;
}

float InstrumentParameter::getValueForText (const juce::String& text) const
{
    if (const auto value = ParameterText::valueForText (row, text))
        return convertTo0to1 (*value);

    return convertTo0to1 (get());
}

juce::Optional<float> InstrumentParameter::getValueForTextIfAny (const juce::String& text) const
{
    if (const auto value = ParameterText::valueForText (row, text))
        return convertTo0to1 (*value);

    return juce::nullopt;
}

std::vector<std::unique_ptr<InstrumentParameter>> createInstrumentParameters()
{
    std::vector<std::unique_ptr<InstrumentParameter>> parameters;

    for (int index = 0; index < parameterCount; ++index)
    {
        // A row's words follow an earlier row, built before it.
        const auto followedRow = parameterMeaning (index).wordsFollow;
        const auto* followed = followedRow >= 0 ? parameters[(size_t) followedRow].get() : nullptr;
        parameters.push_back (std::make_unique<InstrumentParameter> (index, followed));
    }

    return parameters;
}
