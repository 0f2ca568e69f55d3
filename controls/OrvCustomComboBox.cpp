#include "OrvCustomComboBox.h"

#include "OrvDelayedCall.h"

namespace
{
juce::ComponentAnimator& desktopAnimator()
{
    return juce::Desktop::getInstance().getAnimator();
}
} // namespace

//==============================================================================
OrvCustomComboBox::ClickableLabel::ClickableLabel (const juce::String& text, int id)
    : juce::Label (text, text), itemId (id)
{
}

OrvCustomComboBox::ClickableLabel::~ClickableLabel() = default;

void OrvCustomComboBox::ClickableLabel::mouseUp (const juce::MouseEvent& e)
{
    // A drag scrolls the list; only a click picks.
    if (!e.mouseWasDraggedSinceMouseDown() && onClick)
        onClick (itemId);
}

void OrvCustomComboBox::ClickableLabel::paint (juce::Graphics& g)
{
    if (!isSeparator)
    {
        juce::Label::paint (g);
        return;
    }

    const auto middle = (float) (getHeight() / 2);
    g.setColour (findColour (juce::Label::textColourId).darker (0.4f));
    g.drawLine (0.0f, middle, (float) getWidth() - 5.0f, middle, 2.0f);
}

//==============================================================================
void OrvCustomComboBox::ListContainerComponent::paint (juce::Graphics& g)
{
    g.fillAll (findColour (juce::ComboBox::backgroundColourId));

    if (selectedMarkerY >= 1)
    {
        g.setColour (findColour (juce::ComboBox::textColourId));
        g.fillEllipse (6.0f, (float) selectedMarkerY, 11.0f, 11.0f);
    }
}

//==============================================================================
void OrvCustomComboBox::ViewportWithOverlay::paintOverChildren (juce::Graphics& g)
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();

    const auto outline = findColour (juce::ComboBox::outlineColourId);
    if (outline.getARGB() != 0)
    {
        g.setColour (outline);
        g.drawRect (getLocalBounds(), 1);
    }

    // No arrows while anything is sliding: they would flicker along with it.
    if (desktopAnimator().isAnimating())
        return;

    auto* content = getViewedComponent();
    if (content == nullptr)
        return;

    g.setColour (findColour (juce::ComboBox::textColourId).withAlpha ((juce::uint8) 0x80));

    const auto viewY = getViewPositionY();
    if (viewY < content->getHeight() - getHeight())
        g.drawArrow ({w - 10.0f, h - 30.0f, w - 10.0f, h - 4.0f}, 2.0f, 10.0f, 10.0f);

    if (viewY >= 1)
        g.drawArrow ({w - 10.0f, 30.0f, w - 10.0f, 4.0f}, 2.0f, 10.0f, 10.0f);
}

//==============================================================================
OrvCustomComboBox::OrvCustomComboBox (int animationMs, bool shouldDrawArrow, bool isMenu)
    : popupAnimationMs (animationMs), drawArrow (shouldDrawArrow), menuMode (isMenu)
{
    viewport.setName (juce::String());
    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    viewport.setScrollBarsShown (false, false, true, false);

    juce::Desktop::getInstance().addFocusChangeListener (this);
}

OrvCustomComboBox::~OrvCustomComboBox()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopListeningToParent();

    desktopAnimator().cancelAnimation (&viewport, false);
    viewport.setViewedComponent (nullptr, false);
    items.clear();
}

void OrvCustomComboBox::addItem (const juce::String& text, int itemId, juce::Colour textColour)
{
    auto* row = items.add (new ClickableLabel (text, itemId));

    if (text == "-")
        row->isSeparator = true;
    else
        row->onClick = [this] (int id) { itemClicked (id); };

    row->setColour (juce::Label::textColourId,
                    textColour.getARGB() == 0 ? findColour (juce::ComboBox::textColourId) : textColour);
}

void OrvCustomComboBox::clear()
{
    items.clear();
}

