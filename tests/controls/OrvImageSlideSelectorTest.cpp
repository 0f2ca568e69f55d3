/*
 * Tests a viewport one slide wide over a horizontal strip image cut into equal slides. During a
 * drag it reports each newly centred slide once. It snaps only after a rest period that the tests
 * end by calling timerCallback directly, and it glides without reporting to slides chosen by
 * value. Mouse handlers are called directly, and pumpMessagesUntil lets the glide animation reach
 * its target. Each test builds a fresh selector, so no state is shared between them.
 */
#include "common/GuiTestSupport.h"
#include "OrvImageSlideSelector.h"

using namespace velmora::test;

namespace
{
const auto left = juce::ModifierKeys::leftButtonModifier;

// 1200 x 200, four slides of 300.
std::unique_ptr<OrvImageSlideSelector> makeSelector (int slides = 4)
{
    // Four palette colours at 300 x 200 each make the 1200-wide strip, so with the default of four
    // slides every slide is one solid colour block.
    return std::make_unique<OrvImageSlideSelector> (colourStrip (framePalette (4), 300, 200, true), slides);
}

// Needs both the expected position and no pending snap, so a settled strip is told apart from one
// still waiting for its rest period; missing content gives false rather than a null dereference.
bool contentRestsAt (OrvImageSlideSelector& selector, int x)
{
    auto* content = selector.getViewedComponent();
    return content != nullptr && content->getX() == x && !selector.isSnapPending();
}
} // namespace

TEST (OrvImageSlideSelector, SizesItselfToOneSlide)
{
    auto selector = makeSelector();
    // The selector's own size is one slide: 1200 / 4 = 300 wide, at the strip's full height of
    // 200.
    EXPECT_EQ (selector->getBounds(), juce::Rectangle<int> (0, 0, 300, 200));
    ASSERT_NE (selector->getViewedComponent(), nullptr);
    EXPECT_EQ (selector->getViewedComponent()->getBounds(), juce::Rectangle<int> (0, 0, 1200, 200));
    EXPECT_FALSE (selector->isHorizontalScrollBarShown());
    EXPECT_FALSE (selector->isVerticalScrollBarShown());
    // Dragging scrolls for every input type and no scrollbar is shown, so the strip is moved only
    // by drags and snaps.
    EXPECT_EQ (selector->getScrollOnDragMode(), juce::Viewport::ScrollOnDragMode::all);

    const auto palette = framePalette (4);
    // The view starts at x 0, so the centre of what is visible is the first slide's colour.
    EXPECT_TRUE (sameColour (paintToImage (*selector).getPixelAt (150, 100), palette[0]));
}

TEST (OrvImageSlideSelector, SlowDragReportsEachNewSlideOnceThenSnaps)
{
    auto selector = makeSelector();
    std::vector<std::pair<int, int>> reports; // (view x, index)
    int viewX = 0;
    // Each report records the view position at which it fired, so the test can tell which step of
    // the drag changed the slide.
    selector->onSlideChanged = [&] (int index) { reports.emplace_back (viewX, index); };

    auto& content = *selector->getViewedComponent();
    // The mouse moves left one pixel per step while the test moves the view itself, standing in
    // for the viewport's own drag scrolling.
    selector->mouseDown (mouseEvent (content, {500, 100}, left, {500, 100}));
    for (viewX = 1; viewX <= 460; ++viewX)
    {
        selector->mouseDrag (mouseEvent (content, {500.0f - (float) viewX, 100}, left, {500, 100}, true));
        selector->setViewPosition (viewX, 0);
    }
    selector->mouseUp (mouseEvent (content, {40, 100}, {}, {500, 100}, true));

    // 150 / 300 = 0.5 still rounds to 0; 450 / 300 = 1.5 rounds to 2.
    const std::vector<std::pair<int, int>> expected{{151, 1}, {450, 2}};
    // 151 is the first position past the halfway point of slide 0. The hundreds of drag steps that
    // stay on one slide add no duplicate reports.
    EXPECT_EQ (reports, expected);
    EXPECT_EQ (selector->getCurrentIndex(), 2);
    // Releasing does not snap at once; the snap waits for the timer's rest period.
    EXPECT_TRUE (selector->isSnapPending());

    // The rest period is over: the strip glides to slide 2.
    selector->timerCallback();
    // Slide 2 rests with the content at -2 * 300 = -600, which is a view position of 600.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return content.getX() == -600; }));
    EXPECT_EQ (selector->getViewPositionX(), 600);
    // The glide itself adds no report.
    EXPECT_EQ (reports.size(), 2u);
}

