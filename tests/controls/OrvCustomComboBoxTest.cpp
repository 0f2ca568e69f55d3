/*
 * Tests a custom combo box built on JUCE: its rows, its selection, how it paints when closed,
 * where its popup list opens and what closes it. Headless cases call showPopup on a box in a
 * PanelFixture, or on a bare box, then read bounds, the animator's destinations and painted
 * pixels. Window cases need a display and send real clicks, focus changes and key presses through
 * a TestWindow. Both fixtures hold a headless::ManualDelayedCalls, so the box's follow-up steps
 * run only when a test calls runAll. This lets a test see the list while it is still opening,
 * before the box reports it as showing.
 */
#include "common/GuiTestSupport.h"
#include "common/HeadlessUi.h"
#include "OrvCustomComboBox.h"

using namespace velmora::test;

namespace
{
// Four distinct opaque colours, so pixel checks can tell text, closed-box fill, frame and list
// background apart; colourIn maps them onto the box's colour ids.
const auto textColour = juce::Colour (0xffe0e0e0);
const auto fillColour = juce::Colour (0xff202830);
const auto outlineColour = juce::Colour (0xff8090a0);
const auto listColour = juce::Colour (0xff101418);

// The desktop's shared animator moves the popup viewport; tests read its destination to learn
// where an opening or closing ends.
juce::ComponentAnimator& animator()
{
    return juce::Desktop::getInstance().getAnimator();
}

void colourIn (OrvCustomComboBox& box)
{
    box.setColour (juce::ComboBox::textColourId, textColour);
    // The closed box's fill is read from Label::backgroundColourId, while
    // ComboBox::backgroundColourId is the colour seen behind the open list's rows.
    box.setColour (juce::Label::backgroundColourId, fillColour);
    box.setColour (juce::ComboBox::outlineColourId, outlineColour);
    box.setColour (juce::ComboBox::backgroundColourId, listColour);
}

void addNumberedItems (OrvCustomComboBox& box, int count)
{
    // Ids start at 1 and match the label, so index i holds id i + 1; for example, index 3 is "Item
    // 4" with id 4.
    for (int i = 1; i <= count; ++i)
        box.addItem ("Item " + juce::String (i), i);
}

juce::MouseEvent clickOn (juce::Component& c, bool dragged = false)
{
    // The event is at (5, 5) in c. When dragged, the press happened at (5, 40) and the event is
    // flagged as a drag, which a row treats as scrolling rather than picking.
    return mouseEvent (c, {5, 5}, juce::ModifierKeys::leftButtonModifier,
                       dragged ? juce::Point<float> (5, 40) : juce::Point<float> (5, 5), dragged);
}

// Counts the box's mouse-ups, which tells whether it still listens to its parent.
struct CountingBox : public OrvCustomComboBox
{
    using OrvCustomComboBox::OrvCustomComboBox;
    void mouseUp (const juce::MouseEvent& e) override
    {
        ++mouseUps;
        // Forwarding keeps the base behaviour, so counting never changes what the box does.
        OrvCustomComboBox::mouseUp (e);
    }
    int mouseUps = 0;
};

// A box that opens at once, alone on a panel of that size without a window: the list
// opens into the panel. Its follow-up steps wait for the test to run them; the opening's
// animation is cancelled before the box goes.
struct PanelFixture
{
    // The first argument, 0, is the animation time that WindowFixture calls animationMs, so the
    // list has no running time to wait out.
    PanelFixture (int panelWidth, int panelHeight, juce::Rectangle<int> boxBounds, bool drawArrow = true,
                  bool menuMode = false)
        : box (0, drawArrow, menuMode)
    {
        panel.setSize (panelWidth, panelHeight);
        panel.addAndMakeVisible (box);
        box.setBounds (boxBounds);
    }

    // Passing false stops the animation where it is, without moving the viewport to its final
    // bounds.
    ~PanelFixture() { animator().cancelAnimation (&box.getPopupViewport(), false); }

