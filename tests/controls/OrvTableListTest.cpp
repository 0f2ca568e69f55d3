/*
 * Tests a table list built on a TableListBox: the owner gives it columns, a row count and cell
 * texts through setters and callbacks, and gets back sort clicks, edits, double clicks,
 * selections, right clicks and delete keys. Column 1 is painted text. Other columns are editable
 * label cells, or components from a factory set for the column. In mobile style, edits of new
 * cells go through a prompt overlay instead of in-place editors. The tests call the list's model
 * methods and the cells' mouse handlers directly, and a final test drives a real window.
 */
#include "common/HeadlessUi.h"
#include "OrvTableList.h"

#include <gtest/gtest.h>

namespace
{
// A three-column list with ten rows, as an owner that fills it would set it up.
class TableListTest : public ::testing::Test
{
public:
    TableListTest()
    {
        // A 400 x 300 list with a 24-pixel header and 20-pixel rows.
        list.setBounds (0, 0, 400, 300);
        list.setHeaderHeight (24);
        list.setRowHeight (20);
        // The third argument marks the column sortable: Name and Note are, Value is not.
        list.addColumn ("Name", 120, true, "The program's name");
        list.addColumn ("Value", 100, false, {});
        list.addColumn ("Note", 80, true, "A note");
        list.setNumRows (10);
        // Every edit is recorded as column, row and text.
        list.onCellTextEdited = [this] (int column, int row, const juce::String& text) {
            edits.push_back ({column, row, text});
        };
    }

    juce::Component* cell (int row, int column)
    {
        // The helper takes the row first, while getCellComponent takes the column first.
        return list.getTableListBox().getCellComponent (column, row);
    }

    OrvTableList::EditableTextCustomComponent& textCell (int row, int column)
    {
        auto* found = dynamic_cast<OrvTableList::EditableTextCustomComponent*> (cell (row, column));
        EXPECT_NE (found, nullptr);
        return *found;
    }

    juce::Colour background()
    {
        return list.getTableListBox().findColour (juce::ListBox::backgroundColourId);
    }

    juce::Image paintRow (int row, bool selected)
    {
        // Only the row background is painted, into a transparent 300 x 20 image, so one sampled
        // pixel shows its colour.
        juce::Image image (juce::Image::ARGB, 300, 20, true);
        juce::Graphics g (image);
        list.paintRowBackground (g, row, 300, 20, selected);
        return image;
    }

    struct Edit
    {
        int column;
        int row;
        juce::String text;
        bool operator== (const Edit& other) const
        {
            return column == other.column && row == other.row && text == other.text;
        }
    };

    // Holds any delayed calls the list schedules for the life of the fixture.
    headless::ManualDelayedCalls delayedCalls;
    OrvTableList list;
    std::vector<Edit> edits;
};
} // namespace

TEST_F (TableListTest, ColumnsAreNumberedInOrderAndKeepTheirWidth)
{
    auto& header = list.getTableListBox().getHeader();
    EXPECT_EQ (list.getNumColumns(), 3);
    EXPECT_EQ (header.getNumColumns (true), 3);
    // Column ids run from 1 in the order the columns were added.
    EXPECT_EQ (header.getColumnIdOfIndex (0, true), 1);
    EXPECT_EQ (header.getColumnIdOfIndex (2, true), 3);
    // Id 2 is the second column added, Value.
    EXPECT_EQ (header.getColumnName (2), "Value");
    EXPECT_FALSE (header.isPopupMenuActive());

    // Not resizable: every width stays where it was given.
    for (const auto& [id, width] : {std::pair{1, 120}, std::pair{2, 100}, std::pair{3, 80}})
    {
        // Asks for 50 pixels more; the width must not change.
        header.setColumnWidth (id, width + 50);
        EXPECT_EQ (header.getColumnWidth (id), width) << id;
    }
}

