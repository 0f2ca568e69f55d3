#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

// The controls need the framework's GUI machinery (message manager, fonts, desktop)
// for the whole run, so it is set up once here rather than per test.
int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    juce::ScopedJuceInitialiser_GUI gui;
    return RUN_ALL_TESTS();
}
