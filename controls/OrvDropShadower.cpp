#include "OrvDropShadower.h"

OrvDropShadower::OrvDropShadower (juce::Component& ownerComponent, juce::Colour colour, int radius,
                                  juce::Point<int> offset, const juce::Path& givenShape)
    : owner (&ownerComponent)
{
    shadow.colour = colour;
    shadow.radius = radius;
    shadow.offset = offset;

    const auto ownerBounds = ownerComponent.getBounds();
    const auto atLeastZero = [] (int v) { return v < 1 ? 0 : v; };
    setBounds (atLeastZero (ownerBounds.getX() + offset.x - radius),
               atLeastZero (ownerBounds.getY() + offset.y - radius),
               atLeastZero (ownerBounds.getWidth() + 2 * radius),
               atLeastZero (ownerBounds.getHeight() + 2 * radius));

    // A shadow is decoration: clicks in its margin belong to the controls underneath.
    setInterceptsMouseClicks (false, false);

    // The shape sits where the owner sits in this component's coordinates; drawing moves
    // it by the shadow's offset. Measured from the bounds actually set, so a shadower
    // limited at its parent's top or left edge still lines up with its owner.
    const auto shift = (ownerBounds.getPosition() - getPosition()).toFloat();

    if (givenShape.isEmpty())
        shape.addRectangle (shift.x, shift.y, (float) ownerBounds.getWidth(),
                            (float) ownerBounds.getHeight());
    else
    {
        shape = givenShape;
        shape.applyTransform (juce::AffineTransform::translation (shift));
    }

    if (auto* parent = ownerComponent.getParentComponent())
    {
        parent->addAndMakeVisible (this);
        ownerComponent.toFront (false);
    }
}

OrvDropShadower::~OrvDropShadower() = default;

void OrvDropShadower::paint (juce::Graphics& g)
{
    // The framework's blur needs a radius of at least 1.
    if (owner == nullptr || !owner->isVisible() || shadow.radius <= 0)
        return;

    shadow.drawForPath (g, shape);
}
