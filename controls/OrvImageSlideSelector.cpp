/*
 * Shows one slide of an image strip at a time inside a viewport, and turns mouse swipes and
 * outside calls into a whole-slide position. visibleAreaChanged turns the scroll position into
 * currentIndex and reports the change when it came from the mouse. Every move restarts a timer,
 * and when the timer fires, timerCallback animates the content so that the current slide fills the
 * view. setValue sets currentIndex directly and clears userDragged, so the movement its snap
 * causes is not reported.
 */
#include "OrvImageSlideSelector.h"

#include "ControlMath.h"

#include <cmath>

OrvImageSlideSelector::OrvImageSlideSelector (const juce::Image& strip, int slideCount)
    : juce::Viewport (juce::String()), numSlides (ControlMath::atLeastOneFrame (slideCount))
{
    if (!strip.isValid())
        return;

    // Each slide is an equal share of the strip: a 600-pixel strip with 3 slides gives 200-pixel
    // slides, and the viewport is sized to one of them.
    slideWidth = strip.getWidth() / numSlides;
    slideHeight = strip.getHeight();
    setSize (slideWidth, slideHeight);

    content.setImage (strip);
    content.setSize (strip.getWidth(), strip.getHeight());
    setViewedComponent (&content, false);
    setScrollBarsShown (false, false, true, true);
    setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    addMouseListener (this, true);
}

OrvImageSlideSelector::~OrvImageSlideSelector()
{
    // Letting go of the strip moves the view back to 0; that is no user's choice.
    onSlideChanged = nullptr;
    animator.cancelAllAnimations (false);
    removeMouseListener (this);
    setViewedComponent (nullptr, false);
    stopTimer(); // last: letting go of the strip counts as a movement of the view
}

void OrvImageSlideSelector::setArrowColour (juce::Colour colour)
{
    showArrows = true;
    arrowColour = colour;
}

void OrvImageSlideSelector::setValue (float value)
{
    // With 5 slides, a value of 0.6 gives int(4 x 0.6) = int(2.4) = slide 2. Values outside 0..1
    // are clamped to the first or last slide.
    const auto index =
        juce::jlimit (0, numSlides - 1, ControlMath::truncateToInt ((numSlides - 1.0) * value));

    if (index != currentIndex)
    {
        currentIndex = index;
        userDragged = false;
        startTimer (snapDelayMs);
    }
}

float OrvImageSlideSelector::getValue() const noexcept
{
    return numSlides > 1 ? (float) currentIndex / (float) (numSlides - 1) : 0.0f;
}

void OrvImageSlideSelector::mouseDown (const juce::MouseEvent&)
{
    // Grabbing the strip stops a snap in progress, so the drag starts from where the view is.
    animator.cancelAllAnimations (false);
}

void OrvImageSlideSelector::mouseDrag (const juce::MouseEvent&)
{
    userDragged = true;
}

void OrvImageSlideSelector::mouseUp (const juce::MouseEvent& e)
{
    // A plain click does not snap. Only a release after dragging marks the move as the user's and
    // schedules the snap.
    if (e.mouseWasDraggedSinceMouseDown())
    {
        userDragged = true;
        startTimer (snapDelayMs);
    }
}

void OrvImageSlideSelector::visibleAreaChanged (const juce::Rectangle<int>&)
{
    if (getWidth() <= 0)
        return;

    // Halves go to the even neighbour (the default floating-point rounding mode).
    const auto position = (float) getViewPositionX() / (float) getWidth();
    const auto index =
        juce::jlimit (0, numSlides - 1, ControlMath::truncateToInt (std::nearbyint (position)));

    if (index != currentIndex)
    {
        currentIndex = index;

        if (userDragged && onSlideChanged)
        {
            userDragged = false;
            // The callback may delete this selector, so the safe pointer is checked before any
            // member is touched.
            juce::Component::SafePointer<OrvImageSlideSelector> safeThis (this);
            onSlideChanged (index);
            if (safeThis == nullptr)
                return;
        }
    }

    // Every movement postpones the snap until the view has rested.
    stopTimer();
    // No snap is scheduled while the mouse is still dragging the view; mouseUp schedules it.
    if (!isCurrentlyScrollingOnDrag())
        startTimer (snapDelayMs);
}

void OrvImageSlideSelector::timerCallback()
{
    stopTimer();

    // A snap already under way is left to finish. Its own movements keep restarting the timer
    // until it ends.
    if (animator.isAnimating())
        return;

    // Shifting the content left by currentIndex view widths brings that slide into view: index 2
    // at width 200 puts the content at x = -400.
    animator.animateComponent (&content,
                               {-currentIndex * getWidth(), 0, content.getWidth(), content.getHeight()}, 1.0f,
                               snapAnimationMs, false, 0.0, 0.0);
}

void OrvImageSlideSelector::paintOverChildren (juce::Graphics& g)
{
    if (!showArrows)
        return;

    const auto w = (float) getWidth();
    const auto middle = (float) getHeight() / 2.0f;
    const auto headWidth = (float) getHeight() * 0.25f;

    g.setColour (arrowColour);

    // The right arrow shows while a later slide exists, and the left arrow while an earlier one
    // does.
    if (currentIndex < numSlides - 1)
        g.drawArrow ({w - 10.0f, middle, w, middle}, 0.0f, headWidth, 10.0f);

    if (currentIndex >= 1)
        g.drawArrow ({10.0f, middle, 0.0f, middle}, 0.0f, headWidth, 10.0f);
}