TEST (OrvImageSlideSelector, ClickWithoutDragChangesNothing)
{
    auto selector = makeSelector();
    int reports = 0;
    selector->onSlideChanged = [&] (int) { ++reports; };
    // Construction starts a rest period of its own, so it is ended first and a pending snap from
    // construction cannot hide the click's effect.
    selector->timerCallback(); // let the construction's rest period pass
    auto& content = *selector->getViewedComponent();
    ASSERT_TRUE (pumpMessagesUntil ([&] { return contentRestsAt (*selector, 0); }));

    // Press and release at the same point with no drag flag set.
    selector->mouseDown (mouseEvent (content, {100, 100}, left, {100, 100}));
    selector->mouseUp (mouseEvent (content, {100, 100}, {}, {100, 100}));
    EXPECT_FALSE (selector->isSnapPending());
    EXPECT_EQ (selector->getCurrentIndex(), 0);
    EXPECT_EQ (content.getX(), 0);
    EXPECT_EQ (reports, 0);
}

TEST (OrvImageSlideSelector, MovingFromOutsideGlidesWithoutReporting)
{
    struct Case
    {
        float value;
        int expectedIndex;
    };
    // The cases expect the index to be value * (slides - 1) truncated: 1.0 gives 3, 0.99 gives
    // 2.97 and so 2, 0.5 gives 1.5 and so 1. A value of 7.0 clamps to the last slide.
    for (const auto& c : {Case{1.0f, 3}, Case{0.99f, 2}, Case{0.5f, 1}, Case{7.0f, 3}})
    {
        SCOPED_TRACE ("value " + std::to_string (c.value));
        auto selector = makeSelector();
        int reports = 0;
        selector->onSlideChanged = [&] (int) { ++reports; };

        // Setting a value only picks the index and marks a snap pending; the move starts at the
        // timer callback.
        selector->setValue (c.value);
        EXPECT_EQ (selector->getCurrentIndex(), c.expectedIndex);
        EXPECT_TRUE (selector->isSnapPending());
        selector->timerCallback();
        EXPECT_TRUE (pumpMessagesUntil (
            [&] { return selector->getViewedComponent()->getX() == -300 * c.expectedIndex; }));
        EXPECT_EQ (selector->getCurrentIndex(), c.expectedIndex);
        // Moves set from outside never reach onSlideChanged.
        EXPECT_EQ (reports, 0);
    }
}

TEST (OrvImageSlideSelector, ValueOfTheCurrentSlide)
{
    // Five slides of 100 x 50 make a strip 500 wide.
    auto five = std::make_unique<OrvImageSlideSelector> (colourStrip (framePalette (5), 100, 50, true), 5);
    for (auto [value, expected] :
         {std::pair<float, float> (0.0f, 0.0f), {0.25f, 0.25f}, {0.74f, 0.5f}, {1.0f, 1.0f}})
    {
        five->setValue (value);
        // The value read back is index / (slides - 1): 0.74 * 4 = 2.96 gives index 2, read back as
        // 2 / 4 = 0.5.
        EXPECT_FLOAT_EQ (five->getValue(), expected) << "set " << value;
    }

    // One slide (or no slide count at all): always slide 0, reported as 0.
    for (int slides : {1, 0, -2})
    {
        // Slide counts below 2 all give one slide, and the selector is then as wide as the whole
        // 120-pixel strip.
        OrvImageSlideSelector single (colourStrip (framePalette (1), 120, 50, true), slides);
        EXPECT_EQ (single.getNumSlides(), 1);
        EXPECT_EQ (single.getWidth(), 120);
        single.setValue (1.0f);
        EXPECT_EQ (single.getCurrentIndex(), 0);
        EXPECT_FLOAT_EQ (single.getValue(), 0.0f);
    }
}