    // The list has opened when its follow-up has run and its animation ended.
    bool opened()
    {
        // Runs the queued follow-up. Before it runs, isPopupShowing stays false, as
        // ListOpensWhereThereIsRoom checks.
        delayedCalls.runAll();
        return box.isPopupShowing() && pumpMessagesUntil ([] { return !animator().isAnimating(); });
    }

    // Declared before the box, so it is built first and destroyed after the box.
    headless::ManualDelayedCalls delayedCalls;
    juce::Component panel;
    OrvCustomComboBox box;
};

// A panel of 400 x 512 in a window, with a box and a neighbour to click. The box's
// follow-up steps wait for the test to run them.
struct WindowFixture
{
    // animationMs defaults to 0; HiddenWhileClosingItClosesOnTheNextClick passes 40 so that it can
    // see the closing's delay.
    explicit WindowFixture (int animationMs = 0) : box (animationMs, true, false)
    {
        window.content().addAndMakeVisible (panel);
        panel.setBounds (0, 0, 400, 512);
        panel.addAndMakeVisible (neighbour);
        // The neighbour sits at x 250, right of both the box and its 150-wide list (x 20 to 170),
        // so a click on it lands outside both.
        neighbour.setBounds (250, 300, 100, 30);
        panel.addAndMakeVisible (box);
        box.setBounds (20, 40, 150, 28);
        colourIn (box);
        addNumberedItems (box, 5);
        // Records the selected id at each report, so tests can check both how many reports came
        // and which ids they carried.
        box.onChange = [this] { changes.push_back (box.getSelectedId()); };
    }

    juce::Point<int> centreOfRow (int index)
    {
        auto* row = box.getItem (index);
        // Rows live inside the list inside the viewport, so the centre is converted into the
        // window content's coordinates that window.click expects.
        return window.content().getLocalPoint (row, row->getLocalBounds().getCentre());
    }

    bool open()
    {
        window.click (box.getBounds().getCentre());
        delayedCalls.runAll();
        // Open means the follow-up has marked the list as showing and the animator has nothing
        // left to move.
        return box.isPopupShowing() && pumpMessagesUntil ([] { return !animator().isAnimating(); });
    }

    // Closing may start from a focus change, which the framework announces later.
    bool closed()
    {
        // runAll sits inside the condition because the closing follow-up may be queued only after
        // a pending focus message is dispatched. Closed also requires that the viewport has left
        // its parent.
        return pumpMessagesUntil (
            [this]
            {
                delayedCalls.runAll();
                return !box.isPopupShowing() && box.getPopupViewport().getParentComponent() == nullptr;
            });
    }

    headless::ManualDelayedCalls delayedCalls;
    TestWindow window{400, 512};
    juce::Component panel, neighbour;
    // A CountingBox, so window tests can tell whether the box still receives its parent's
    // mouse-ups.
    CountingBox box;
    std::vector<int> changes;
};
} // namespace

