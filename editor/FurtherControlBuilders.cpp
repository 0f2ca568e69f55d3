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
void padXY (UiBuilder::Context& context)
{
    const auto handle = UiBuilder::picture (context, "KnobImage");
    if (!handle.isValid())
        return;

    const auto& settings = context.settings();
    auto& pad = UiBuilder::place (context, context.ui.padXYs,
                                  std::make_unique<OrvPadXY> (UiBuilder::picture (context, "BackgroundImage"),
                                                              handle, settings.integer ("MarginX", 0),
                                                              settings.integer ("MarginY", 0)));

    pad.onValuesChanged =
        context.ui.padXYCallback (settings.text ("ParameterID_X"), settings.text ("ParameterID_Y"));
    pad.setValues (0.5f, 0.5f);
}

void tableList (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();

    auto& table = *context.ui.tableLists.add (std::make_unique<OrvTableList>());
    table.setComponentID (control.id);
    context.panel.addAndMakeVisible (table);
    table.setBounds (control.bounds);
    table.setHeaderHeight (settings.integer ("HeaderHeight", 0));
    table.setRowHeight (settings.integer ("RowHeight", 0));

    const auto selection = settings.text ("AllowSelection");
    table.setSelectionMode (selection.equalsIgnoreCase ("Single")  ? 1
                            : selection.equalsIgnoreCase ("Multi") ? 2
                                                                   : 0);
    table.setMobileStyle (settings.boolean ("MobileStyle", false));
    table.getTableListBox().setColour (juce::ListBox::backgroundColourId,
                                       settings.colour ("BackgroundColor", juce::Colour (0xff000000)));
    table.setReadOnly (settings.boolean ("ReadOnly", false));

    for (const auto& column : settings.columns)
        table.addColumn (column.title, column.width, column.sortable, column.toolTip);
}

void imgSlideSelector (UiBuilder::Context& context)
{
    const auto strip = UiBuilder::picture (context, "SlideImage");
    if (!strip.isValid())
        return;

    const auto& settings = context.settings();
    auto& selector =
        UiBuilder::place (context, context.ui.slideSelectors,
                          std::make_unique<OrvImageSlideSelector> (strip, settings.integer ("Frames", 0)));

    selector.onSlideChanged = context.ui.slideSelectorCallback (context.control.id, selector);

    if (!settings.boolean ("Mouse", true))
        selector.setInterceptsMouseClicks (false, false);

    if (settings.boolean ("ShowArrows", false))
        selector.setArrowColour (settings.colour ("ArrowColor", juce::Colour (0x00000000)));
}

void textField (UiBuilder::Context& context)
{
    const auto& control = context.control;
    auto& field = *context.ui.textFields.add (std::make_unique<TextFieldWithLabel> (
        control.id, control.label, juce::String(), context.settings().integer ("LabelWidth", 0),
        control.bounds.getWidth(), control.bounds.getHeight()));
    context.panel.addAndMakeVisible (field);
    field.setComponentID (control.id);
    field.setTopLeftPosition (control.bounds.getPosition());
}

void vuMeter (UiBuilder::Context& context)
{
    const auto& settings = context.settings();
    auto& meter = UiBuilder::place (context, context.ui.vuMeters, std::make_unique<OrvVuMeter2>());
    meter.setBackgroundColour (settings.colour ("Color", juce::Colour (0x00000000)));
    meter.setSegments (settings.integer ("Green", 0), settings.integer ("Yellow", 0),
                       settings.integer ("Red", 0));
    meter.setLinearScale (settings.boolean ("LinearScale", false));
    meter.setReversed (settings.boolean ("Reversed", false));
    meter.setHoldPeak (settings.boolean ("HoldPeak", false));
    meter.setHoldTime (settings.integer ("HoldTime", 0));
    meter.setRange ((float) settings.integer ("dbMin", 0), (float) settings.integer ("dbMax", 0));
}

void slideMenu (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();
    auto& ui = context.ui;

    auto& menu = *ui.slideMenus.add (
        std::make_unique<OrvSlideMenu> (context.panel.getWidth(), context.panel.getHeight(), control.label));
    context.panel.addAndMakeVisible (menu);
    menu.setComponentID (control.id);
    menu.setName (control.label);

    // The menu covers the whole window; its panel slides in over it.
    menu.setBounds (0, 0, ui.getWidth(), ui.getHeight());
    menu.setMenuColour (settings.colour ("Color", juce::Colour (0x00000000)));
    menu.setItemHeight (settings.integer ("ItemHeight", 30), settings.integer ("ItemSpacing", 0));
    menu.setAnimationTime (settings.integer ("AnimationTime", 250));
    menu.setPanelSize (control.bounds.getWidth(), control.bounds.getHeight());

    for (const auto& item : settings.items)
        menu.addItem (item.text, item.id, item.shortcut);
}
} // namespace ControlBuilders
