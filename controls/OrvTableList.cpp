/*
 * Acts as the model for a juce::TableListBox: the row count, cell text and cell components come
 * from this class, and edits, clicks, selection and sort changes go out through std::function
 * callbacks. paintCell draws column 1 directly. refreshComponentForCell gives the other columns an
 * EditableTextCustomComponent label, or a component from a factory registered for that column.
 * Labels edit in place unless mobile style is on; then a double-click opens a shared prompt editor
 * laid over the table. Column ids run from 1 in the order addColumn is called.
 */
#include "OrvTableList.h"

//==============================================================================
OrvTableList::EditableTextCustomComponent::EditableTextCustomComponent (OrvTableList& list) : owner (list)
{
    // In mobile style the label never edits in place; its double-clicks go to the prompt editor
    // instead.
    setEditable (false, !owner.mobileStyle, false);
    setFont (juce::Font ((float) (owner.table.getRowHeight() - 6)));
}

OrvTableList::EditableTextCustomComponent::~EditableTextCustomComponent() = default;

void OrvTableList::EditableTextCustomComponent::setRowAndColumn (int newRow, int newColumnId)
{
    row = newRow;
    columnId = newColumnId;
    setText (owner.cellText (columnId, row), juce::dontSendNotification);

    // The first non-empty tooltip registered for this column becomes the label's tooltip.
    for (const auto& entry : owner.columnTooltips)
        if (entry.first == columnId && entry.second.isNotEmpty())
        {
            tooltip = entry.second;
            setTooltip (tooltip);
            break;
        }
}

void OrvTableList::EditableTextCustomComponent::mouseUp (const juce::MouseEvent& e)
{
    // A drag scrolls the table and does not count as a click.
    if (e.mouseWasDraggedSinceMouseDown())
        return;

    // In mobile style a double-click opens the prompt. Otherwise a click selects rows as the
    // modifier keys say, if selection is allowed.
    if (owner.mobileStyle && e.getNumberOfClicks() == 2)
        owner.editCellWithPrompt (columnId, row, getText());
    else if (owner.allowSelection)
        owner.table.selectRowsBasedOnModifierKeys (row, e.mods, false);
}

void OrvTableList::EditableTextCustomComponent::textWasEdited()
{
    owner.reportCellEdit (columnId, row, getText());
}

void OrvTableList::EditableTextCustomComponent::editorShown (juce::TextEditor* editor)
{
    const auto background = owner.tableBackground();
    // The editor's colours come from the table background: text contrasts fully with it, and
    // selected text is drawn in the background colour on a contrasting highlight.
    const auto foreground = background.contrasting (1.0f);

    editor->applyColourToAllText (foreground, true);
    editor->setColour (juce::TextEditor::textColourId, foreground);
    editor->setColour (juce::TextEditor::highlightedTextColourId, background);
    editor->setColour (juce::TextEditor::highlightColourId, background.contrasting (0.8f));
    editor->setColour (juce::TextEditor::backgroundColourId, background);
}

//==============================================================================
OrvTableList::OrvTableList()
{
    addAndMakeVisible (table);
    table.setModel (this);

    // Listening to every child lets mouseUp see right-clicks made over cells.
    addMouseListener (this, true);

    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffa0a0a0u));
    table.setLookAndFeel (&lookAndFeel);

    table.setColour (juce::ListBox::backgroundColourId, juce::Colour (0xff000000u));
    table.setColour (juce::ListBox::outlineColourId, juce::Colour (0xff202020u));
    table.setOutlineThickness (2);

    table.getHeader().setPopupMenuActive (false);

    auto* viewport = table.getViewport();
    // Only a vertical scroll bar is shown, and only vertical scrolling is allowed.
    viewport->setScrollBarsShown (true, false, true, false);
    viewport->setScrollBarThickness (10);
    viewport->setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);

    numColumns = 0;
    // Until this is replaced, cells read as row x column, so row 3 of column 2 shows "3x2".
    getCellText = [] (int columnId, int row) { return juce::String (row) + "x" + juce::String (columnId); };
    onCellTextEdited = [] (int, int, const juce::String&) {};
}

OrvTableList::~OrvTableList()
{
    removeMouseListener (this);
    // The table is detached from this class's look-and-feel before it is destroyed.
    table.setLookAndFeel (nullptr);
    // The table must not ask a half-destroyed model anything while it goes.
    table.setModel (nullptr);
    promptEditor.reset();
}