TEST_F (TableListTest, OnlySortableColumnsReportHeaderClicks)
{
    std::vector<std::pair<int, bool>> sorts;
    list.onSortOrderChanged = [&sorts] (int column, bool forwards) { sorts.emplace_back (column, forwards); };
    auto& header = list.getTableListBox().getHeader();

    for (const int column : {1, 2, 3, 3})
    {
        // Column 2 is clicked but is not sortable. The second click on column 3 turns its
        // direction from forwards to backwards.
        header.columnClicked (column, {});
        headless::dispatchPendingMessages(); // the header reports asynchronously
    }

    EXPECT_EQ (sorts, (std::vector<std::pair<int, bool>>{{1, true}, {3, true}, {3, false}}));
}

TEST_F (TableListTest, RowHeightSetsTheCellFont)
{
    struct Case
    {
        int requested;
        int rowHeight;
        float fontHeight;
    };
    // The row height is at least 1, and the font is six pixels shorter with a minimum of 8: 20
    // gives 14, 36 gives 30, and 14 and below give 8.
    const Case cases[] = {{0, 1, 8.0f},   {5, 5, 8.0f},    {10, 10, 8.0f},
                          {14, 14, 8.0f}, {20, 20, 14.0f}, {36, 36, 30.0f}};

    for (const auto& c : cases)
    {
        list.setRowHeight (c.requested);
        EXPECT_EQ (list.getTableListBox().getRowHeight(), c.rowHeight) << c.requested;
        EXPECT_FLOAT_EQ (list.getCellFont().getHeight(), c.fontHeight) << c.requested;
    }
}

TEST_F (TableListTest, RowsAlternateAndSelectionShowsOnlyWhenAllowed)
{
    const auto bg = background();
    // Even rows are the background brightened by 0.15, odd rows the plain background, and selected
    // rows the background contrasted by 0.85.
    EXPECT_EQ (paintRow (0, false).getPixelAt (5, 5), bg.brighter (0.15f));
    EXPECT_EQ (paintRow (1, false).getPixelAt (5, 5), bg);
    EXPECT_EQ (paintRow (2, false).getPixelAt (5, 5), bg.brighter (0.15f));
    EXPECT_EQ (paintRow (1, true).getPixelAt (5, 5), bg.contrasting (0.85f));

    // Mode 0 ignores selection when painting, so rows keep only their stripe.
    list.setSelectionMode (0);
    EXPECT_EQ (paintRow (1, true).getPixelAt (5, 5), bg);
    EXPECT_EQ (paintRow (0, true).getPixelAt (5, 5), bg.brighter (0.15f));
}

TEST_F (TableListTest, CellTextsComeFromTheOwnerOrTheDefault)
{
    OrvTableList fresh;
    EXPECT_EQ (fresh.getNumRows(), 0);
    // With no supplier the text is "row x column": column 2 of row 3 reads "3x2".
    EXPECT_EQ (fresh.getCellText (2, 3), "3x2");

    // Column 1 is painted; the others are labels.
    EXPECT_EQ (dynamic_cast<OrvTableList::EditableTextCustomComponent*> (cell (0, 1)), nullptr);
    // Column 1 is painted, so no component is made for it.
    EXPECT_EQ (list.refreshComponentForCell (0, 1, false, nullptr), nullptr);
    EXPECT_EQ (textCell (3, 2).getText(), "3x2");
    EXPECT_EQ (textCell (3, 3).getText(), "3x3");

    list.getCellText = [] (int column, int row)
    { return "r" + juce::String (row) + "c" + juce::String (column); };
    // updateContent makes the existing label cells take texts from the new supplier.
    list.getTableListBox().updateContent();
    list.getTableListBox().repaint();
    EXPECT_EQ (textCell (4, 2).getText(), "r4c2");

    // An empty supplier gives empty text rather than a crash.
    list.getCellText = nullptr;
    list.getTableListBox().updateContent();
    EXPECT_EQ (textCell (4, 2).getText(), "");
    juce::Image image (juce::Image::ARGB, 120, 20, true);
    juce::Graphics g (image);
    list.paintCell (g, 4, 1, 120, 20, false);
    // Painting column 1 with no supplier draws nothing.
    EXPECT_TRUE (headless::inkBounds (image).isEmpty());
}

