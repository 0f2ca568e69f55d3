/*
 * Tests a menu overlay that covers the whole UI with a dimming cover and a side panel, which
 * slides in from the left with entry and separator labels built by addItem. Choosing an entry,
 * clicking the cover or the panel, or pressing plain Escape slides the panel out.
 * ManualDelayedCalls holds the delayed steps, so tests can read their delays and run them when
 * they choose. A chosen entry's id reaches onItemSelected only from the later step. The fixture
 * sets up the menu the way a builder would, and the last test follows the same paths through a
 * real window.
 */
#include "common/HeadlessUi.h"
#include "OrvSlideMenu.h"

#include <gtest/gtest.h>

namespace
{
const juce::Colour menuColour (0xff303848u);

// A menu as the builder makes one: the size of the whole UI, a 260-wide panel.
class SlideMenuTest : public ::testing::Test
{
public:
    SlideMenuTest()
    {
        // The menu fills a 1024 x 512 UI, like the builder's.
        ui.setSize (1024, 512);
        menu = std::make_unique<OrvSlideMenu> (300, 400, "MENU");
        menu->setBounds (ui.getLocalBounds());
        // Added as a hidden child, so nothing shows until open.
        ui.addChildComponent (*menu);
        menu->setMenuColour (menuColour);
        // Item height 30 with a spacing percentage of 0.
        menu->setItemHeight (30, 0);
        menu->setAnimationTime (250);
        // A 260-wide panel at the full UI height.
        menu->setPanelSize (260, 512);
        menu->onItemSelected = [this] (int id) { reports.push_back (id); };
    }

    // Items are returned in the order they were added.
    juce::Label& item (int index) { return *menu->getItems()[index]; }

    void release (juce::Component& source, int x = 5, int y = 5)
    {
        // The menu's own mouseUp receives events whose source is a child, as forwarded clicks from
        // its entries, cover and panel would arrive.
        menu->mouseUp (headless::mouseEvent (source, x, y));
    }

    void move (juce::Component& source, int x = 5, int y = 5)
    {
        menu->mouseMove (headless::mouseEvent (source, x, y));
    }

    // Declared first so it is in place before the menu can schedule anything, and is destroyed
    // after the menu.
    headless::ManualDelayedCalls delayedCalls;
    juce::Component ui;
    std::unique_ptr<OrvSlideMenu> menu;
    std::vector<int> reports;
};
} // namespace

TEST_F (SlideMenuTest, BuiltHiddenWithItsPanelOutOfSight)
{
    // Without setPanelSize the panel is 200 wide and waits out of sight at x -200, one panel width
    // left of the menu.
    OrvSlideMenu fresh (300, 400, "Title");
    EXPECT_EQ (fresh.getWidth(), 300);
    EXPECT_EQ (fresh.getHeight(), 400);
    EXPECT_FALSE (fresh.isVisible());
    EXPECT_FALSE (fresh.getPanel().isVisible());
    EXPECT_FALSE (fresh.getCover().isVisible());
    EXPECT_EQ (fresh.getPanel().getBounds(), juce::Rectangle<int> (-200, 0, 200, 400));
    EXPECT_EQ (fresh.getHiddenBounds(), juce::Rectangle<int> (-200, 0, 200, 400));
    EXPECT_EQ (fresh.getShownBounds(), juce::Rectangle<int> (0, 0, 200, 400));
    EXPECT_EQ (fresh.getPanel().title, "Title");
    // Defaults: items 30 high, slides of 250 ms.
    EXPECT_EQ (fresh.getItemHeight(), 30);
    EXPECT_EQ (fresh.getAnimationTime(), 250);
    EXPECT_EQ (fresh.getCover().getBounds(), juce::Rectangle<int> (0, 0, 300, 400));

    fresh.setSize (640, 480); // the cover follows the menu's size
    EXPECT_EQ (fresh.getCover().getBounds(), juce::Rectangle<int> (0, 0, 640, 480));
}