juce::String OrvTableList::cellText (int columnId, int row) const
{
    return getCellText != nullptr ? getCellText (columnId, row) : juce::String();
}

void OrvTableList::reportCellEdit (int columnId, int row, const juce::String& text)
{
    if (const auto callback = onCellTextEdited)
        callback (columnId, row, text);
}

juce::Colour OrvTableList::tableBackground() const
{
    return table.findColour (juce::ListBox::backgroundColourId);
}

juce::Colour OrvTableList::textColourFor (bool selected) const
{
    const auto background = tableBackground();
    // Text on selected rows uses the background colour, over their contrasting fill. Other rows
    // get text that contrasts with the background.
    return selected && allowSelection ? background : background.contrasting (1.0f);
}

void OrvTableList::setHeaderHeight (int height)
{
    table.setHeaderHeight (height);
}

void OrvTableList::setRowHeight (int height)
{
    table.setRowHeight (juce::jmax (height, 1));
    // Cell text is 6 pixels smaller than the row, and at least 8: a 30-pixel row gives 24, and a
    // 10-pixel row gives 8.
    cellFont = juce::Font ((float) juce::jmax (8, height - 6));
}

void OrvTableList::setSelectionMode (int mode)
{
    // Mode 0 turns selection off, 1 allows one row and 2 allows several; any other positive mode
    // allows one row.
    allowSelection = mode > 0;
    table.setRowSelectedOnMouseDown (mode > 0);
    table.setMultipleSelectionEnabled (mode == 2);
}

void OrvTableList::setMobileStyle (bool shouldUseMobileStyle)
{
    mobileStyle = shouldUseMobileStyle;

    if (mobileStyle)
    {
        // Each call with true makes a fresh, hidden editor, and resized() lays it over the table.
        promptEditor = std::make_unique<MobileStyleTextEditor> (0, juce::String());
        addChildComponent (*promptEditor);
        resized();
    }
    else
    {
        promptEditor.reset();
    }
}

void OrvTableList::setReadOnly (bool shouldBeReadOnly)
{
    readOnly = shouldBeReadOnly;
    // Rebuilding the cells makes them pick up the new flag.
    table.updateContent();
    table.deselectAllRows();
}

void OrvTableList::setNumRows (int rows)
{
    numRows = juce::jmax (0, rows);
    table.updateContent();
    table.repaint();
}

void OrvTableList::addColumn (const juce::String& title, int width, bool sortable,
                              const juce::String& tooltip)
{
    // Ids start at 1, so the first column added is column 1, the one painted without a component.
    const int columnId = ++numColumns;
    int flags = juce::TableHeaderComponent::visible;
    if (sortable)
        flags |= juce::TableHeaderComponent::sortable;

    // The minimum, default and maximum widths are all equal, so each column keeps its width.
    table.getHeader().addColumn (title, columnId, width, width, width, flags);
    columnTooltips.add ({columnId, tooltip});
}

void OrvTableList::setCustomCellFactory (int columnId, CellFactory factory)
{
    // A second factory for a column replaces the first. Either way the cells are rebuilt so that
    // the factory takes effect.
    for (auto& entry : customCellFactories)
        if (entry.first == columnId)
        {
            entry.second = std::move (factory);
            table.updateContent();
            return;
        }

    customCellFactories.emplace_back (columnId, std::move (factory));
    table.updateContent();
}

void OrvTableList::editCellWithPrompt (int columnId, int row, const juce::String& currentText)
{
    if (promptEditor == nullptr)
        return;

    auto& header = table.getHeader();
    const auto title = header.getColumnName (columnId);
    const int width = header.getColumnWidth (columnId) + 20;

    // The prompt names the row by its column-1 text: row text A and column title Gain give "A -
    // Gain: ".
    const auto prompt = cellText (1, row) + " - " + title + ": ";
    promptEditor->show (true, prompt, currentText, width, table.getRowHeight());
    // The handler is replaced on each prompt, so entered text is reported for the cell prompted
    // last.
    promptEditor->onTextEntered = [this, columnId, row] (const juce::String& text)
    { reportCellEdit (columnId, row, text); };
}

//==============================================================================
int OrvTableList::getNumRows()
{
    return numRows;
}