TEST_F (TableListTest, ColumnOneTextIsPaintedForExistingRowsOnly)
{
    list.getCellText = [] (int, int) { return juce::String ("Clav Funk"); };
    // Unselected text is the background contrasted fully.
    const auto fg = background().contrasting (1.0f);

    juce::Image image (juce::Image::ARGB, 120, 20, true);
    {
        juce::Graphics g (image);
        list.paintCell (g, 2, 1, 120, 20, false);
    }
    const auto ink = headless::inkBounds (image);
    EXPECT_FALSE (ink.isEmpty());
    EXPECT_GE (ink.getX(), 2); // inside its 2-pixel margins
    EXPECT_GT (headless::countPixels (image, fg), 0);

    juce::Image beyond (juce::Image::ARGB, 120, 20, true);
    {
        juce::Graphics g (beyond);
        // Row 10 lies past the ten rows 0 to 9, so nothing is drawn.
        list.paintCell (g, 10, 1, 120, 20, false);
    }
    EXPECT_TRUE (headless::inkBounds (beyond).isEmpty());
}

TEST_F (TableListTest, RowCountFollowsTheSetter)
{
    auto& table = list.getTableListBox();
    EXPECT_EQ (list.getNumRows(), 10);
    EXPECT_NE (cell (9, 2), nullptr);

    list.setNumRows (3);
    EXPECT_EQ (list.getNumRows(), 3);
    // Rows past the new count have no cell components.
    EXPECT_EQ (cell (5, 2), nullptr);
    EXPECT_NE (cell (2, 2), nullptr);

    // A negative count leaves zero rows.
    list.setNumRows (-4);
    EXPECT_EQ (list.getNumRows(), 0);
    EXPECT_EQ (table.getNumRowsOnScreen() >= 0, true);
    EXPECT_EQ (cell (0, 2), nullptr);
}

TEST_F (TableListTest, CellsCarryTheirColumnsTooltipAndTextColour)
{
    // Each cell takes its column's tooltip.
    EXPECT_EQ (textCell (1, 3).getTooltip(), "A note");
    EXPECT_EQ (textCell (1, 2).getTooltip(), ""); // the column was added without one
    EXPECT_EQ (textCell (1, 2).findColour (juce::Label::textColourId), background().contrasting (1.0f));

    list.getTableListBox().selectRow (1);
    // A selected row's text takes the background colour, to stand out on the contrasting
    // highlight.
    EXPECT_EQ (textCell (1, 2).findColour (juce::Label::textColourId), background());
}

TEST_F (TableListTest, DoubleClicksReportRowsAndEditCells)
{
    std::vector<int> doubleClicked;
    list.onRowDoubleClicked = [&doubleClicked] (int row) { doubleClicked.push_back (row); };

    // Only column 1 reports a double-clicked row; column 2 is edited instead.
    list.cellDoubleClicked (4, 1, headless::mouseEvent (list, 5, 5));
    list.cellDoubleClicked (4, 2, headless::mouseEvent (list, 5, 5));
    EXPECT_EQ (doubleClicked, std::vector<int> ({4}));

    // In place: the label's editor, in the table's colours; finishing reports.
    auto& target = textCell (4, 2);
    target.showEditor();
    auto* editor = target.getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    const auto bg = background();
    // The in-place editor takes every colour from the table's background.
    EXPECT_EQ (editor->findColour (juce::TextEditor::backgroundColourId), bg);
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), bg.contrasting (1.0f));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), bg.contrasting (0.8f));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightedTextColourId), bg);

    editor->setText ("edited", false);
    // Hiding without discarding finishes the edit and reports (column, row, text).
    target.hideEditor (false);
    EXPECT_EQ (edits, std::vector<Edit> ({{2, 4, "edited"}}));
}

