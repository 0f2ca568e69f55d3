#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <functional>

// The maker's clickable logo: three outlined rounded squares holding the letters of
// "Orv", with the maker's symbol in the corner of the third. The owner tints it and
// turns the symbol with the output level (showLevel) and repaints it on its timer.
class COrvLogo : public juce::Component
{
public:
    COrvLogo();
    ~COrvLogo() override;

    // Called on every mouse release, any button, dragged or not.
    std::function<void (const juce::MouseEvent&)> onClick;

    // Colour of the squares, letters and symbol; written by the owner.
    juce::Colour colour;

    // Radians the symbol turns further on every paint; written by the owner.
    float rotation = 0.0f;

    // Follows the output level's display peak (0 at silence): the symbol turns by
    // 0.05 rad per paint for each unit of level, and the colour warms from grey
    // (0.35, 0.35, 0.35) towards (1.0, 0.35, 0.5). Repaints. message thread
    void showLevel (float displayPeak);

    static juce::Colour colourForLevel (float displayPeak);

    const std::array<juce::Rectangle<float>, 3>& getBoxes() const noexcept { return boxes; }
    juce::Rectangle<float> getSymbolArea() const noexcept { return symbolArea; }
    const juce::Path& getSymbol() const noexcept { return symbol; }

    // The letters' font for a logo of the given width.
    static juce::Font letterFont (float logoWidth);

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    std::array<juce::Rectangle<float>, 3> boxes;
    juce::Rectangle<float> symbolArea;
    juce::Path symbol;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (COrvLogo)
};