TEST_F (SlideMenuTest, ItemSpacingIsAPercentageOfTheHeightCappedAtHalf)
{
    struct Case
    {
        int height;
        int percent;
        int spacing;
    };
    // The spacing is height * percent / 100 truncated, kept between 0 and half the height. 30 at
    // 80% would be 24 but is capped at 15, 25 at 33% gives 8.25 and so 8, and negative percentages
    // give 0.
    const Case cases[] = {{30, 20, 6}, {30, 80, 15}, {30, -5, 0}, {30, 50, 15}, {25, 33, 8}, {40, 0, 0}};

    for (const auto& c : cases)
    {
        menu->setItemHeight (c.height, c.percent);
        EXPECT_EQ (menu->getItemSpacing(), c.spacing) << c.height << " " << c.percent;
        EXPECT_EQ (menu->getItemHeight(), c.height);
        // The title bar takes the item height too.
        EXPECT_EQ (menu->getPanel().titleHeight, c.height);
    }
}

TEST_F (SlideMenuTest, SeparatorsDropTheirDashesAndDrawTheirRule)
{
    // A lone dash makes a bare rule; leading dashes before text make a captioned one.
    menu->addItem ("-", 7, "x");
    menu->addItem ("--Sounds", 8, "");
    menu->addItem ("Open", 9, "Ctrl+O");

    auto* bare = dynamic_cast<OrvSlideMenu::MenuSeparator*> (&item (0));
    auto* captioned = dynamic_cast<OrvSlideMenu::MenuSeparator*> (&item (1));
    ASSERT_NE (bare, nullptr);
    ASSERT_NE (captioned, nullptr);
    EXPECT_NE (dynamic_cast<OrvSlideMenu::MenuLabel*> (&item (2)), nullptr);

    // The dashes are dropped from the shown text.
    EXPECT_EQ (bare->getText(), "");
    EXPECT_EQ (captioned->getText(), "Sounds");
    for (auto* separator : {bare, captioned})
    {
        EXPECT_EQ (separator->getName(), "-");
        // Both separators get the same name and component ID whatever id was passed (7 and 8
        // here).
        EXPECT_EQ (separator->getComponentID(), "-2");
        EXPECT_EQ (separator->getJustificationType(), juce::Justification::centred);
        // The rule and the caption use the menu colour contrasted by 0.25.
        EXPECT_EQ (separator->lineColour, menuColour.contrasting (0.25f));
        EXPECT_EQ (separator->findColour (juce::Label::textColourId), menuColour.contrasting (0.25f));
    }

    // A bare rule runs across the middle; a captioned one along the bottom edge.
    bare->setSize (200, 30);
    captioned->setSize (200, 30);
    const auto bareImage = headless::paint (*bare);
    const auto captionImage = headless::paint (*captioned);
    // The bare rule fills the middle row (y 15) and leaves y 5 empty; the captioned rule sits on
    // the bottom row (y 29) and leaves mid height empty at x 10.
    EXPECT_GT (bareImage.getPixelAt (100, 15).getAlpha(), 200);
    EXPECT_EQ (bareImage.getPixelAt (100, 5).getAlpha(), 0);
    EXPECT_GT (captionImage.getPixelAt (10, 29).getAlpha(), 100);
    EXPECT_EQ (captionImage.getPixelAt (10, 15).getAlpha(), 0);
}

TEST_F (SlideMenuTest, EntriesAreLabelsWithTheirIdAndShortcut)
{
    menu->addItem ("Open", 9, "Ctrl+O");
    auto* entry = dynamic_cast<OrvSlideMenu::MenuLabel*> (&item (0));
    ASSERT_NE (entry, nullptr);
    EXPECT_EQ (entry->getName(), "Open");
    EXPECT_EQ (entry->getText(), "Open");
    // The id is kept as the component ID string, the shortcut as a field, and the entry lives in
    // the panel.
    EXPECT_EQ (entry->getComponentID(), "9");
    EXPECT_EQ (entry->shortcut, "Ctrl+O");
    EXPECT_EQ (entry->getParentComponent(), &menu->getPanel());
    EXPECT_TRUE (entry->isVisible());

    // The shortcut is drawn at the right end, in white.
    const auto image = headless::paint (*entry);
    headless::snapshot (image, "menu-entry");
    // Counts white pixels in x 130 to 260, the right half of the 260-wide panel.
    EXPECT_GT (headless::countPixels (image, juce::Colours::white, {130, 0, 130, 30}), 0);
}

