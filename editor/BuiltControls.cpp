#include "BuiltControls.h"

BuiltControls::~BuiltControls()
{
    while (!entries.empty())
        entries.pop_back();
}

void BuiltControls::setValue (const juce::String& controlID, double value) const
{
    for (const auto& entry : entries)
        if (entry.moveTo && entry.component->getComponentID() == controlID)
            entry.moveTo (value);
}

void BuiltControls::forgetLookAndFeel (juce::LookAndFeel& lookAndFeel) const
{
    // A component that inherits the look-and-feel from its parent answers the same, and
    // giving it none changes nothing.
    for (const auto& entry : entries)
        if (&entry.component->getLookAndFeel() == &lookAndFeel)
            entry.component->setLookAndFeel (nullptr);
}
