#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The library's own combo box. Closed, a flat box with the selected item's text and an
// optional chevron; a click slides a list of rows out of its lower edge (or upper edge
// when there is no room below) in a scrolling viewport that is added to the box's parent,
// so that it can cover the controls around the box. Picking a row selects it, closes the
// list and calls onChange. In menu mode the box draws nothing: an invisible hot spot over
// a picture whose list serves as a drop-down menu.
//
// Item ids are the caller's; 0 means "nothing selected". A row whose text is exactly "-"
// is a separator. setSelectedId never calls onChange.
//
// Colours (set on the box): Label::backgroundColourId (closed box fill),
// ComboBox::outlineColourId (frames), ComboBox::textColourId (text, chevron, selection
// dot, scroll arrows, default row colour), ComboBox::backgroundColourId (list fill).
//
// Message thread only. The open and close animations run on the desktop's animator; the
// steps that follow them are delayed calls that do nothing once the box is gone.
class OrvCustomComboBox : public juce::Component, public juce::KeyListener, public juce::FocusChangeListener
{
public:
    OrvCustomComboBox (int popupAnimationMs, bool drawArrow, bool menuMode);
    ~OrvCustomComboBox() override;

    std::function<void()> onChange;

    // A textColour of 0 (transparent black) takes the box's text colour as it is now.
    void addItem (const juce::String& text, int itemId, juce::Colour textColour = {});
    // Deletes every row; the selected id and the displayed text stay.
    void clear();
    int getNumItems() const noexcept { return items.size(); }

    void setSelectedId (int itemId);
    int getSelectedId() const noexcept { return selectedId; }
    // Index of the first selected row, or -1.
    int getSelectedIndex() const;
    const juce::String& getDisplayedText() const noexcept { return displayedText; }
    // Shows a text of the owner's (the selector's "Empty Program") without touching the
    // rows' selection; the next setSelectedId shows its row's text again.
    void setDisplayedText (const juce::String& text);

    // Values of 0 or less are ignored (the box's own height and width then apply).
    void setItemHeight (int height);
    void setPopupWidth (int width);
    void setForceOpenBelow (bool shouldOpenBelow);
    // The closed box's font; its height follows the box (height - 8, at least 8).
    void setItemFont (const juce::Font& font);

    void showPopup();
    void hidePopup();

    // True once the list has finished opening, until it has finished closing.
    bool isPopupShowing() const noexcept { return popupShowing; }
    bool doesPopupOpenAbove() const noexcept { return popupOpensAbove; }
    // The list's scrolling window (a child of the box's parent while the list is out).
    juce::Viewport& getPopupViewport() noexcept { return viewport; }

    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;
    void colourChanged() override;
    using juce::Component::keyPressed;
    // While the list is open, Escape closes it. Every key counts as used.
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void globalFocusChanged (juce::Component* focusedComponent) override;

    // One row of the list.
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& text, int itemId);
        ~ClickableLabel() override;

        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;

        int itemId;
        bool selected = false;
        bool isSeparator = false;
        std::function<void (int)> onClick;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    // Holds the rows and draws the selection dot in the margin left of them.
    class ListContainerComponent : public juce::Component
    {
    public:
        ListContainerComponent() = default;
        void paint (juce::Graphics& g) override;

        // Top of the dot in list coordinates; below 1 means no dot.
        int selectedMarkerY = 0;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ListContainerComponent)
    };

    // The list's window: a frame and, when there is more to scroll, up and down arrows.
    class ViewportWithOverlay : public juce::Viewport
    {
    public:
        ViewportWithOverlay() = default;
        void paintOverChildren (juce::Graphics& g) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ViewportWithOverlay)
    };

    const ListContainerComponent& getList() const noexcept { return list; }
    const ClickableLabel* getItem (int index) const noexcept { return items[index]; }

    // The font of the closed box's text at a given box height.
    juce::Font closedBoxFont (int boxHeight) const;
    // The font of the list's rows for a row height: always the default typeface.
    static juce::Font rowFont (int rowHeight);

private:
    void itemClicked (int itemId);
    void popupShown();
    void popupHidden();
    bool isPartOfPopup (const juce::Component* component) const;
    void stopListeningToParent();

    bool popupShowing = false;
    bool popupOpensAbove = false;
    bool forceOpenBelow = false;
    ListContainerComponent list;
    ViewportWithOverlay viewport;
    int selectedId = 0;
    juce::OwnedArray<ClickableLabel> items;
    juce::Font itemFont;
    int popupAnimationMs;
    bool drawArrow;
    bool menuMode;
    int itemHeight = 0;
    int popupWidth = 0;
    juce::String displayedText;

    // The parent whose mouse events the box listens to while the list is open.
    juce::Component::SafePointer<juce::Component> listenedParent;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvCustomComboBox)
};