TEST_F (SlideMenuTest, ChoosingReportsTheIdOnceTheMenuHasSlidOut)
{
    struct Case
    {
        int itemId;
        int reported;
    };
    // Entries are added in this order: id -1 reports the entry's position.
    const Case cases[] = {{5, 5}, {-1, 1}, {0, 0}, {-1, 3}};
    for (const auto& c : cases)
        menu->addItem ("Entry " + juce::String (c.itemId), c.itemId, {});

    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE (i);
        reports.clear();
        menu->open();
        release (item (i));

        EXPECT_TRUE (reports.empty()); // not at the click...
        // Two steps of the animation time: the hide, and the report, which NoListenerNoReport
        // shows is scheduled only when a listener is set.
        EXPECT_EQ (delayedCalls.delays(), std::vector<int> ({250, 250}));
        delayedCalls.runAll();
        EXPECT_EQ (reports, std::vector<int> ({cases[i].reported})); // ...but after the slide
        // After the delayed steps run, the menu, panel and cover are all hidden.
        EXPECT_FALSE (menu->isVisible());
        EXPECT_FALSE (menu->getPanel().isVisible());
        EXPECT_FALSE (menu->getCover().isVisible());
    }
}

TEST_F (SlideMenuTest, ReportFollowsTheAnimationTime)
{
    menu->addItem ("Only", 4, {});
    menu->setAnimationTime (400);
    menu->open();
    release (item (0));
    // Both delays follow the animation time set after construction.
    EXPECT_EQ (delayedCalls.delays(), std::vector<int> ({400, 400}));
}

TEST_F (SlideMenuTest, CoverPanelAndEscapeCloseWithoutAReport)
{
    menu->addItem ("Open", 9, {});

    menu->open();
    // A release on the cover closes the menu.
    release (menu->getCover());
    delayedCalls.runAll();
    EXPECT_FALSE (menu->isVisible());

    menu->open();
    release (menu->getPanel(), 10, 10); // the title bar
    delayedCalls.runAll();
    EXPECT_FALSE (menu->isVisible());

    menu->open();
    // Escape is consumed as well as closing.
    EXPECT_TRUE (menu->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey), menu.get()));
    delayedCalls.runAll();
    EXPECT_FALSE (menu->isVisible());

    EXPECT_TRUE (reports.empty());
}

TEST_F (SlideMenuTest, MenuConsumesEveryKeyButOnlyPlainEscapeCloses)
{
    menu->open();
    // Any key is consumed while the menu is open, but Escape with Shift schedules no close.
    EXPECT_TRUE (menu->keyPressed (juce::KeyPress ('a'), menu.get()));
    EXPECT_TRUE (menu->keyPressed (
        juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0), menu.get()));
    EXPECT_EQ (delayedCalls.size(), 0u);
    EXPECT_TRUE (menu->isVisible());
}

TEST_F (SlideMenuTest, HoverColoursOneEntryAndTheBackgroundClearsThem)
{
    menu->addItem ("One", 1, {});
    menu->addItem ("-", 0, {});
    menu->addItem ("Two", 2, {});
    menu->open();

    const auto hover = menuColour.brighter (0.4f);
    // Fully transparent, so a cleared entry shows the panel beneath it.
    const auto clear = juce::Colour (0x00FFFFFFu);

    // Hovering an entry gives it the menu colour brightened by 0.4 and clears every other entry.
    move (item (0));
    EXPECT_EQ (item (0).findColour (juce::Label::backgroundColourId), hover);
    EXPECT_EQ (item (2).findColour (juce::Label::backgroundColourId), clear);

    move (item (2));
    EXPECT_EQ (item (0).findColour (juce::Label::backgroundColourId), clear);
    EXPECT_EQ (item (2).findColour (juce::Label::backgroundColourId), hover);

    // Moving onto the cover clears all hover colours.
    move (menu->getCover());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (item (i).findColour (juce::Label::backgroundColourId), clear) << i;
}

TEST_F (SlideMenuTest, OpenSlidesThePanelInAndStacksTheEntries)
{
    // 30 * 20 / 100 = 6.
    menu->setItemHeight (30, 20); // spacing 6
    menu->addItem ("One", 1, "F1");
    menu->addItem ("-", 0, {});
    menu->addItem ("Two", 2, {});
    menu->open();

    EXPECT_TRUE (menu->isVisible());
    EXPECT_TRUE (menu->getCover().isVisible());
    EXPECT_TRUE (menu->getPanel().isVisible());
    EXPECT_EQ (menu->getCover().getBounds(), ui.getLocalBounds());

    auto& animator = juce::Desktop::getInstance().getAnimator();
    // open only starts the animator towards the shown bounds; the panel itself has not moved yet.
    EXPECT_EQ (animator.getComponentDestination (&menu->getPanel()), menu->getShownBounds());

    // Entries under the title bar (30 + 5), each 30 high, 6 apart, the panel's width.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (item (i).getBounds(), juce::Rectangle<int> (0, 35 + 6 + i * 36, 260, 30)) << i;

    // Seen slid in: the panel in its colour with a darker title bar, the cover darkening the rest.
    menu->getPanel().setBounds (menu->getShownBounds());
    const auto image = headless::paintOnBlack (ui);
    headless::snapshot (image, "menu");
    // (250, 500) is panel below the entries, (250, 20) the title bar, and (600, 300) lies on the
    // cover over a black background.
    EXPECT_EQ (image.getPixelAt (250, 500), menuColour);
    EXPECT_EQ (image.getPixelAt (250, 20), menuColour.darker (0.4f));
    EXPECT_EQ (image.getPixelAt (600, 300), juce::Colours::black);
}

