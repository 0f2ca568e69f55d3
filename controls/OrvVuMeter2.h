#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A vertical LED-bar level meter: equal segments (green, yellow, red by default) that
// light from the bottom, or from the top when reversed, with the partly reached segment
// drawn at partial opacity and an optional held peak segment. Display only.
// Message thread only.
class OrvVuMeter2 : public juce::Component
{
public:
    OrvVuMeter2();
    ~OrvVuMeter2() override;

    // Counts of 0 or less add no segment of that kind. No repaint.
    void setSegments (int green, int yellow, int red);
    void setBackgroundColour (juce::Colour colour);
    void setLinearScale (bool shouldBeLinear);
    void setReversed (bool shouldBeReversed);
    void setHoldPeak (bool shouldHoldPeak);
    // A range that is empty, inverted or not finite is ignored.
    void setRange (float dbMin, float dbMax);
    // In units of 25 paints, 1 to 10; 0 or less means 1.
    void setHoldTime (int units);

    // The owner's input: limits the value to 0..1, maps it through the decibel range
    // unless the scale is linear, stores it as the level and repaints.
    void setValue (float value);

    // The fraction of the meter a value lights, as setValue computes it.
    float levelForValue (float value) const;

    void paint (juce::Graphics& g) override;

    float getLevel() const noexcept { return level; }
    float getPeakLevel() const noexcept { return peakLevel; }
    int getHoldFrames() const noexcept { return holdFrames; }
    const juce::Array<juce::Colour>& getSegments() const noexcept { return segments; }
    float getDbMin() const noexcept { return dbMin; }
    float getDbMax() const noexcept { return dbMax; }
    bool isLinearScale() const noexcept { return linearScale; }

private:
    juce::Colour segmentColour (int index) const;

    juce::Array<juce::Colour> segments;
    bool linearScale = false;
    bool reversed = false;
    bool holdPeak = false;
    float peakLevel = 0.0f;
    float peakY = 0.0f;
    float level = 0.0f;
    float dbMin = -60.0f;
    float dbMax = 0.0f;
    juce::Colour backgroundColour{juce::Colours::black};
    juce::Colour peakColour{juce::Colours::transparentBlack};
    int holdCounter = 0;
    int holdFrames = 25;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvVuMeter2)
};