TEST (OrvCustomComboBox, RowsSeparatorsAndTheirColours)
{
    OrvCustomComboBox box (0, true, false);
    box.setColour (juce::ComboBox::textColourId, textColour);
    box.addItem ("Brilliant", 1);
    // The text "-" makes a separator; it still counts as an item, so the box holds three.
    box.addItem ("-", 99);
    box.addItem ("Soft-ish", 2, juce::Colour (0xff00ff00));
    box.setColour (juce::ComboBox::textColourId, juce::Colours::red); // later: no recolouring

    ASSERT_EQ (box.getNumItems(), 3);
    EXPECT_FALSE (box.getItem (0)->isSeparator);
    EXPECT_TRUE (box.getItem (1)->isSeparator);
    // A separator gets no click handler, which is why clicks on it pick nothing.
    EXPECT_FALSE (box.getItem (1)->onClick);
    EXPECT_FALSE (box.getItem (2)->isSeparator);
    EXPECT_TRUE (sameColour (box.getItem (0)->findColour (juce::Label::textColourId), textColour));
    // An explicit colour passed to addItem overrides the box's text colour for that row.
    EXPECT_TRUE (
        sameColour (box.getItem (2)->findColour (juce::Label::textColourId), juce::Colour (0xff00ff00)));
    EXPECT_EQ (box.getItem (0)->getName(), "Brilliant");
    EXPECT_EQ (box.getItem (0)->getText(), "Brilliant");
    EXPECT_EQ (box.getSelectedId(), 0); // adding rows selects nothing

    // A separator is a line in its text colour darkened by 0.4, no text.
    juce::Component panel;
    panel.setSize (200, 400);
    panel.addAndMakeVisible (box);
    box.setBounds (0, 0, 200, 30);
    // Opening lays out the rows, giving the separator a 200 x 30 size to paint; the row height
    // follows the box's 30 because no item height is set.
    box.showPopup();
    auto& separator = *const_cast<OrvCustomComboBox::ClickableLabel*> (box.getItem (1));
    const auto image = paintToImage (separator);
    // The line runs across the middle of the 30-pixel row at y 15. It stops short of the right
    // edge and is thin enough to leave y 10 clear.
    EXPECT_TRUE (sameColour (image.getPixelAt (50, 15), textColour.darker (0.4f)));
    EXPECT_EQ (image.getPixelAt (separator.getWidth() - 3, 15).getAlpha(), 0);
    EXPECT_EQ (image.getPixelAt (50, 10).getAlpha(), 0);

    box.clear();
    EXPECT_EQ (box.getNumItems(), 0);
}

TEST (OrvCustomComboBox, SelectingFromOutsideNeverReports)
{
    OrvCustomComboBox box (0, true, false);
    addNumberedItems (box, 4);
    int changes = 0;
    box.onChange = [&] { ++changes; };

    box.setSelectedId (3);
    EXPECT_EQ (box.getSelectedId(), 3);
    EXPECT_EQ (box.getSelectedIndex(), 2);
    EXPECT_EQ (box.getDisplayedText(), "Item 3");
    EXPECT_TRUE (box.getItem (2)->selected);

    // The unknown id is still stored: getSelectedId returns 42 while the index is -1.
    box.setSelectedId (42); // no such row: nothing flagged, the text stays
    EXPECT_EQ (box.getSelectedId(), 42);
    EXPECT_EQ (box.getSelectedIndex(), -1);
    EXPECT_EQ (box.getDisplayedText(), "Item 3");
    EXPECT_FALSE (box.getItem (2)->selected);

    box.clear(); // the selection survives a refill
    EXPECT_EQ (box.getSelectedId(), 42);
    EXPECT_EQ (box.getDisplayedText(), "Item 3");
    // None of the setSelectedId calls above reached onChange.
    EXPECT_EQ (changes, 0);
}