TEST_F (SlideMenuTest, OpeningAgainDuringTheSlideOutKeepsItOpen)
{
    menu->open();
    menu->hide();
    // Reopening before the hide's delayed step runs; that step must not then hide the reopened
    // menu.
    menu->open();
    delayedCalls.runAll();
    EXPECT_TRUE (menu->isVisible());
}

TEST_F (SlideMenuTest, DelayedStepsLeaveADeletedMenuAlone)
{
    menu->addItem ("One", 1, {});
    menu->open();
    release (item (0));
    // The menu is deleted while its hide and report are still pending; running them must neither
    // crash nor report.
    menu.reset();
    delayedCalls.runAll();
    EXPECT_TRUE (reports.empty());
}

TEST_F (SlideMenuTest, NoListenerNoReport)
{
    menu->addItem ("One", 1, {});
    menu->onItemSelected = nullptr;
    menu->open();
    release (item (0));
    EXPECT_EQ (delayedCalls.delays(), std::vector<int> ({250})); // the hide only
}

//==============================================================================
// On screen: real clicks reach entries through their forwarding, separators keep theirs,
// and Escape reaches the focused menu.
TEST (SlideMenuOnScreen, ClicksAndEscapeFromTheWindow)
{
    // Skipped where no display is available.
    VELMORA_REQUIRE_DISPLAY();
    headless::ManualDelayedCalls delayedCalls;
    velmora::test::TestWindow window (800, 500);
    OrvSlideMenu menu (800, 500, "MENU");
    menu.setBounds (window.content().getLocalBounds());
    menu.setMenuColour (menuColour);
    menu.setPanelSize (260, 500);
    menu.addItem ("Open", 1, "Ctrl+O");
    menu.addItem ("--Programs", 0, {});
    menu.addItem ("Save", 2, {});
    window.content().addChildComponent (menu);
    std::vector<int> reports;
    menu.onItemSelected = [&reports] (int id) { reports.push_back (id); };

    // Opens the menu and pumps messages until the animation leaves the panel at its shown bounds,
    // returning whether that happened.
    const auto openFully = [&menu]
    {
        menu.open();
        return velmora::test::pumpMessagesUntil (
            [&menu] { return menu.getPanel().getBounds() == menu.getShownBounds(); });
    };
    // Item bounds are relative to the panel, which rests at the menu's origin once shown, and the
    // menu fills the window content.
    const auto centreOf = [&menu] (int index) { return menu.getItems()[index]->getBounds().getCentre(); };

    ASSERT_TRUE (openFully());
    // A click on a separator neither closes the menu nor schedules anything.
    window.click (centreOf (1)); // the separator
    EXPECT_EQ (delayedCalls.size(), 0u);
    EXPECT_TRUE (menu.isVisible());

    window.click (centreOf (2));
    delayedCalls.runAll();
    EXPECT_EQ (reports, std::vector<int> ({2}));
    EXPECT_FALSE (menu.isVisible());

    ASSERT_TRUE (openFully());
    // Escape is sent through the window peer, so it reaches the menu only once the menu has
    // keyboard focus.
    ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&menu] { return menu.hasKeyboardFocus (true); }));
    window.content().getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    delayedCalls.runAll();
    EXPECT_FALSE (menu.isVisible());

    ASSERT_TRUE (openFully());
    // x 600 lies beyond the 260-wide panel, on the cover.
    window.click ({600, 250}); // the cover
    delayedCalls.runAll();
    EXPECT_FALSE (menu.isVisible());
    // Escape and the cover added no report.
    EXPECT_EQ (reports, std::vector<int> ({2}));
}
