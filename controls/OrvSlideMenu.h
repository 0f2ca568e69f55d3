#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// An overlay menu: a half-transparent black cover over the owner's whole area and, at
// its left edge, a panel with a title bar and a column of entries, each with an
// optional shortcut text. Picking an entry slides the panel out, fades the cover and
// reports the entry's id once the animation is over; a click on the cover or on the
// panel's background, or Escape, closes it without a report. Built hidden; open()
// slides it in.
class OrvSlideMenu : public juce::Component, public juce::KeyListener
{
public:
    // The sliding panel: its colour, and a darker title bar titleHeight + 5 high.
    class MenuPanel : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;

        int titleHeight = 30;
        juce::Colour colour;
        juce::String title;
    };

    // The darkening cover behind the panel.
    class BackgroundCover : public juce::Component
    {
    public:
        void paint (juce::Graphics& g) override;
    };

    // A selectable entry; its component ID is the item id in decimal.
    class MenuLabel : public juce::Label
    {
    public:
        MenuLabel (const juce::String& text, int itemId, const juce::String& shortcut);
        ~MenuLabel() override;
        void paintOverChildren (juce::Graphics& g) override;

        juce::String shortcut;
    };

    // A rule across the panel, optionally captioned; text starting with dashes loses them.
    class MenuSeparator : public juce::Label
    {
    public:
        MenuSeparator (const juce::String& text, juce::Colour lineColour);
        ~MenuSeparator() override;
        void paintOverChildren (juce::Graphics& g) override;

        juce::Colour lineColour;
    };

    OrvSlideMenu (int width, int height, const juce::String& title);
    ~OrvSlideMenu() override;

    // Reports the chosen entry's id (its position in the list for an id of -1),
    // animationMs after the click.
    std::function<void (int)> onItemSelected;

    // Panel bounds when shown (0, 0, width, height) and hidden (-width, 0, width,
    // height); hides the menu. message thread
    void setPanelSize (int width, int height);

    // Entry height (also the title bar's) and the gap between entries in percent of
    // it, 0 to 50. message thread
    void setItemHeight (int height, int spacingPercent);

    void setAnimationTime (int milliseconds);
    void setMenuColour (juce::Colour colour);

    // Text starting with "-" adds a separator (id and shortcut unused).
    // message thread
    void addItem (const juce::String& text, int itemId, const juce::String& shortcut);

    // Shows the menu: the cover fades in and the panel slides in from the left over
    // animationMs; the menu takes the keyboard focus so that Escape reaches it.
    // message thread
    void open();

    // Slides the panel out, fades the cover and hides the menu animationMs later.
    // message thread
    void hide();

    int getItemHeight() const noexcept { return itemHeight; }
    int getItemSpacing() const noexcept { return itemSpacing; }
    int getAnimationTime() const noexcept { return animationMs; }
    juce::Colour getMenuColour() const noexcept { return menuColour; }
    juce::Rectangle<int> getShownBounds() const noexcept { return shownBounds; }
    juce::Rectangle<int> getHiddenBounds() const noexcept { return hiddenBounds; }
    MenuPanel& getPanel() noexcept { return panel; }
    BackgroundCover& getCover() noexcept { return cover; }
    const juce::OwnedArray<juce::Label>& getItems() const noexcept { return items; }

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    using juce::Component::keyPressed;

private:
    void layoutItems();
    void finishHide();
    void reportSelection (int itemId);

    MenuPanel panel;
    BackgroundCover cover;
    juce::OwnedArray<juce::Label> items;
    juce::Colour menuColour;
    juce::Rectangle<int> hiddenBounds;
    juce::Rectangle<int> shownBounds;
    int itemHeight = 30;
    int panelWidth = 200;
    int panelHeight = 0;
    int itemSpacing = 0;
    int animationMs = 250;
    int openCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvSlideMenu)
};
