#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A soft shadow behind another component (its owner): a sibling placed once around the
// owner's bounds, grown by the radius and moved by the offset, then sent behind the owner.
// It does not follow the owner, draws nothing while the owner is hidden or gone, and never
// takes mouse clicks from the controls around it. Message thread only.
class OrvDropShadower : public juce::Component
{
public:
    // `shape` is in the owner's coordinates; an empty path stands for the owner's bounds.
    // The owner must already have its parent and final bounds; without a parent the
    // shadower stays unplaced.
    OrvDropShadower (juce::Component& owner, juce::Colour colour, int radius, juce::Point<int> offset,
                     const juce::Path& shape);
    ~OrvDropShadower() override;

    void paint (juce::Graphics& g) override;

    const juce::Path& getShape() const noexcept { return shape; }
    const juce::DropShadow& getShadow() const noexcept { return shadow; }

private:
    juce::Component::SafePointer<juce::Component> owner;
    juce::DropShadow shadow;
    juce::Path shape;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvDropShadower)
};
