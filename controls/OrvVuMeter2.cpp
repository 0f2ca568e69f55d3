#include "OrvVuMeter2.h"

#include <cmath>

OrvVuMeter2::OrvVuMeter2()
{
    setSegments (7, 2, 1);
}

OrvVuMeter2::~OrvVuMeter2() = default;

void OrvVuMeter2::setSegments (int green, int yellow, int red)
{
    segments.clearQuick();

    const auto addShades = [this] (int count, juce::Colour base, float brightness)
    {
        // The framework limits the brightness to 1.
        const juce::Colour shade (base.getHue(), base.getSaturation(), brightness, base.getFloatAlpha());
        for (int i = 0; i < count; ++i)
            segments.add (shade);
    };

    addShades (green, juce::Colours::green, 0.7f);
    addShades (yellow, juce::Colours::yellow, 0.8f);
    addShades (red, juce::Colours::red, 1.1f);
}

void OrvVuMeter2::setBackgroundColour (juce::Colour colour)
{
    backgroundColour = colour;
}
void OrvVuMeter2::setLinearScale (bool shouldBeLinear)
{
    linearScale = shouldBeLinear;
}
void OrvVuMeter2::setReversed (bool shouldBeReversed)
{
    reversed = shouldBeReversed;
}
void OrvVuMeter2::setHoldPeak (bool shouldHoldPeak)
{
    holdPeak = shouldHoldPeak;
}

void OrvVuMeter2::setRange (float newDbMin, float newDbMax)
{
    // The level mapping divides by the width of the range.
    if (!(std::isfinite (newDbMin) && std::isfinite (newDbMax) && newDbMin < newDbMax))
        return;

    dbMin = newDbMin;
    dbMax = newDbMax;
}

void OrvVuMeter2::setHoldTime (int units)
{
    holdFrames = units > 0 ? juce::jmin (units, 10) * 25 : 25;
}

float OrvVuMeter2::levelForValue (float value) const
{
    auto newLevel = std::isnan (value) ? 0.0f : juce::jlimit (0.0f, 1.0f, value);

    if (!linearScale)
    {
        // A level of 0 is minus infinity decibels, which the limit turns into dbMin.
        const auto decibels = juce::jlimit (dbMin, dbMax, 20.0f * std::log10 (newLevel));
        newLevel = (decibels - dbMin) / (dbMax - dbMin);
    }

    return newLevel;
}

void OrvVuMeter2::setValue (float value)
{
    level = levelForValue (value);
    repaint();
}

juce::Colour OrvVuMeter2::segmentColour (int index) const
{
    return juce::isPositiveAndBelow (index, segments.size()) ? segments.getUnchecked (index)
                                                             : juce::Colours::transparentBlack;
}

void OrvVuMeter2::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto wf = (float) w;
    const auto n = segments.size();

    g.setColour (backgroundColour);
    g.fillRect (0, 0, w, h);

    if (n > 0)
    {
        const auto nf = (float) n;
        const auto count = (int) (nf * level);
        const auto frac = nf * level - (float) count;
        const auto sh = (float) h / nf;

        const auto separator = [&] (float lineY)
        {
            g.setColour (backgroundColour);
            g.drawLine (1.0f, lineY, wf - 1.0f, lineY, 2.0f);
        };

        auto y = reversed ? -sh : (float) h;

        for (int i = 0; i < count; ++i)
        {
            y = reversed ? (float) i * sh : (float) h - (float) (i + 1) * sh;
            g.setColour (segmentColour (i));
            g.fillRect (0.0f, y, wf, sh);
            separator (y);
        }

        auto peakIndex = n - 1;

        if (count < n)
        {
            y = reversed ? y + sh : y - sh;
            g.setColour (segmentColour (count).withMultipliedAlpha (frac));
            g.fillRect (0.0f, y, wf, sh);
            separator (y);
            peakIndex = count;
        }

        if (holdPeak)
        {
            if (level > peakLevel)
            {
                holdCounter = 0;
                peakLevel = level;
                peakY = y;
                peakColour = segmentColour (peakIndex);
            }

            if (peakLevel > 0.0001f)
            {
                g.setColour (peakColour);
                g.fillRect (0.0f, peakY, wf, sh);
                separator (peakY);
            }

            if (++holdCounter > holdFrames)
            {
                holdCounter = 0;
                peakLevel = 0.0f;
            }
        }
    }

    g.setColour (backgroundColour.brighter (0.4f));
    g.drawRect (0, 0, w, h, 1);
}