TEST_F (TableListTest, MobileStyleEditsThroughThePrompt)
{
    list.getCellText = [] (int column, int row)
    { return column == 1 ? "Program " + juce::String (row) : juce::String ("7"); };
    // Mobile style makes a prompt that covers the table and stays hidden until needed.
    list.setMobileStyle (true);
    list.getTableListBox().updateContent();
    auto* prompt = list.getPromptEditor();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getBounds(), list.getTableListBox().getBounds());
    EXPECT_FALSE (prompt->isVisible());

    // A double click on row 2 of "Value" asks "Program 2 - Value: " in a field 20
    // wider than the column and one row high.
    headless::Pointer doubleClick;
    // Two clicks make the release a double click.
    doubleClick.clicks = 2;
    auto& target = textCell (2, 2);
    target.mouseUp (headless::mouseEvent (target, 5, 5, doubleClick));

    EXPECT_TRUE (prompt->isVisible());
    // The prompt reads "<column 1 text of the row> - <column name>: ". The field is the Value
    // column's 100 plus 20 wide and one 20-pixel row high.
    EXPECT_EQ (prompt->getPromptLabel().getText(), "Program 2 - Value: ");
    EXPECT_EQ (prompt->getTextField().getWidth(), 120);
    EXPECT_EQ (prompt->getTextField().getHeight(), 20);
    // The field starts with the cell's current text.
    EXPECT_EQ (prompt->getTextField().getText(), "7");

    prompt->getTextField().setText ("9", false);
    // Submitting reports the edit and hides the prompt.
    prompt->submit();
    EXPECT_EQ (edits, std::vector<Edit> ({{2, 2, "9"}}));
    EXPECT_FALSE (prompt->isVisible());

    // Cells made before the switch keep editing in place; cells made in mobile style do not.
    EXPECT_TRUE (textCell (3, 2).isEditableOnDoubleClick());
    OrvTableList mobile;
    mobile.setBounds (0, 0, 400, 300);
    mobile.addColumn ("Name", 120, false, {});
    mobile.addColumn ("Value", 100, false, {});
    mobile.setMobileStyle (true);
    mobile.setNumRows (3);
    auto* mobileCell = dynamic_cast<OrvTableList::EditableTextCustomComponent*> (
        mobile.getTableListBox().getCellComponent (2, 1));
    ASSERT_NE (mobileCell, nullptr);
    // A cell made after mobile style was on does not edit on double click.
    EXPECT_FALSE (mobileCell->isEditableOnDoubleClick());
}

TEST_F (TableListTest, PromptForAnUnknownColumnAndWithoutPrompt)
{
    // Without mobile style there is no prompt, and the call does nothing.
    list.editCellWithPrompt (2, 1, "x"); // not in mobile style: nothing to show, nothing to crash
    EXPECT_EQ (list.getPromptEditor(), nullptr);

    list.setMobileStyle (true);
    list.editCellWithPrompt (9, 1, "x");
    // Column 9 does not exist, so its name is empty and the field is 0 + 20 = 20 wide. The label
    // still uses row 1's column-1 text, "1x1".
    EXPECT_EQ (list.getPromptEditor()->getPromptLabel().getText(), "1x1 - : ");
    EXPECT_EQ (list.getPromptEditor()->getTextField().getWidth(), 20);

    // Leaving mobile style removes the prompt.
    list.setMobileStyle (false);
    EXPECT_EQ (list.getPromptEditor(), nullptr);
}

TEST_F (TableListTest, OwnerMayLeaveMobileStyleFromInsideTheEdit)
{
    list.setMobileStyle (true);
    // The owner turns mobile style off from inside the edit report, which removes the prompt while
    // its submit is still running.
    list.onCellTextEdited = [this] (int, int, const juce::String&) { list.setMobileStyle (false); };
    list.editCellWithPrompt (2, 1, "x");
    list.getPromptEditor()->submit(); // the prompt is deleted inside its own report
    EXPECT_EQ (list.getPromptEditor(), nullptr);
}

TEST_F (TableListTest, PromptTakesADarkenedTableColour)
{
    list.setMobileStyle (true);
    list.getTableListBox().setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff204060u));
    list.setColour (juce::Label::textColourId, juce::Colours::white); // a colour set on the list itself
    // The table colour is set after the prompt exists, and the prompt still takes it: darkened by
    // 0.75 at alpha 0xF2. A text colour set on the list itself does not change this.
    EXPECT_EQ (list.getPromptEditor()->findColour (juce::Label::backgroundColourId),
               juce::Colour (0xff204060u).darker (0.75f).withAlpha ((juce::uint8) 0xF2));
}

