/*
 * Tests OrvDropShadower, a component that places itself in the owner's parent directly behind the
 * owner and paints a blurred shadow of the owner's shape. Its bounds are the owner's bounds grown
 * by the radius and moved by the offset, with the position stopping at 0. Its shape is the owner's
 * rectangle, or a given path, in the shadower's own coordinates. It paints only while the owner
 * exists and is visible.
 */
#include "common/GuiTestSupport.h"
#include "OrvDropShadower.h"

using namespace velmora::test;

namespace
{
const auto shadowColour = juce::Colour (0xff000000);
}

TEST (OrvDropShadower, PlacesItselfAroundTheOwnerBehindIt)
{
    struct Case
    {
        juce::Rectangle<int> owner;
        int radius;
        juce::Point<int> offset;
        juce::Rectangle<int> expectedBounds;
        juce::Rectangle<float> expectedShape; // owner's rectangle in the shadower
    };
    // In the first case, 40 - 10 + 1 = 31 and 180 - 10 + 1 = 171, with 80 + 2 * 10 = 100 by 30 +
    // 20 = 50. The owner then starts at 40 - 31 = 9 inside it. In the third case -7 and -6 become
    // 0, so the shape sits at the owner's own 2, 3.
    const Case cases[] = {
        {{40, 180, 80, 30}, 10, {1, 1}, {31, 171, 100, 50}, {9.0f, 9.0f, 80.0f, 30.0f}},
        {{40, 40, 50, 50}, 4, {0, 3}, {36, 39, 58, 58}, {4.0f, 1.0f, 50.0f, 50.0f}},
        // Near the parent's corner the position stops at 0; the shape still sits on the owner.
        {{2, 3, 80, 30}, 10, {1, 1}, {0, 0, 100, 50}, {2.0f, 3.0f, 80.0f, 30.0f}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.owner.toString().toStdString());
        juce::Component panel;
        panel.setSize (400, 400);
        juce::Component before, owner;
        panel.addAndMakeVisible (before);
        panel.addAndMakeVisible (owner);
        owner.setBounds (c.owner);

        OrvDropShadower shadower (owner, shadowColour, c.radius, c.offset, {});
        EXPECT_EQ (shadower.getBounds(), c.expectedBounds);
        EXPECT_EQ (shadower.getShape().getBounds(), c.expectedShape);
        EXPECT_EQ (shadower.getParentComponent(), &panel);
        EXPECT_TRUE (shadower.isVisible());
        // The shadower is inserted straight behind the owner and above any earlier sibling, so it
        // draws under the owner alone.
        EXPECT_EQ (panel.getIndexOfChildComponent (&owner), 2);    // in front
        EXPECT_EQ (panel.getIndexOfChildComponent (&shadower), 1); // right behind it
        EXPECT_EQ (panel.getIndexOfChildComponent (&before), 0);
    }
}

TEST (OrvDropShadower, GivenShapeIsMovedIntoItsCoordinates)
{
    juce::Component panel;
    panel.setSize (300, 300);
    juce::Component owner;
    panel.addAndMakeVisible (owner);
    owner.setBounds (50, 60, 50, 50);

    juce::Path circle;
    circle.addEllipse (4.0f, 4.0f, 42.0f, 42.0f);
    OrvDropShadower shadower (owner, shadowColour, 6, {2, 2}, circle);
    // The shadower starts at 50 - 6 + 2 = 46 and 60 - 6 + 2 = 56, which puts the owner at (4, 4)
    // inside it. The path is moved by that amount, from 4 to 8.
    EXPECT_EQ (shadower.getShape().getBounds(), juce::Rectangle<float> (8.0f, 8.0f, 42.0f, 42.0f));
}

TEST (OrvDropShadower, DrawsTheBlurredShapeAtTheOffsetOnlyWhileTheOwnerIsVisible)
{
    juce::Component panel;
    panel.setSize (300, 300);
    auto owner = std::make_unique<juce::Component>();
    panel.addAndMakeVisible (*owner);
    owner->setBounds (100, 100, 40, 20);
    OrvDropShadower shadower (*owner, shadowColour, 4, {3, 3}, {});

    // Shadower at (99, 99), owner at (1, 1) inside it, shadow at (4, 4) .. (44, 24).
    auto image = paintToImage (shadower);
    // The owner sits at 100 - 4 + 3 = 99 less than itself by one, so it is at (1, 1) inside the
    // shadower; the shadow is that shape moved by (3, 3).
    EXPECT_GT (image.getPixelAt (24, 14).getAlpha(), 200); // deep inside
    EXPECT_GT (image.getPixelAt (45, 14).getAlpha(), 0);   // soft edge beyond the right side
    EXPECT_LT (image.getPixelAt (45, 14).getAlpha(), 200);
    EXPECT_EQ (image.getPixelAt (47, 0).getAlpha(), 0);

    // Hiding the owner, or deleting it, leaves the shadower's paint empty at the point that was
    // dark before.
    owner->setVisible (false);
    EXPECT_EQ (paintToImage (shadower).getPixelAt (24, 14).getAlpha(), 0);

    owner->setVisible (true);
    owner.reset();
    EXPECT_EQ (paintToImage (shadower).getPixelAt (24, 14).getAlpha(), 0);
}

TEST (OrvDropShadower, ZeroRadiusDrawsNothing)
{
    juce::Component panel;
    panel.setSize (100, 100);
    juce::Component owner;
    panel.addAndMakeVisible (owner);
    owner.setBounds (10, 10, 30, 30);
    OrvDropShadower shadower (owner, shadowColour, 0, {2, 2}, {});
    // With radius 0 the bounds are just the owner's bounds moved by the offset, and nothing is
    // drawn.
    EXPECT_EQ (shadower.getBounds(), juce::Rectangle<int> (12, 12, 30, 30));
    EXPECT_EQ (paintToImage (shadower).getPixelAt (15, 15).getAlpha(), 0);
}

TEST (OrvDropShadower, ClicksInItsMarginReachTheControlsUnderneath)
{
    juce::Component panel;
    panel.setSize (300, 300);
    panel.setVisible (true);
    juce::Component neighbour, owner;
    panel.addAndMakeVisible (neighbour);
    panel.addAndMakeVisible (owner);
    neighbour.setBounds (0, 0, 100, 100);
    owner.setBounds (100, 10, 50, 50);
    OrvDropShadower shadower (owner, shadowColour, 10, {0, 0}, {});

    // The shadower starts 10 pixels left of the owner, at x 90, so (95, 20) is inside it.
    // Hit-testing still finds the neighbour there, so the shadower does not take the click.
    ASSERT_TRUE (shadower.getBounds().contains (95, 20));
    EXPECT_EQ (panel.getComponentAt (95, 20), &neighbour);
    EXPECT_EQ (panel.getComponentAt (120, 20), &owner);
}

TEST (OrvDropShadower, OwnerWithoutParentLeavesItUnplaced)
{
    juce::Component owner;
    owner.setBounds (10, 10, 30, 30);
    OrvDropShadower shadower (owner, shadowColour, 5, {1, 1}, {});
    EXPECT_EQ (shadower.getParentComponent(), nullptr);
    // Painting a shadower that has no parent must still complete.
    paintToImage (shadower);
}