TEST (OrvCustomComboBox, ClosedBoxShowsTextChevronAndFrame)
{
    OrvCustomComboBox box (0, true, false);
    box.setSize (150, 28);
    colourIn (box);
    box.addItem ("Treble", 1);
    box.setSelectedId (1);

    const auto image = paintToImage (box);
    // (60, 3) lies just inside the one-pixel frame, where the closed box's fill shows.
    EXPECT_TRUE (sameColour (image.getPixelAt (60, 3), fillColour));
    for (auto p : {juce::Point<int> (0, 10), juce::Point<int> (149, 10), juce::Point<int> (60, 0),
                   juce::Point<int> (60, 27)})
        EXPECT_TRUE (sameColour (image.getPixelAt (p.x, p.y), outlineColour)) << p.toString();

    // Chevron: from (w - 27, 12) down to (w - 20, 17) and up to (w - 13, 12).
    EXPECT_GT (image.getPixelAt (130, 16).getBrightness(), 0.6f);
    EXPECT_TRUE (sameColour (image.getPixelAt (130, 8), fillColour));

    // The text starts at the left edge and is drawn whole at height - 8.
    const auto font = box.closedBoxFont (28);
    EXPECT_FLOAT_EQ (font.getHeight(), 20.0f);
    int inkLeft = 150, inkRight = -1;
    // Scanning y 2 to 25 and x 1 to 109 stays off the frame and left of the chevron, which starts
    // at w - 27 = 123.
    for (int y = 2; y < 26; ++y)
        for (int x = 1; x < 110; ++x)
            if (image.getPixelAt (x, y).getBrightness() > 0.6f)
            {
                inkLeft = std::min (inkLeft, x);
                inkRight = std::max (inkRight, x);
            }
    EXPECT_GE (inkLeft, 2);
    EXPECT_LE (inkLeft, 4);
    // The lit span matching the string's full width shows that "Treble" is not shortened.
    EXPECT_NEAR (inkRight - inkLeft + 1, font.getStringWidthFloat ("Treble"), 3.0f);

    // In menu mode the closed box paints nothing: its corner, its text area and the chevron's
    // place all stay transparent.
    OrvCustomComboBox menu (0, true, true);
    menu.setSize (150, 28);
    colourIn (menu);
    menu.addItem ("File", 1);
    menu.setSelectedId (1);
    const auto nothing = paintToImage (menu);
    for (auto p : {juce::Point<int> (0, 0), juce::Point<int> (10, 14), juce::Point<int> (130, 16)})
        EXPECT_EQ (nothing.getPixelAt (p.x, p.y).getAlpha(), 0);
}

