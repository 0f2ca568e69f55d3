/*
 * Builds an overlay menu from a cover, a sliding panel and a list of label entries, and runs its
 * open and close animations. open() shows the menu, fades the cover in and slides the panel in. A
 * mouse release on the cover, the panel or an entry calls hide(), which slides and fades them out
 * and hides the menu once the animation time has passed. Selections are reported through delayed
 * calls guarded by safe pointers. openCount lets a hide that a later open() has overtaken skip its
 * last step.
 */
#include "OrvSlideMenu.h"

#include "OrvDelayedCall.h"

namespace
{
// Entry and shortcut text are drawn at 65% of the row height.
constexpr float entryFontScale = 0.65f;
}

//==============================================================================
void OrvSlideMenu::MenuPanel::paint (juce::Graphics& g)
{
    g.fillAll (colour);

    g.setColour (colour.darker (0.4f));
    // The title bar is titleHeight + 5 high, and the title is inset 5 pixels.
    g.fillRect (0, 0, getWidth(), titleHeight + 5);

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) titleHeight * 0.9f));
    g.drawText (title, 5, 5, getWidth() - 5, titleHeight - 10, juce::Justification::left, true);
}

void OrvSlideMenu::BackgroundCover::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0x80000000u));
}

OrvSlideMenu::MenuLabel::MenuLabel (const juce::String& text, int itemId, const juce::String& shortcutText)
    : juce::Label (text, text), shortcut (shortcutText)
{
    // The id is kept in the component ID so that mouseUp can read it back.
    setComponentID (juce::String (itemId));
}

OrvSlideMenu::MenuLabel::~MenuLabel() = default;

void OrvSlideMenu::MenuLabel::paintOverChildren (juce::Graphics& g)
{
    if (shortcut.isEmpty())
        return;

    g.setColour (juce::Colours::white);
    g.setFont (juce::Font ((float) getHeight() * entryFontScale));
    g.drawText (shortcut + " ", 0, 0, getWidth(), getHeight(), juce::Justification::right, true);
}

OrvSlideMenu::MenuSeparator::MenuSeparator (const juce::String& text, juce::Colour colour)
    : juce::Label ("-", text.trimCharactersAtStart ("-")), lineColour (colour)
{
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, lineColour);
    setComponentID ("-2");
}

OrvSlideMenu::MenuSeparator::~MenuSeparator() = default;

void OrvSlideMenu::MenuSeparator::paintOverChildren (juce::Graphics& g)
{
    const float height = (float) getHeight();
    // A rule without a caption runs through the middle. A captioned rule runs along the bottom
    // under its text. Either way the line is a tenth of the height thick.
    const float y = getText().isEmpty() ? height * 0.5f : height;
    g.setColour (lineColour);
    g.drawLine (0.0f, y, (float) getWidth(), y, height * 0.1f);
}

//==============================================================================
OrvSlideMenu::OrvSlideMenu (int width, int height, const juce::String& title)
{
    setSize (width, height);
    addKeyListener (this);
    setItemHeight (30, 0);
    animationMs = 250;

    cover.setBounds (0, 0, width, height);
    // The menu listens to the cover and the panel so that a release on either one closes it.
    cover.addMouseListener (this, false);
    addChildComponent (cover);

    panel.title = title;
    panel.addMouseListener (this, false);
    addChildComponent (panel);
    panel.toFront (false);

    // Sizing the panel also lays out the entries and hides the menu, so the menu starts out
    // hidden.
    setPanelSize (200, height);
}

OrvSlideMenu::~OrvSlideMenu()
{
    removeKeyListener (this);
    items.clear();
}

void OrvSlideMenu::setPanelSize (int width, int height)
{
    panelWidth = width;
    panelHeight = height;
    // A width of 200 gives hidden bounds of (-200, 0, 200, height), wholly to the left of the
    // menu.
    hiddenBounds = {-width, 0, width, height};
    shownBounds = {0, 0, width, height};
    panel.setBounds (hiddenBounds);
    layoutItems();
    setVisible (false);
}

void OrvSlideMenu::setItemHeight (int height, int spacingPercent)
{
    itemHeight = height;
    panel.titleHeight = height;
    // A height of 30 with 20% gives a 6-pixel gap. Percentages outside 0 to 50 are clamped.
    itemSpacing = (int) ((float) height * (float) juce::jlimit (0, 50, spacingPercent) * 0.01f);
    layoutItems();
    panel.repaint();
}

void OrvSlideMenu::setAnimationTime (int milliseconds)
{
    animationMs = milliseconds;
}

void OrvSlideMenu::setMenuColour (juce::Colour colour)
{
    menuColour = colour;
    panel.colour = colour;
    panel.repaint();
}

