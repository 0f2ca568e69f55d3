#include "UiBuilder.h"

#include "OrvImageSlideSelector.h"
#include "OrvPadXY.h"
#include "OrvSlideMenu.h"
#include "OrvTableList.h"
#include "OrvVuMeter2.h"
#include "TextFieldWithLabel.h"

// The control types the format offers beyond what the instrument's own window uses.
namespace ControlBuilders
{
namespace Attributes = ControlAttributes;

void padXY (UiBuilder::Context& context)
{
    const auto handle = UiBuilder::picture (context, Attributes::PadXY::knobImage);
    if (!handle.isValid())
        return;

    const auto& settings = context.settings();
    auto& pad = UiBuilder::place (
        context, std::make_unique<OrvPadXY> (UiBuilder::picture (context, Attributes::PadXY::backgroundImage),
                                             handle, settings.integer (Attributes::PadXY::marginX),
                                             settings.integer (Attributes::PadXY::marginY)));

    pad.onValuesChanged = context.ui.padXYCallback (settings.text (Attributes::PadXY::parameterIdX),
                                                    settings.text (Attributes::PadXY::parameterIdY));
    pad.setValues (0.5f, 0.5f);
}

void tableList (UiBuilder::Context& context)
{
    const auto& settings = context.settings();

    auto& table = UiBuilder::place (context, std::make_unique<OrvTableList>());
    table.setName ({}); // the format gives tables no name
    table.setHeaderHeight (settings.integer (Attributes::TableList::headerHeight));
    table.setRowHeight (settings.integer (Attributes::TableList::rowHeight));

    const auto selection = settings.text (Attributes::TableList::allowSelection);
    table.setSelectionMode (selection.equalsIgnoreCase ("Single")  ? 1
                            : selection.equalsIgnoreCase ("Multi") ? 2
                                                                   : 0);
    table.setMobileStyle (settings.boolean (Attributes::TableList::mobileStyle));
    table.getTableListBox().setColour (juce::ListBox::backgroundColourId,
                                       settings.colour (Attributes::TableList::backgroundColour));
    table.setReadOnly (settings.boolean (Attributes::TableList::readOnly));

    for (const auto& column : settings.columns)
        table.addColumn (column.title, column.width, column.sortable, column.toolTip);
}

void imgSlideSelector (UiBuilder::Context& context)
{
    const auto strip = UiBuilder::picture (context, Attributes::ImgSlideSelector::slideImage);
    if (!strip.isValid())
        return;

    const auto& settings = context.settings();
    auto& selector = UiBuilder::place (context,
                                       std::make_unique<OrvImageSlideSelector> (
                                           strip, settings.integer (Attributes::ImgSlideSelector::frames)),
                                       [] (OrvImageSlideSelector& moved, double value)
                                       { moved.setValue ((float) value); });

    selector.onSlideChanged = context.ui.slideSelectorCallback (context.control.id, selector);

    if (!settings.boolean (Attributes::ImgSlideSelector::mouse))
        selector.setInterceptsMouseClicks (false, false);

    if (settings.boolean (Attributes::ImgSlideSelector::showArrows))
        selector.setArrowColour (settings.colour (Attributes::ImgSlideSelector::arrowColour));
}

void textField (UiBuilder::Context& context)
{
    const auto& control = context.control;
    auto made =
        std::make_unique<TextFieldWithLabel> (control.id, control.label, juce::String(),
                                              context.settings().integer (Attributes::TextField::labelWidth),
                                              control.bounds.getWidth(), control.bounds.getHeight());

    // The field is as wide as its label and its editor together, and named by its ID; the
    // `Label` is the text beside it.
    const auto ownSize = made->getBounds().getBottomRight();
    auto& field = UiBuilder::place (context, std::move (made));
    field.setName (control.id);
    field.setSize (ownSize.x, ownSize.y);
}

void vuMeter (UiBuilder::Context& context)
{
    const auto& settings = context.settings();
    auto& meter =
        UiBuilder::place (context, std::make_unique<OrvVuMeter2>(),
                          [] (OrvVuMeter2& moved, double value) { moved.setValue ((float) value); });
    meter.setBackgroundColour (settings.colour (Attributes::VuMeter::colour));
    meter.setSegments (settings.integer (Attributes::VuMeter::green),
                       settings.integer (Attributes::VuMeter::yellow),
                       settings.integer (Attributes::VuMeter::red));
    meter.setLinearScale (settings.boolean (Attributes::VuMeter::linearScale));
    meter.setReversed (settings.boolean (Attributes::VuMeter::reversed));
    meter.setHoldPeak (settings.boolean (Attributes::VuMeter::holdPeak));
    meter.setHoldTime (settings.integer (Attributes::VuMeter::holdTime));
    meter.setRange ((float) settings.integer (Attributes::VuMeter::decibelsMin),
                    (float) settings.integer (Attributes::VuMeter::decibelsMax));
}

void slideMenu (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();
    auto& ui = context.ui;

    auto& menu =
        UiBuilder::place (context, std::make_unique<OrvSlideMenu> (context.panel.getWidth(),
                                                                   context.panel.getHeight(), control.label));

    // The menu covers the whole window; its panel, of the control's size, slides in over it.
    menu.setBounds (0, 0, ui.getWidth(), ui.getHeight());
    menu.setMenuColour (settings.colour (Attributes::SlideMenu::colour));
    menu.setItemHeight (settings.integer (Attributes::SlideMenu::itemHeight),
                        settings.integer (Attributes::SlideMenu::itemSpacing));
    menu.setAnimationTime (settings.integer (Attributes::SlideMenu::animationTime));
    menu.setPanelSize (control.bounds.getWidth(), control.bounds.getHeight());

    for (const auto& item : settings.items)
        menu.addItem (item.text, item.id, item.shortcut);
}
} // namespace ControlBuilders