TEST (OrvCustomComboBox, ListOpensWhereThereIsRoom)
{
    struct Case
    {
        const char* name;
        int boxY, boxHeight, itemHeight, popupWidth, rows;
        bool forceBelow;
        bool expectAbove;
        juce::Rectangle<int> expectedStart, expectedFinal;
    };
    // Panel 400 x 512. Ten 30-pixel rows need 300. A box at y 400 has 512 - 430 = 82 below and 400
    // above, so it opens above and ends at y 100. Forced below, it is cut to 82. At y 260 there
    // are 222 below and 260 above; neither holds 300, so the list opens above and is cut to 260 at
    // the panel's top. A single 30-pixel row fits in the 62 below a box at y 420.
    const Case cases[] = {
        {"low box opens above", 400, 30, 30, 0, 10, false, true, {10, 400, 120, 0}, {10, 100, 120, 300}},
        {"forced below, cut at the parent",
         400,
         30,
         30,
         0,
         10,
         true,
         false,
         {10, 430, 120, 0},
         {10, 430, 120, 82}},
        {"high box opens below", 40, 30, 30, 0, 10, false, false, {10, 70, 120, 0}, {10, 70, 120, 300}},
        {"rows shorter than the box", 40, 32, 30, 0, 4, false, false, {10, 70, 120, 0}, {10, 70, 120, 120}},
        {"list wider than the box", 40, 30, 0, 200, 2, false, false, {10, 70, 120, 0}, {10, 70, 200, 60}},
        {"small list fits below a low box",
         420,
         30,
         0,
         0,
         1,
         false,
         false,
         {10, 450, 120, 0},
         {10, 450, 120, 30}},
        {"above stops at the top", 260, 30, 30, 0, 10, false, true, {10, 260, 120, 0}, {10, 0, 120, 260}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case uses a fresh fixture, so the animator's state and delayed calls never carry
        // over between cases.
        PanelFixture f (400, 512, {10, c.boxY, 120, c.boxHeight});
        auto& box = f.box;
        box.setItemHeight (c.itemHeight);
        box.setPopupWidth (c.popupWidth);
        box.setForceOpenBelow (c.forceBelow);
        addNumberedItems (box, c.rows);

        box.showPopup();
        auto& viewport = box.getPopupViewport();
        EXPECT_EQ (viewport.getParentComponent(), &f.panel);
        // The viewport is added as the panel's last child, which places it in front of its
        // siblings.
        EXPECT_EQ (f.panel.getIndexOfChildComponent (&viewport), f.panel.getNumChildComponents() - 1);
        // The list starts with height 0 at the edge it grows from: the box's top when it opens
        // above, near the box's bottom when it opens below. The start keeps the box's 120 width
        // even when the list will widen to 200.
        EXPECT_EQ (viewport.getBounds(), c.expectedStart);
        EXPECT_EQ (animator().getComponentDestination (&viewport), c.expectedFinal);
        EXPECT_EQ (box.doesPopupOpenAbove(), c.expectAbove);

        // Rows take the box's height when the item height is 0.
        const auto rowHeight = c.itemHeight > 0 ? c.itemHeight : c.boxHeight;
        const auto listWidth = c.popupWidth > 0 ? c.popupWidth : 120;
        EXPECT_EQ (box.getList().getBounds().getHeight(), c.rows * rowHeight);
        // Rows are indented by 20 and are 20 narrower than the list; with a 120-wide list, the
        // last row is at x 20 with width 100.
        EXPECT_EQ (box.getItem (c.rows - 1)->getBounds(),
                   juce::Rectangle<int> (20, (c.rows - 1) * rowHeight, listWidth - 20, rowHeight));
        EXPECT_FALSE (box.isPopupShowing()); // opening, not yet open
    }
}

TEST (OrvCustomComboBox, SizeSettersIgnoreZeroAndBelow)
{
    // The last setter value above zero wins: the height stays 30 and the width stays 180, so row 1
    // is at y 30 with width 180 - 20 = 160.
    PanelFixture f (400, 512, {10, 10, 120, 25});
    auto& box = f.box;
    addNumberedItems (box, 3);
    box.setItemHeight (30);
    box.setItemHeight (0);
    box.setItemHeight (-4);
    box.setPopupWidth (180);
    box.setPopupWidth (0);
    box.setPopupWidth (-1);

    box.showPopup();
    EXPECT_EQ (box.getItem (1)->getBounds(), juce::Rectangle<int> (20, 30, 160, 30));
}

TEST (OrvCustomComboBox, OpenListShowsTheSelectedRowAtTheTopWithADot)
{
    // 21 rows of 26 pixels (546) need far more room than the panel has, so the list must scroll to
    // show the selected row.
    PanelFixture f (300, 300, {0, 0, 200, 26});
    auto& box = f.box;
    colourIn (box);
    addNumberedItems (box, 21);
    box.setSelectedId (5);

    box.showPopup();
    // Id 5 is index 4, at y 4 x 26 = 104 inside the list.
    EXPECT_EQ (box.getItem (4)->getBounds(), juce::Rectangle<int> (20, 104, 180, 26));
    EXPECT_EQ (box.getList().selectedMarkerY, 112); // (4 + 1) x 26 - 13 - 5
    // The viewport scrolls to the selected row's top, and the value holds after the animation.
    EXPECT_EQ (box.getPopupViewport().getViewPositionY(), 104);
    ASSERT_TRUE (f.opened());
    EXPECT_EQ (box.getPopupViewport().getViewPositionY(), 104);

    // The dot: 11 pixels wide at (6, 112), centred on the fifth row.
    auto& list = const_cast<OrvCustomComboBox::ListContainerComponent&> (box.getList());
    const auto image = paintToImage (list);
    // The dot spans x 6 to 16 and y 112 to 122, so (11, 117) is its centre; the other two points
    // lie just above it and just left of it.
    EXPECT_TRUE (sameColour (image.getPixelAt (11, 117), textColour));
    EXPECT_TRUE (sameColour (image.getPixelAt (11, 100), listColour));
    EXPECT_TRUE (sameColour (image.getPixelAt (3, 117), listColour));

    // Selecting from outside while open moves the dot only at the next opening.
    box.setSelectedId (1);
    EXPECT_EQ (box.getList().selectedMarkerY, 112);
    box.showPopup();
    // Id 1 is index 0, so the marker is 1 x 26 - 13 - 5 = 8 and the view scrolls back to 0.
    EXPECT_EQ (box.getList().selectedMarkerY, 8);
    EXPECT_EQ (box.getPopupViewport().getViewPositionY(), 0);

    // Nothing selected: the dot keeps its place; an unknown id gives no dot.
    box.setSelectedId (77);
    box.showPopup();
    EXPECT_LT (box.getList().selectedMarkerY, 1);
}

TEST (OrvCustomComboBox, RowsUseTheDefaultTypefaceAtRowHeightLessTen)
{
    PanelFixture f (300, 300, {0, 0, 200, 30});
    auto& box = f.box;
    addNumberedItems (box, 2);
    const juce::Font face ("Verdana", 11.0f, juce::Font::bold);
    box.setItemFont (face);
    // setItemFont reaches the rows straight away, before any opening.
    EXPECT_FLOAT_EQ (box.getItem (0)->getFont().getHeight(), 11.0f);

    box.showPopup();
    const auto rowFont = box.getItem (0)->getFont();
    // Opening replaces the rows' font with the default typeface at row height less 10, here 30 -
    // 10 = 20. The closed box keeps the chosen face.
    EXPECT_FLOAT_EQ (rowFont.getHeight(), 20.0f);
    EXPECT_EQ (rowFont.getTypefaceName(), juce::Font().getTypefaceName());
    EXPECT_EQ (box.closedBoxFont (30).getTypefaceName(), face.getTypefaceName());
    // The row's text fits its row.
    EXPECT_LE (rowFont.getHeight(), (float) box.getItem (0)->getHeight() - 2.0f);
}

TEST (OrvCustomComboBox, ClickingARowPicksItAndDraggingDoesNot)
{
    PanelFixture f (300, 300, {0, 0, 200, 30});
    auto& box = f.box;
    box.addItem ("One", 1);
    box.addItem ("-", 2);
    box.addItem ("Three", 3);
    std::vector<int> changes;
    box.onChange = [&] { changes.push_back (box.getSelectedId()); };
    box.showPopup();

    auto row = [&] (int i) -> juce::Component&
    { return *const_cast<OrvCustomComboBox::ClickableLabel*> (box.getItem (i)); };
    row (2).mouseUp (clickOn (row (2), true)); // a drag scrolls, never picks
    row (1).mouseUp (clickOn (row (1)));       // a separator ignores clicks
    EXPECT_TRUE (changes.empty());

    // A plain click picks the row, reports once with id 3 and updates the shown text.
    row (2).mouseUp (clickOn (row (2)));
    EXPECT_EQ (changes, std::vector<int>{3});
    EXPECT_EQ (box.getDisplayedText(), "Three");
    EXPECT_TRUE (box.getItem (2)->selected);
}

TEST (OrvCustomComboBox, MenuModeNeverShowsADotButStillPicks)
{
    // The box is 60 wide, with no arrow and in menu mode.
    PanelFixture f (300, 300, {0, 0, 60, 30}, false, true);
    auto& menu = f.box;
    addNumberedItems (menu, 3);
    menu.setSelectedId (2);
    int changes = 0;
    menu.onChange = [&] { ++changes; };

    menu.showPopup();
    // The marker stays 0 even though id 2 is selected, so no dot is drawn.
    EXPECT_EQ (menu.getList().selectedMarkerY, 0);
    auto& row = *const_cast<OrvCustomComboBox::ClickableLabel*> (menu.getItem (2));
    row.mouseUp (clickOn (row));
    EXPECT_EQ (menu.getSelectedId(), 3);
    // A click on a row reports a change, which setSelectedId never does.
    EXPECT_EQ (changes, 1);
}

TEST (OrvCustomComboBox, WithoutParentOrRowsOpeningIsHarmless)
{
    PanelFixture f (300, 300, {0, 0, 100, 30});

    OrvCustomComboBox orphan (0, true, false);
    orphan.setBounds (0, 0, 100, 30);
    addNumberedItems (orphan, 2);
    orphan.showPopup();
    // A box with no parent has nowhere to put its list, so the viewport stays unattached and
    // nothing is queued.
    EXPECT_EQ (orphan.getPopupViewport().getParentComponent(), nullptr);
    EXPECT_EQ (f.delayedCalls.size(), 0u); // nothing follows
    EXPECT_FALSE (orphan.isPopupShowing());

    auto& empty = f.box;
    empty.showPopup();
    // A box with no rows still opens below itself, at height 0, and then counts as opened.
    EXPECT_EQ (animator().getComponentDestination (&empty.getPopupViewport()),
               juce::Rectangle<int> (0, 30, 100, 0));
    EXPECT_TRUE (f.opened());
}

//==============================================================================
// With a window: the list closes only while the box is on screen.

TEST (OrvCustomComboBox, ClickOpensPickingARowReportsAndCloses)
{
    VELMORA_REQUIRE_DISPLAY();
    WindowFixture f;

    // The box is 28 high, so five rows take 140 and the list starts at the box's bottom, y 68.
    ASSERT_TRUE (f.open());
    EXPECT_EQ (f.box.getPopupViewport().getParentComponent(), &f.panel);
    EXPECT_EQ (f.box.getPopupViewport().getBounds(), juce::Rectangle<int> (20, 68, 150, 140));

    // Row index 3 carries id 4.
    f.window.click (f.centreOfRow (3));
    EXPECT_EQ (f.changes, std::vector<int>{4});
    EXPECT_TRUE (f.closed());
    EXPECT_EQ (f.box.getDisplayedText(), "Item 4");

    // Closed: the box no longer hears clicks elsewhere in the panel.
    const auto before = f.box.mouseUps;
    f.window.click (f.neighbour.getBounds().getCentre());
    // Once the list has closed, the box no longer gets mouse-ups from clicks elsewhere in the
    // panel.
    EXPECT_EQ (f.box.mouseUps, before);
}

TEST (OrvCustomComboBox, ClickElsewhereOrOnTheBoxCloses)
{
    VELMORA_REQUIRE_DISPLAY();
    for (bool onTheBox : {false, true})
    {
        SCOPED_TRACE (onTheBox ? "on the box" : "elsewhere");
        WindowFixture f;
        ASSERT_TRUE (f.open());
        // Both kinds of click close the list without picking a row.
        f.window.click (onTheBox ? f.box.getBounds().getCentre() : f.neighbour.getBounds().getCentre());
        EXPECT_TRUE (f.closed());
        EXPECT_TRUE (f.changes.empty());
    }
}

TEST (OrvCustomComboBox, ClosingShrinksTowardsTheEdgeItOpenedFrom)
{
    VELMORA_REQUIRE_DISPLAY();
    for (bool above : {false, true})
    {
        SCOPED_TRACE (above ? "above" : "below");
        WindowFixture f;
        // At y 450 with height 32, there are 30 pixels below for five 30-pixel rows (150), so the
        // list opens above at 450 - 150 = 300. At y 40 it opens below, at y 70.
        f.box.setBounds (20, above ? 450 : 40, 150, 32);
        f.box.setItemHeight (30);
        ASSERT_TRUE (f.open());
        EXPECT_EQ (f.box.doesPopupOpenAbove(), above);
        EXPECT_EQ (f.box.getPopupViewport().getY(), above ? 300 : 70); // 2 pixels over the box below

        f.box.hidePopup();
        // Closing shrinks the list to height 0 at the box's top (450) when it opened above, and at
        // the box's bottom (72) when it opened below.
        EXPECT_EQ (animator().getComponentDestination (&f.box.getPopupViewport()),
                   juce::Rectangle<int> (20, above ? 450 : 72, 150, 0));
        EXPECT_TRUE (f.closed());
    }
}

TEST (OrvCustomComboBox, FocusMovingElsewhereCloses)
{
    VELMORA_REQUIRE_DISPLAY();
    WindowFixture f;
    juce::TextEditor first, second;
    f.panel.addAndMakeVisible (first);
    f.panel.addAndMakeVisible (second);
    first.setBounds (250, 400, 100, 24);
    second.setBounds (250, 440, 100, 24);

    // A click on the box (which takes no focus) may hand the focus to an editor.
    ASSERT_TRUE (f.open());
    // Focus moving to the box itself or to the list's contents keeps the list open.
    f.box.globalFocusChanged (&f.box);
    f.box.globalFocusChanged (f.box.getPopupViewport().getViewedComponent());
    dispatchPendingMessages();
    EXPECT_TRUE (f.box.isPopupShowing());

    // Picks whichever editor lacks focus, so grabbing focus is a real change that the box hears.
    auto& elsewhere = first.hasKeyboardFocus (false) ? second : first;
    elsewhere.grabKeyboardFocus();
    EXPECT_TRUE (f.closed());
}

TEST (OrvCustomComboBox, EscapeClosesAnOpenList)
{
    VELMORA_REQUIRE_DISPLAY();
    WindowFixture f;
    // keyPressed returns true for 'a' while the list is closed.
    EXPECT_TRUE (f.box.keyPressed (juce::KeyPress ('a'), nullptr));
    ASSERT_TRUE (f.open());
    // Escape with Shift is also consumed, but it leaves the list open.
    EXPECT_TRUE (f.box.keyPressed (
        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), nullptr));
    dispatchPendingMessages();
    EXPECT_TRUE (f.box.isPopupShowing());
    EXPECT_TRUE (f.box.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), nullptr));
    EXPECT_TRUE (f.closed());
}