void OrvCustomComboBox::setSelectedId (int itemId)
{
    selectedId = itemId;

    for (auto* row : items)
    {
        row->selected = row->itemId == itemId;
        if (row->selected)
            displayedText = row->getText();
    }

    repaint();
}

void OrvCustomComboBox::setDisplayedText (const juce::String& text)
{
    displayedText = text;
    repaint();
}

int OrvCustomComboBox::getSelectedIndex() const
{
    for (int i = 0; i < items.size(); ++i)
        if (items.getUnchecked (i)->selected)
            return i;

    return -1;
}

void OrvCustomComboBox::setItemHeight (int height)
{
    if (height > 0)
        itemHeight = height;
}

void OrvCustomComboBox::setPopupWidth (int width)
{
    if (width > 0)
        popupWidth = width;
}

void OrvCustomComboBox::setForceOpenBelow (bool shouldOpenBelow)
{
    forceOpenBelow = shouldOpenBelow;
}

void OrvCustomComboBox::setItemFont (const juce::Font& font)
{
    itemFont = font;

    for (auto* row : items)
        row->setFont (itemFont);

    repaint();
}

juce::Font OrvCustomComboBox::closedBoxFont (int boxHeight) const
{
    return itemFont.withHeight ((float) juce::jmax (boxHeight - 8, 8));
}

juce::Font OrvCustomComboBox::rowFont (int rowHeight)
{
    return juce::Font ((float) (rowHeight - 10));
}