TEST_F (TableListTest, CellClicksSelectByModeAndDragsDoNot)
{
    auto& table = list.getTableListBox();

    struct Case
    {
        int mode;
        juce::ModifierKeys modifiers;
        std::vector<int> expected;
    };
    // Mode 1 keeps one row even when command is held, mode 2 adds to the selection with command,
    // and mode 0 selects nothing.
    const Case cases[] = {
        {1, {}, {5}},
        {1, juce::ModifierKeys::commandModifier, {5}},
        {2, juce::ModifierKeys::commandModifier, {2, 5}},
        {0, {}, {}},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.mode);
        list.setSelectionMode (c.mode);
        table.deselectAllRows();
        // Row 2 is selected first, so each case shows whether the click replaces the selection or
        // adds to it.
        if (c.mode > 0)
            table.selectRow (2);

        headless::Pointer pointer;
        // A left-button release with the case's modifiers.
        pointer.mods = c.modifiers.withFlags (juce::ModifierKeys::leftButtonModifier);
        auto& target = textCell (5, 2);
        target.mouseUp (headless::mouseEvent (target, 5, 5, pointer));

        std::vector<int> selected;
        for (int row = 0; row < 10; ++row)
            if (table.isRowSelected (row))
                selected.push_back (row);
        EXPECT_EQ (selected, c.expected);
    }

    list.setSelectionMode (1);
    table.deselectAllRows();
    headless::Pointer dragged;
    // A release that ends a drag selects nothing.
    dragged.dragged = true;
    textCell (6, 2).mouseUp (headless::mouseEvent (textCell (6, 2), 5, 5, dragged));
    EXPECT_EQ (table.getNumSelectedRows(), 0);
}

TEST_F (TableListTest, RightClickReportsTheLastSelectedRow)
{
    std::vector<int> reports;
    list.onRightClick = [&reports] (int row) { reports.push_back (row); };
    headless::Pointer right;
    right.mods = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    headless::Pointer rightDragged = right;
    rightDragged.dragged = true;

    list.getTableListBox().selectRow (7);
    list.mouseUp (
        headless::mouseEvent (textCell (2, 3), 5, 5, right)); // the row under the mouse plays no part
    list.getTableListBox().deselectAllRows();
    list.mouseUp (headless::mouseEvent (list, 5, 5, right));
    list.mouseUp (headless::mouseEvent (list, 5, 5, rightDragged));
    list.mouseUp (headless::mouseEvent (list, 5, 5)); // left button

    // Reports are 7 (the last selected row) and then -1 once nothing is selected. The dragged and
    // left-button releases add nothing.
    EXPECT_EQ (reports, std::vector<int> ({7, -1}));
}

TEST_F (TableListTest, SelectionAndDeleteKeyAreReported)
{
    std::vector<int> selections, deletes;
    list.onSelectionChanged = [&selections] (int row) { selections.push_back (row); };
    list.onDeleteKey = [&deletes] (int row) { deletes.push_back (row); };

    auto& table = list.getTableListBox();
    table.selectRow (3);
    // The table consumes the delete key, reporting the selection change first and then a delete
    // for the selected row.
    EXPECT_TRUE (table.keyPressed (juce::KeyPress (juce::KeyPress::deleteKey)));
    EXPECT_EQ (selections, std::vector<int> ({3}));
    EXPECT_EQ (deletes, std::vector<int> ({3}));
}

TEST_F (TableListTest, ReadOnlyClearsTheSelectionAndItsCellsLetClicksThrough)
{
    auto& table = list.getTableListBox();
    table.selectRow (2);
    // Turning read-only on clears the selection, and the cells no longer take clicks.
    list.setReadOnly (true);
    EXPECT_EQ (table.getNumSelectedRows(), 0);

    bool clicksHere = true, clicksOnChildren = true;
    textCell (4, 2).getInterceptsMouseClicks (clicksHere, clicksOnChildren);
    EXPECT_FALSE (clicksHere);

    // Cells made while read-only keep ignoring clicks afterwards.
    list.setReadOnly (false);
    textCell (4, 2).getInterceptsMouseClicks (clicksHere, clicksOnChildren);
    EXPECT_FALSE (clicksHere);
}

