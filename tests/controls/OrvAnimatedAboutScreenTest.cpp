#include "common/HeadlessUi.h"
#include "OrvAnimatedAboutScreen.h"

#include <gtest/gtest.h>

TEST (OrvAboutScreen, StartsBlackOpaqueAndCached)
{
    OrvAnimatedAboutScreen screen;
    EXPECT_TRUE (screen.isOpaque());
    EXPECT_NE (screen.getCachedComponentImage(), nullptr);
    EXPECT_EQ (screen.getJuliaImage().getWidth(), 512);
    EXPECT_EQ (screen.getJuliaImage().getHeight(), 256);
    EXPECT_EQ (screen.getJuliaImage().getFormat(), juce::Image::RGB);
    EXPECT_EQ (screen.getJuliaImage().getPixelAt (0, 0), juce::Colours::black);
    EXPECT_FLOAT_EQ (screen.getHueOffset(), 0.1f);
    EXPECT_EQ (screen.getPhase(), 0.0);
    EXPECT_EQ (screen.getTickCounter(), 0);
    EXPECT_TRUE (screen.getAboutText().isEmpty());
}

TEST (OrvAboutScreen, FirstFrameUsesTheRealConstantAndTheFirstHue)
{
    OrvAnimatedAboutScreen screen;
    screen.setSize (512, 256);
    headless::paint (screen);

    const auto& fractal = screen.getJuliaImage();
    // The corner (-1.5, -1) escapes on the first step: hue 0.1.
    EXPECT_TRUE (
        headless::near (fractal.getPixelAt (0, 0), juce::Colour::fromHSV (0.1f, 1.0f, 1.0f, 1.0f), 1));
    // The origin stays bounded under c = -0.7: black.
    EXPECT_EQ (fractal.getPixelAt (256, 128), juce::Colours::black);
    // A point that escapes on step k gets hue k / 64 * 0.333 + 0.1: (-1.5, 0) escapes on
    // the third step (1.55, then 1.7025, then 2.198 > 2).
    EXPECT_TRUE (headless::near (fractal.getPixelAt (0, 128),
                                 juce::Colour::fromHSV (2.0f / 64.0f * 0.333f + 0.1f, 1.0f, 1.0f, 1.0f), 1));

    EXPECT_DOUBLE_EQ (screen.getPhase(), 0.01);
    EXPECT_FLOAT_EQ (screen.getHueOffset(), 0.105f);
}

TEST (OrvAboutScreen, PhaseAndHueWrap)
{
    double phase = 0.0;
    int paint = 0;
    while (phase <= 3.14 && paint < 1000)
    {
        const auto next = OrvAnimatedAboutScreen::nextPhase (phase);
        ++paint;
        if (next < phase)
        {
            phase = next;
            break;
        }
        phase = next;
    }
    EXPECT_EQ (paint, 315);           // 315 additions of 0.01 pass 3.14 (at 3.15)...
    EXPECT_NEAR (phase, -3.13, 1e-9); // ...and go on from -3.13

    float hue = 0.1f;
    int steps = 0;
    do
    {
        hue = OrvAnimatedAboutScreen::nextHueOffset (hue);
        ++steps;
    } while (hue > 0.05f && steps < 1000);
    EXPECT_EQ (steps, 181);
    EXPECT_NEAR (hue, 0.005f, 1e-5f);
}

TEST (OrvAboutScreen, TextBoxShowsForTheFirst750TicksOnly)
{
    OrvAnimatedAboutScreen screen;
    screen.setSize (512, 256); // one fractal point per pixel
    screen.show();

    // A corner of the box, clear of the text.
    const int x = 256 - 195;
    const int y = 128 + 95;

    for (int tick = 0; tick < 749; ++tick)
        screen.advanceTick();
    auto image = headless::paint (screen);
    const auto boxed = image.getPixelAt (x, y);
    const auto fractal = screen.getJuliaImage().getPixelAt (x, y);
    EXPECT_TRUE (
        headless::near (boxed, fractal.interpolatedWith (juce::Colour (0xff606666u), 0xe0 / 255.0f), 3))
        << boxed.toDisplayString (true) << " over " << fractal.toDisplayString (true);

    for (int tick = 749; tick < 800; ++tick)
        screen.advanceTick();
    EXPECT_EQ (screen.getTickCounter(), 750);

    image = headless::paint (screen);
    EXPECT_TRUE (headless::near (image.getPixelAt (x, y), screen.getJuliaImage().getPixelAt (x, y), 1));
}

TEST (OrvAboutScreen, ShowBuildsTheTextAndAClickFadesItOut)
{
    juce::Component editor;
    editor.setSize (1024, 512);
    OrvAnimatedAboutScreen screen;
    screen.setBounds (editor.getLocalBounds());
    editor.addChildComponent (screen);

    screen.show();
    EXPECT_TRUE (screen.isVisible());

    const auto& text = screen.getAboutText();
    EXPECT_TRUE (text.startsWith ("\nOrv Velmora\nA Physical Modeling Clavinet Simulation\n"));
    EXPECT_TRUE (text.endsWith (
        "Version: 1.0.0 - build date: " + juce::Time::getCompilationDate().toString (true, false) + " "));
    EXPECT_TRUE (text.contains ("\n\nVersion: "));
    EXPECT_EQ (text, OrvAnimatedAboutScreen::makeAboutText());

    const auto image = headless::paint (screen);
    headless::snapshot (image, "about");
    // The text is drawn in the centred box, and nowhere outside it.
    EXPECT_GT (headless::countPixels (image, juce::Colour (0xfff0f0fau), {312, 156, 400, 200}), 50);
    EXPECT_EQ (headless::countPixels (image, juce::Colour (0xfff0f0fau), {0, 0, 312, 512}), 0);

    screen.mouseDown (headless::mouseEvent (screen, 10, 10));
    EXPECT_FALSE (screen.isVisible());
}
