// The registry of what a window built: it moves what it was told how to move, finds by ID
// and type, and lets go of its components newest first.

#include "BuiltControls.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::Slider& slider (BuiltControls& built, const juce::String& id)
{
    auto& added = built.add (std::make_unique<juce::Slider>(), [] (juce::Slider& moved, double value)
                             { moved.setValue (value, juce::dontSendNotification); });
    added.setRange (0.0, 1.0);
    added.setComponentID (id);
    return added;
}

// Says when it goes.
struct Recorder : public juce::Component
{
    // Each Recorder pushes its number into the shared vector when it is destroyed, so the vector
    // must outlive the registry that owns it.
    Recorder (std::vector<int>& goneToUse, int numberToUse) : gone (goneToUse), number (numberToUse) {}
    ~Recorder() override { gone.push_back (number); }

    std::vector<int>& gone;
    int number;
};
} // namespace

TEST (BuiltControls, MovesEveryControlOfTheIdThatItKnowsHowToMove)
{
    BuiltControls built;
    auto& first = slider (built, "a");
    auto& second = slider (built, "a");
    auto& other = slider (built, "b");
    // The label shares ID "a" but was added without a mover, so setValue must leave its text
    // alone. An unknown ID changes nothing.
    auto& label = built.add (std::make_unique<juce::Label> ("a", "text"));
    label.setComponentID ("a");

    built.setValue ("a", 0.25);
    EXPECT_EQ (first.getValue(), 0.25);
    EXPECT_EQ (second.getValue(), 0.25);
    EXPECT_EQ (other.getValue(), 0.0);
    EXPECT_EQ (label.getText(), "text");

    built.setValue ("nobody", 1.0);
    EXPECT_EQ (first.getValue(), 0.25);
}

TEST (BuiltControls, FindsByIdAndTypeInTheOrderBuilt)
{
    BuiltControls built;
    auto& knob = slider (built, "k");
    auto& label = built.add (std::make_unique<juce::Label>());
    label.setComponentID ("k");

    // find matches on both ID and type. ofType lists components in the order they were added.
    EXPECT_EQ (built.find<juce::Slider> ("k"), &knob);
    EXPECT_EQ (built.find<juce::Label> ("k"), &label);
    EXPECT_EQ (built.find<juce::Label> ("x"), nullptr);
    EXPECT_EQ (built.ofType<juce::Component>(), (std::vector<juce::Component*>{&knob, &label}));
}

TEST (BuiltControls, LetsGoNewestFirst)
{
    std::vector<int> gone;
    {
        BuiltControls built;
        for (int number = 1; number <= 3; ++number)
            built.add (std::make_unique<Recorder> (gone, number));
    }
    // Leaving the scope destroys built, and the Recorders go newest first: 3, 2, 1.
    EXPECT_EQ (gone, (std::vector<int>{3, 2, 1}));
}