//==============================================================================
void OrvCustomComboBox::paint (juce::Graphics& g)
{
    if (menuMode)
        return;

    const auto w = getWidth();
    const auto h = getHeight();

    g.fillAll (findColour (juce::Label::backgroundColourId));

    g.setColour (findColour (juce::ComboBox::outlineColourId));
    g.drawRect (0, 0, w, h, 1);

    g.setColour (findColour (juce::ComboBox::textColourId));

    if (drawArrow)
    {
        const auto m = (float) (h / 2);
        juce::Path chevron;
        chevron.startNewSubPath ((float) w - 27.0f, m - 2.0f);
        chevron.lineTo ((float) w - 20.0f, m + 3.0f);
        chevron.lineTo ((float) w - 13.0f, m - 2.0f);
        g.strokePath (chevron,
                      juce::PathStrokeType (2.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    itemFont.setHeight ((float) juce::jmax (h - 8, 8));
    g.setFont (itemFont);
    g.drawFittedText (displayedText, 2, 2, w - 4, h - 4, juce::Justification::verticallyCentred, 1, 0.0f);
}

void OrvCustomComboBox::colourChanged()
{
    list.setColour (juce::ComboBox::backgroundColourId, findColour (juce::ComboBox::backgroundColourId));
    list.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    viewport.setColour (juce::ComboBox::textColourId, findColour (juce::ComboBox::textColourId));
    viewport.setColour (juce::ComboBox::outlineColourId, findColour (juce::ComboBox::outlineColourId));
}

//==============================================================================
void OrvCustomComboBox::showPopup()
{
    auto* parent = getParentComponent();
    if (parent == nullptr)
        return; // the list lives in the parent: nowhere to open it

    const auto rowH = itemHeight > 0 ? itemHeight : getHeight();
    const auto popW = popupWidth > 0 ? popupWidth : getWidth();
    const auto n = items.size();

    for (int i = 0; i < n; ++i)
    {
        auto* row = items.getUnchecked (i);
        list.addAndMakeVisible (row);
        row->setBounds (20, i * rowH, popW - 20, rowH);
        row->setFont (rowFont (rowH));
    }

    if (!menuMode && selectedId > 0)
        list.selectedMarkerY = (getSelectedIndex() + 1) * rowH - rowH / 2 - 5;

    const auto listH = n * rowH;
    list.setSize (popW, listH);

    const auto x = getX();
    const auto y = getY();
    const auto parentHeight = parent->getHeight();
    const auto spaceBelow = parentHeight - y - rowH;

    juce::Rectangle<int> start, target;

    if (y < spaceBelow || listH < spaceBelow || forceOpenBelow)
    {
        popupOpensAbove = false;
        start = {x, y + rowH, getWidth(), 0};
        target = {x, y + rowH, popW, juce::jmin (y + rowH + listH, parentHeight) - y - rowH};
    }
    else
    {
        popupOpensAbove = true;
        const auto top = juce::jmax (0, y - listH);
        start = {x, y, getWidth(), 0};
        target = {x, top, popW, y - top};
    }

    viewport.setViewedComponent (&list, false);
    viewport.setBounds (start);
    viewport.setViewPosition (0, juce::jmax (0, getSelectedIndex()) * rowH);

    parent->addChildComponent (viewport);
    viewport.toFront (false);

    desktopAnimator().animateComponent (&viewport, target, 1.0f, popupAnimationMs, false, 0.0, 0.0);

    juce::Component::SafePointer<OrvCustomComboBox> safeThis (this);
    OrvDelayedCall::schedule (popupAnimationMs,
                              [safeThis]
                              {
                                  if (safeThis != nullptr)
                                      safeThis->popupShown();
                              });
}

void OrvCustomComboBox::popupShown()
{
    if (auto* parent = getParentComponent())
    {
        if (listenedParent != nullptr && listenedParent.getComponent() != parent)
            stopListeningToParent();

        parent->addMouseListener (this, true);
        listenedParent = parent;
    }

    popupShowing = true;
}

void OrvCustomComboBox::hidePopup()
{
    if (!isShowing())
        return;

    const auto edge = popupOpensAbove ? getY() : getBottom();
    desktopAnimator().animateComponent (&viewport, {getX(), edge, getWidth(), 0}, 1.0f, popupAnimationMs,
                                        false, 0.0, 0.0);

    juce::Component::SafePointer<OrvCustomComboBox> safeThis (this);
    OrvDelayedCall::schedule (popupAnimationMs,
                              [safeThis]
                              {
                                  if (safeThis != nullptr)
                                      safeThis->popupHidden();
                              });
}

void OrvCustomComboBox::popupHidden()
{
    // A box whose panel was hidden meanwhile stays as it is; its next click closes it.
    if (!isShowing())
        return;

    if (auto* parent = getParentComponent(); parent != nullptr && viewport.getParentComponent() == parent)
        parent->removeChildComponent (&viewport);

    stopListeningToParent();
    popupShowing = false;
}

void OrvCustomComboBox::stopListeningToParent()
{
    if (auto* parent = listenedParent.getComponent())
        parent->removeMouseListener (this);

    listenedParent = nullptr;
}

void OrvCustomComboBox::itemClicked (int itemId)
{
    setSelectedId (itemId);
    hidePopup();
    repaint();

    if (onChange)
        onChange();
}

bool OrvCustomComboBox::isPartOfPopup (const juce::Component* component) const
{
    return component != nullptr && (component == &viewport || viewport.isParentOf (component));
}

//==============================================================================
void OrvCustomComboBox::mouseUp (const juce::MouseEvent& e)
{
    if (!popupShowing && e.eventComponent == this)
        showPopup();
    else if (!isPartOfPopup (e.eventComponent))
        hidePopup();
}

void OrvCustomComboBox::globalFocusChanged (juce::Component* focusedComponent)
{
    if (!isShowing() || !popupShowing)
        return;

    if (focusedComponent == this || isPartOfPopup (focusedComponent))
        return;

    // While anything slides, focus moves are part of the animation, not a user's choice.
    if (desktopAnimator().isAnimating())
        return;

    hidePopup();
}

bool OrvCustomComboBox::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    if (popupShowing && key.getKeyCode() == juce::KeyPress::escapeKey &&
        !key.getModifiers().isAnyModifierKeyDown())
        hidePopup();

    return true;
}