TEST_F (TableListTest, CustomCellsComeFromTheirFactory)
{
    std::vector<std::pair<int, int>> updates;
    // Called with the column and row each time a custom cell is updated.
    list.customCellUpdated = [&updates] (juce::Component*, int column, int row)
    { updates.emplace_back (column, row); };
    // The factory gets the row and returns a new component for every cell of column 3.
    list.setCustomCellFactory (3, [] (int row)
                               { return new juce::TextButton ("Button " + juce::String (row)); });

    auto* button = dynamic_cast<juce::TextButton*> (cell (4, 3));
    ASSERT_NE (button, nullptr);
    EXPECT_EQ (button->getButtonText(), "Button 4");
    // An update was reported for column 3, row 4.
    EXPECT_NE (std::find (updates.begin(), updates.end(), std::pair<int, int> (3, 4)), updates.end());
    // Column 2 still gets the usual label cells.
    EXPECT_NE (dynamic_cast<OrvTableList::EditableTextCustomComponent*> (cell (4, 2)), nullptr);
}

TEST_F (TableListTest, PaintsHeaderRowsAndCells)
{
    list.getCellText = [] (int column, int row)
    { return "Row " + juce::String (row) + " / " + juce::String (column); };
    list.getTableListBox().updateContent();
    list.getTableListBox().selectRow (2);
    const auto image = headless::paint (list);
    headless::snapshot (image, "table");
    // More than 100 pixels of the even-row stripe show the rows were painted.
    EXPECT_GT (headless::countPixels (image, background().brighter (0.15f)), 100);
}

//==============================================================================
// On screen: clicks on cells select through the window system, a right click anywhere
// reports the row selected last, the delete key reaches the focused table.
TEST (TableListOnScreen, ClicksRightClicksAndDeleteFromTheWindow)
{
    // Skipped where no display is available.
    VELMORA_REQUIRE_DISPLAY();
    velmora::test::TestWindow window (400, 300);
    OrvTableList list;
    list.setBounds (window.content().getLocalBounds());
    list.setHeaderHeight (24);
    list.setRowHeight (20);
    list.setSelectionMode (1);
    list.addColumn ("Name", 120, false, {});
    list.addColumn ("Value", 100, false, {});
    list.setNumRows (10);
    window.content().addAndMakeVisible (list);

    std::vector<int> rightClicks, deletes;
    list.onRightClick = [&rightClicks] (int row) { rightClicks.push_back (row); };
    list.onDeleteKey = [&deletes] (int row) { deletes.push_back (row); };

    auto& table = list.getTableListBox();
    // Cell positions are relative to the table; converting them to the list gives window
    // positions, since the list fills the content.
    const auto cellCentre = [&] (int row, int column)
    { return list.getLocalArea (&table, table.getCellPosition (column, row, true)).getCentre(); };

    window.click (cellCentre (3, 2)); // on a text cell
    EXPECT_TRUE (table.isRowSelected (3));
    // Column 1 has no component, so the click reaches the table's own row handling.
    window.click (cellCentre (5, 1)); // on a painted cell: the table's own row handling
    EXPECT_TRUE (table.isRowSelected (5));

    // A right click on the header, reporting row 5, the last one selected.
    window.click ({50, 10}, true); // the header
    table.deselectAllRows();
    window.click ({50, 10}, true);
    EXPECT_EQ (rightClicks, std::vector<int> ({5, -1}));

    table.selectRow (4);
    table.grabKeyboardFocus();
    // The delete key is sent through the window peer, so the table must have keyboard focus first.
    ASSERT_TRUE (velmora::test::pumpMessagesUntil ([&table] { return table.hasKeyboardFocus (true); }));
    window.content().getPeer()->handleKeyPress (juce::KeyPress (juce::KeyPress::deleteKey));
    EXPECT_EQ (deletes, std::vector<int> ({4}));
}