TEST (OrvCustomComboBox, HiddenWhileClosingItClosesOnTheNextClick)
{
    VELMORA_REQUIRE_DISPLAY();
    // A 40 ms animation, so the closing's follow-up is queued with that delay.
    WindowFixture f (40);
    ASSERT_TRUE (f.open());

    f.box.hidePopup();
    f.panel.setVisible (false);
    EXPECT_EQ (f.delayedCalls.delays(), std::vector<int> ({40})); // the closing's duration
    f.delayedCalls.runAll();
    // The panel was hidden before the follow-up ran, so the list never finished closing and still
    // reports itself as showing.
    EXPECT_TRUE (f.box.isPopupShowing()); // the follow-up found it off screen

    f.panel.setVisible (true);
    f.window.click (f.box.getBounds().getCentre());
    EXPECT_TRUE (f.closed());
}

TEST (OrvCustomComboBox, DeletedBoxIsForgottenByItsFollowUpsAndItsParent)
{
    VELMORA_REQUIRE_DISPLAY();
    for (bool whileOpen : {false, true})
    {
        SCOPED_TRACE (whileOpen ? "deleted while open" : "deleted while opening");
        headless::ManualDelayedCalls delayedCalls;
        TestWindow window (400, 512);
        juce::Component panel;
        window.content().addAndMakeVisible (panel);
        panel.setBounds (0, 0, 400, 512);
        // A 30 ms animation, so a follow-up stays queued while the list is opening.
        auto box = std::make_unique<OrvCustomComboBox> (30, true, false);
        panel.addAndMakeVisible (*box);
        box->setBounds (20, 40, 150, 28);
        addNumberedItems (*box, 5);

        box->showPopup();
        if (whileOpen)
        {
            delayedCalls.runAll();
            ASSERT_TRUE (box->isPopupShowing());
        }
        box.reset();
        // The list was the panel's only other child, and deleting the box removed it as well.
        EXPECT_EQ (panel.getNumChildComponents(), 0); // the list went with it

        // Pending follow-ups run; clicks in the panel reach no deleted listener.
        EXPECT_EQ (delayedCalls.size(), whileOpen ? 0u : 1u);
        delayedCalls.runAll();
        window.click ({200, 300});
        // Running the stale follow-up and clicking in the panel after the deletion must reach no
        // part of the deleted box.
        dispatchPendingMessages();
    }
}
