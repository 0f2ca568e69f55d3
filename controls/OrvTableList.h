#pragma once

#include "MobileStyleTextEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <utility>

// The library's table: a juce::TableListBox with fixed-width columns, rows of text
// cells, optional row selection, right-click and delete-key reports, sortable columns
// and two ways of editing a cell: in place (double-click) or, in mobile style, through
// the full-panel text prompt. The list is its own model and turns the table's
// questions and events into calls of its function objects, so that an owner supplies
// cell texts and receives edits without deriving a class.
class OrvTableList : public juce::Component, public juce::TableListBoxModel
{
public:
    // The cell of every column except 1 and the custom ones: a label that edits in
    // place on a double click, or asks through the prompt in mobile style.
    class EditableTextCustomComponent : public juce::Label
    {
    public:
        explicit EditableTextCustomComponent (OrvTableList& owner);
        ~EditableTextCustomComponent() override;

        // Takes the cell's text (and its column's tooltip, when it has one).
        void setRowAndColumn (int row, int columnId);

        int getRow() const noexcept { return row; }
        int getColumnId() const noexcept { return columnId; }

        void mouseUp (const juce::MouseEvent& e) override;
        void textWasEdited() override;
        void editorShown (juce::TextEditor* editor) override;

    private:
        OrvTableList& owner;
        int row = 0;
        int columnId = 0;
        juce::String tooltip;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditableTextCustomComponent)
    };

    using CellFactory = std::function<juce::Component*(int row)>;

    OrvTableList();
    ~OrvTableList() override;

    // Told after a custom cell component was made or reused.
    std::function<void (juce::Component* cell, int columnId, int row)> customCellUpdated;
    // Supplies every cell text; by default "<row>x<columnId>".
    std::function<juce::String (int columnId, int row)> getCellText;
    // Receives edited cell texts; by default does nothing.
    std::function<void (int columnId, int row, const juce::String& text)> onCellTextEdited;
    std::function<void (int lastRowSelected)> onSelectionChanged;
    std::function<void (int row)> onRowDoubleClicked;
    std::function<void (int row)> onRightClick;
    std::function<void (int lastRowSelected)> onDeleteKey;
    std::function<void (int columnId, bool forwards)> onSortOrderChanged;

    juce::TableListBox& getTableListBox() noexcept { return table; }

    void setHeaderHeight (int height);
    // Rows at least 1 pixel high; the cell font follows at (height - 6), never below 8.
    void setRowHeight (int height);
    // 0 none, 1 single, 2 multiple.
    void setSelectionMode (int mode);
    void setMobileStyle (bool shouldUseMobileStyle);
    void setReadOnly (bool shouldBeReadOnly);

    // Sets how many rows the table shows and refreshes it. message thread
    void setNumRows (int rows);

    // Columns are 1-based in the order added; each keeps exactly its width.
    void addColumn (const juce::String& title, int width, bool sortable, const juce::String& tooltip);

    // Cells of this column become components made by the factory, one per row.
    void setCustomCellFactory (int columnId, CellFactory factory);

    // Mobile style: asks for the cell's new text through the prompt, which reports to
    // onCellTextEdited. Does nothing without the prompt. message thread
    void editCellWithPrompt (int columnId, int row, const juce::String& currentText);

    int getNumColumns() const noexcept { return numColumns; }
    bool isSelectionAllowed() const noexcept { return allowSelection; }
    bool isMobileStyle() const noexcept { return mobileStyle; }
    bool isReadOnly() const noexcept { return readOnly; }
    juce::Font getCellFont() const { return cellFont; }
    MobileStyleTextEditor* getPromptEditor() noexcept { return promptEditor.get(); }

    // juce::TableListBoxModel
    int getNumRows() override;
    void paintRowBackground (juce::Graphics& g, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics& g, int row, int columnId, int width, int height, bool selected) override;
    juce::Component* refreshComponentForCell (int row, int columnId, bool selected,
                                              juce::Component* existingComponent) override;
    void cellDoubleClicked (int row, int columnId, const juce::MouseEvent& e) override;
    void sortOrderChanged (int columnId, bool forwards) override;
    void selectedRowsChanged (int lastRowSelected) override;
    void deleteKeyPressed (int lastRowSelected) override;

    void mouseUp (const juce::MouseEvent& e) override;
    void resized() override;
    void colourChanged() override;

private:
    juce::String cellText (int columnId, int row) const;
    void reportCellEdit (int columnId, int row, const juce::String& text);
    juce::Colour tableBackground() const;
    juce::Colour textColourFor (bool selected) const;

    std::unique_ptr<MobileStyleTextEditor> promptEditor;
    juce::TableListBox table;
    juce::Font cellFont{14.0f};
    int numRows = 0;
    int numColumns = 0;
    bool allowSelection = true;
    bool mobileStyle = false;
    bool readOnly = false;
    juce::LookAndFeel_V4 lookAndFeel;
    juce::Array<std::pair<int, juce::String>> columnTooltips;
    std::vector<std::pair<int, CellFactory>> customCellFactories;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvTableList)
};