TEST (OrvImageSlideSelector, ArrowsShowWhereThereIsAnotherSlide)
{
    const auto arrow = juce::Colour (0xffff00ff);
    struct Case
    {
        float value;
        bool leftArrow, rightArrow;
    };
    // At value 0 only the right arrow shows, at 1.0 only the left; 0.5 is index 1 of 4, which has
    // neighbours on both sides.
    for (const auto& c : {Case{0.0f, false, true}, Case{0.5f, true, true}, Case{1.0f, true, false}})
    {
        SCOPED_TRACE ("value " + std::to_string (c.value));
        auto selector = makeSelector();
        selector->setArrowColour (arrow);
        selector->setValue (c.value);

        const auto image = paintToImage (*selector);
        // Samples two pixels in from the left edge at mid height, where a left arrow would be
        // drawn.
        EXPECT_EQ (sameColour (image.getPixelAt (2, 100), arrow) == ::testing::AssertionSuccess(),
                   c.leftArrow);
        EXPECT_EQ (sameColour (image.getPixelAt (297, 100), arrow) == ::testing::AssertionSuccess(),
                   c.rightArrow);
        // A 10-pixel head, 50 wide at its base (a quarter of the height).
        if (c.rightArrow)
        {
            // A base a quarter of 200 high, centred on y 100, spans y 75 to 125, so (292, 85) lies
            // inside the head; (288, 100) lies beyond its 10-pixel depth from the edge.
            EXPECT_TRUE (sameColour (image.getPixelAt (292, 85), arrow));
            EXPECT_FALSE (sameColour (image.getPixelAt (288, 100), arrow));
        }
    }

    auto plain = makeSelector();
    const auto image = paintToImage (*plain);
    // With no arrow colour set, the right-edge pixel is not white.
    EXPECT_FALSE (sameColour (image.getPixelAt (297, 100), juce::Colours::white));
}

TEST (OrvImageSlideSelector, WithoutAStripItIsAnEmptyViewportThatNeverReports)
{
    // An empty image gives no viewed component and empty bounds. setValue and the timer then have
    // nothing to move and report nothing.
    OrvImageSlideSelector selector ({}, 4);
    int reports = 0;
    selector.onSlideChanged = [&] (int) { ++reports; };
    EXPECT_EQ (selector.getViewedComponent(), nullptr);
    EXPECT_TRUE (selector.getBounds().isEmpty());
    selector.setValue (1.0f);
    selector.timerCallback();
    // Flushes any asynchronous step that could still report.
    dispatchPendingMessages();
    EXPECT_EQ (reports, 0);
}

TEST (OrvImageSlideSelector, DeletedWhileGlidingLeavesNothingBehind)
{
    auto selector = makeSelector();
    selector->setValue (1.0f);
    selector->timerCallback();
    // Deletion happens only after the glide has visibly started, so its remaining steps are still
    // scheduled.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return selector->getViewedComponent()->getX() < 0; }));
    selector.reset();
    // The glide's later steps must not touch the deleted selector.
    bool done = false;
    // Twice the animation time gives every remaining glide step time to fire after the deletion.
    juce::Timer::callAfterDelay (2 * OrvImageSlideSelector::snapAnimationMs, [&] { done = true; });
    EXPECT_TRUE (pumpMessagesUntil ([&] { return done; }));
}
