#pragma once

#include "FractalResample.h"
#include "FractalUpscale.h"
#include "JuliaEscapeSteps.h"
#include "JuliaStepsAhead.h"
#include "SoftwareTarget.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <vector>

// The about screen: covers the editor with an animated Julia-set fractal whose colours
// cycle, shows the about text in a translucent box for the first 750 ticks of the
// owner's timer, fades in when shown and out when clicked. The owner advances it with
// advanceTick() and repaints it on every tick of its 33 ms timer; the first paint after a
// tick (or after construction) renders the next frame, later ones draw it again.
class OrvAnimatedAboutScreen : public juce::Component
{
public:
    OrvAnimatedAboutScreen();
    ~OrvAnimatedAboutScreen() override;

    // Builds the about text, brings the screen to the front and fades it in. message thread
    void show();

    // One tick of the owner's timer: the next paint renders a new frame; the count stops at
    // lastTextTick. message thread
    void advanceTick();

    // From this tick on only the fractal shows.
    static constexpr int lastTextTick = 750;

    static constexpr int fractalWidth = JuliaEscapeSteps::width;
    static constexpr int fractalHeight = JuliaEscapeSteps::height;
    static constexpr int maxIterations = JuliaEscapeSteps::maxSteps;

    const juce::String& getAboutText() const noexcept { return aboutText; }
    int getTickCounter() const noexcept { return tickCounter; }
    float getHueOffset() const noexcept { return hueOffset; }
    double getPhase() const noexcept { return phase; }
    // The frame as an image, coloured when asked for: the screen stretches the escape steps
    // in their colours itself and needs only the image's last columns.
    const juce::Image& getJuliaImage() const;

    // The text of the about box, as show() sets it.
    static juce::String makeAboutText();

    // One frame's step of the fractal's phase (radians, kept near -pi..pi) and of the
    // hue added to its colours (0..1).
    static double nextPhase (double phase);
    static float nextHueOffset (float hueOffset);
    // The imaginary part of the fractal's constant at a phase.
    static double imaginaryPartOf (double phase);

    // For tests and benchmarks: waits until the next frame's steps, computed ahead, are finished.
    bool waitForTheNextFrame (int milliseconds) { return ahead.waitUntilFinished (milliseconds); }

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    // Renders one frame (its escape steps and colours) and steps the animation.
    void renderFractal();

    // The frame as the stretch reads it: its escape steps in their colours, which is
    // juliaImage.
    FractalUpscale::Picture stepsInColour() const;

    // juliaImage stretched to the screen's pixels left of column `columns`, written
    // straight into the target's; the target's pixels from that column on are cleared.
    void drawStretchedInto (const SoftwareTarget& target, int columns);
    // The same through an image of the screen's physical size, kept until the next frame,
    // clear of `lastColumn`.
    void drawStretchedImage (juce::Graphics& g, int factor, juce::Rectangle<int> lastColumn);

    // juliaImage over the whole screen at any other scale, written straight into the
    // target's pixels; false where they cannot be written.
    bool drawResampledInto (juce::Graphics& g);

    // juliaImage over the whole screen, as the framework stretches it; the image is
    // coloured from `fromColumn` on, enough for what the clip lets the framework read.
    void drawStretchedByTheFramework (juce::Graphics& g, int fromColumn) const;

    // Colours juliaImage in the frame's colours from `column` on.
    void colourImageFrom (int column) const;

    juce::String aboutText;
    int tickCounter = 0;
    float hueOffset = 0.1f;
    // The frame in colour, from column imageCurrentFrom on (all of it before the first
    // frame: black); coloured on demand, so changed by const members.
    mutable juce::Image juliaImage;
    mutable int imageCurrentFrom = 0;
    double phase = 0.0;
    std::vector<std::uint8_t> escapeSteps;      // the frame's (JuliaEscapeSteps)
    juce::PixelARGB colours[maxIterations + 1]; // the frame's, one per escape step
    JuliaStepsAhead ahead;                      // the next frame's
    FractalUpscale upscale;
    FractalResample resample;
    bool frameDue = true;
    juce::Image stretched; // the frame at the screen's physical size
    bool stretchedIsCurrent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvAnimatedAboutScreen)
};
