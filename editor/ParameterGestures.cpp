#include "ParameterGestures.h"

ParameterGestures::ParameterGestures (juce::AudioProcessor& processorToEdit) : processor (processorToEdit) {}

ParameterGestures::~ParameterGestures()
{
    released();
}

juce::AudioProcessorParameter* ParameterGestures::parameterAt (int index) const
{
    return juce::isPositiveAndBelow (index, parameterCount) ? processor.getParameters()[index] : nullptr;
}

bool ParameterGestures::isOpen (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, parameterCount) && open.test ((size_t) index);
}

void ParameterGestures::begin (int index)
{
    if (auto* parameter = parameterAt (index); parameter != nullptr && !isOpen (index))
    {
        open.set ((size_t) index);
        parameter->beginChangeGesture();
    }
}

void ParameterGestures::pressed (int index)
{
    begin (index);
}

void ParameterGestures::set (int index, float normalisedValue, bool buttonHeld)
{
    auto* parameter = parameterAt (index);
    if (parameter == nullptr)
        return;

    const auto ownGesture = !isOpen (index) && !buttonHeld;
    begin (index);
    parameter->setValueNotifyingHost (normalisedValue);

    if (ownGesture)
    {
        open.reset ((size_t) index);
        parameter->endChangeGesture();
    }
}

void ParameterGestures::released()
{
    for (int index = 0; index < parameterCount; ++index)
    {
        if (!isOpen (index))
            continue;

        open.reset ((size_t) index);

        if (auto* parameter = parameterAt (index))
            parameter->endChangeGesture();
    }
}