void OrvTableList::paintRowBackground (juce::Graphics& g, int row, int, int, bool selected)
{
    const auto background = tableBackground();

    // Unselected rows alternate: odd rows use the plain background, even rows a slightly brighter
    // one.
    if (selected && allowSelection)
        g.fillAll (background.contrasting (0.85f));
    else
        g.fillAll (row % 2 != 0 ? background : background.brighter (0.15f));
}

void OrvTableList::paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected)
{
    // Rows at or beyond numRows draw nothing.
    if (getCellText == nullptr || row >= numRows)
        return;

    g.setColour (textColourFor (selected));
    g.setFont (cellFont);

    const auto text = getCellText (columnId, row);
    // Text is inset 2 pixels on each side and clipped with an ellipsis when it does not fit.
    if (text.isNotEmpty())
        g.drawText (text, 2, 0, width - 4, height, juce::Justification::centredLeft, true);
}

juce::Component* OrvTableList::refreshComponentForCell (int row, int columnId, bool selected,
                                                        juce::Component* existing)
{
    if (columnId == 1)
    {
        // Column 1 is always painted; a component handed back here is ours to drop.
        delete existing;
        return nullptr;
    }

    for (const auto& entry : customCellFactories)
    {
        if (entry.first != columnId)
            continue;

        // A text cell made before the factory was registered gives way to the factory's.
        auto* cell = existing;
        if (dynamic_cast<EditableTextCustomComponent*> (cell) != nullptr)
        {
            delete cell;
            cell = nullptr;
        }
        // An existing component that is not a text cell is kept. The factory is asked only when
        // there is none, and a factory that returns nullptr leaves the cell empty.
        if (cell == nullptr && entry.second != nullptr)
            cell = entry.second (row);

        // customCellUpdated lets the owner fill in the component for this row, whether it is new
        // or reused.
        if (cell != nullptr)
            if (const auto callback = customCellUpdated)
                callback (cell, columnId, row);

        return cell;
    }

    // A text cell from an earlier row is reused; any other component is deleted and replaced.
    auto* cell = dynamic_cast<EditableTextCustomComponent*> (existing);
    if (cell == nullptr)
    {
        delete existing;
        cell = new EditableTextCustomComponent (*this);
    }

    cell->setColour (juce::Label::textColourId, textColourFor (selected));
    cell->setRowAndColumn (row, columnId);

    // Read-only cells let clicks through to the rows. Nothing gives them back when
    // read-only is cleared later: cells made meanwhile keep ignoring clicks.
    if (readOnly)
        cell->setInterceptsMouseClicks (false, false);

    return cell;
}

void OrvTableList::cellDoubleClicked (int row, int columnId, const juce::MouseEvent&)
{
    // Only double-clicks that reach the table on column 1 are reported.
    if (columnId == 1)
        if (const auto callback = onRowDoubleClicked)
            callback (row);
}

void OrvTableList::sortOrderChanged (int columnId, bool forwards)
{
    if (const auto callback = onSortOrderChanged)
        callback (columnId, forwards);
}

void OrvTableList::selectedRowsChanged (int lastRowSelected)
{
    if (const auto callback = onSelectionChanged)
        callback (lastRowSelected);
}

void OrvTableList::deleteKeyPressed (int lastRowSelected)
{
    if (const auto callback = onDeleteKey)
        callback (lastRowSelected);
}

void OrvTableList::mouseUp (const juce::MouseEvent& e)
{
    // Only a right-button release without a drag counts.
    if (!e.mods.isRightButtonDown() || e.mouseWasDraggedSinceMouseDown())
        return;

    if (const auto callback = onRightClick)
    {
        const int last = table.getLastRowSelected();
        // The last selected row is reported while it is still selected, otherwise -1. With nothing
        // selected the result is also -1.
        callback (table.isRowSelected (last) ? last : -1);
    }
}

void OrvTableList::resized()
{
    table.setBounds (getLocalBounds());
    // The prompt editor covers the whole table.
    if (promptEditor != nullptr)
        promptEditor->setBounds (table.getBounds());
}

void OrvTableList::colourChanged()
{
    // The prompt's background is the table background darkened, with an alpha of 0xF2 (242 of
    // 255), so the table shows faintly through it.
    if (promptEditor != nullptr)
        promptEditor->setColour (juce::Label::backgroundColourId,
                                 tableBackground().darker (0.75f).withAlpha ((juce::uint8) 0xF2));
}