void OrvSlideMenu::addItem (const juce::String& text, int itemId, const juce::String& shortcut)
{
    juce::Label* entry = nullptr;

    if (text.startsWithChar ('-'))
    {
        // Separators keep their clicks: they neither close the menu nor report.
        entry = new MenuSeparator (text, menuColour.contrasting (0.25f));
    }
    else
    {
        entry = new MenuLabel (text, itemId, shortcut);
        // Only real entries send their clicks to the menu; separators get no listener.
        entry->addMouseListener (this, false);
    }

    items.add (entry);
    panel.addAndMakeVisible (entry);
    layoutItems();
}

// Entries stack under the title bar in the order added, each itemHeight high with
// itemSpacing between them.
void OrvSlideMenu::layoutItems()
{
    // With a 30-pixel title and a gap of 3, the first entry sits at y 38 and the next at 71.
    int y = panel.titleHeight + 5 + itemSpacing;
    for (auto* entry : items)
    {
        entry->setBounds (0, y, panelWidth, itemHeight);
        entry->setFont (juce::Font ((float) itemHeight * entryFontScale));
        y += itemHeight + itemSpacing;
    }
}

void OrvSlideMenu::open()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();
    // The new count makes the finishHide of any hide() still pending skip its step.
    ++openCount;

    layoutItems();
    // Clears any hover highlight left over from the last time the menu was open.
    for (auto* entry : items)
        entry->setColour (juce::Label::backgroundColourId, juce::Colour (0x00FFFFFFu));

    setVisible (true);
    toFront (false);

    cover.setBounds (getLocalBounds());
    animator.fadeIn (&cover, animationMs);

    panel.setBounds (hiddenBounds);
    panel.setVisible (true);
    panel.toFront (false);
    animator.animateComponent (&panel, shownBounds, 1.0f, animationMs, false, 0.0, 0.0);

    // Escape reaches keyPressed only while the menu holds the focus.
    setWantsKeyboardFocus (true);
    grabKeyboardFocus();
}

void OrvSlideMenu::hide()
{
    auto& animator = juce::Desktop::getInstance().getAnimator();

    // A slide-in still running ends where the slide-out starts. A snapshot slides out in
    // the panel's place; with nothing on screen there is nothing to slide.
    panel.setBounds (shownBounds);
    if (panel.isShowing())
    {
        animator.animateComponent (&panel, hiddenBounds, 1.0f, animationMs, true, 0.0, 0.0);
    }
    else
    {
        animator.cancelAnimation (&panel, false);
        panel.setBounds (hiddenBounds);
        panel.setVisible (false);
    }
    animator.fadeOut (&cover, animationMs);

    // A menu opened again before the slide-out ends stays open.
    OrvDelayedCall::schedule (
        animationMs,
        [safeThis = juce::Component::SafePointer<OrvSlideMenu> (this), opened = openCount]
        {
            // Skipped if the menu is gone or has been opened again since.
            if (safeThis != nullptr && safeThis->openCount == opened)
                safeThis->finishHide();
        });
}

void OrvSlideMenu::finishHide()
{
    setVisible (false);
}

void OrvSlideMenu::reportSelection (int itemId)
{
    // The copy keeps the callable alive even if it clears or replaces onItemSelected while it
    // runs.
    if (const auto callback = onItemSelected)
        callback (itemId);
}

void OrvSlideMenu::mouseMove (const juce::MouseEvent& e)
{
    // Clears every highlight, then lights the entry under the mouse. Moving over the cover or the
    // panel background only clears.
    for (auto* entry : items)
        entry->setColour (juce::Label::backgroundColourId, juce::Colour (0x00FFFFFFu));

    if (auto* label = dynamic_cast<juce::Label*> (e.eventComponent))
        label->setColour (juce::Label::backgroundColourId, menuColour.brighter (0.4f));
}

void OrvSlideMenu::mouseUp (const juce::MouseEvent& e)
{
    // Every release closes the menu, whether or not it lands on an entry.
    hide();

    auto* label = dynamic_cast<juce::Label*> (e.eventComponent);
    if (label == nullptr || onItemSelected == nullptr)
        return;

    int itemId = label->getComponentID().getIntValue();
    // An entry added with id -1 reports its position in the list instead, so the third entry
    // reports 2.
    if (itemId == -1)
        itemId = items.indexOf (label);

    // The report comes once the panel has slid out, and never to a deleted menu.
    OrvDelayedCall::schedule (animationMs,
                              [safeThis = juce::Component::SafePointer<OrvSlideMenu> (this), itemId]
                              {
                                  if (safeThis != nullptr)
                                      safeThis->reportSelection (itemId);
                              });
}

void OrvSlideMenu::resized()
{
    cover.setSize (getWidth(), getHeight());
}

bool OrvSlideMenu::keyPressed (const juce::KeyPress& key, juce::Component*)
{
    const auto modifiers = key.getModifiers();
    // Only Escape with no Shift, Ctrl or Alt closes the menu.
    if (key.getKeyCode() == juce::KeyPress::escapeKey &&
        !(modifiers.isShiftDown() || modifiers.isCtrlDown() || modifiers.isAltDown()))
        hide();

    // The open menu takes every key that reaches it.
    return true;
}
