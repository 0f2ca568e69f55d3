/*
 * Turns a read description into PluginUI's content. build takes the window's code, name and size,
 * then buildPanel adds one tab per panel with its optional background picture, and buildControl
 * looks each control's type name up in controlTypes and calls that type's builder with a Context.
 * The builders share the helpers here: slider set-up, attached label, shadow, picture lookup, and
 * the move functions the registry uses to set values without a report. The same type table also
 * tells UiDocument which attributes each type element carries, so reading and building agree.
 * build must set productWidth and productHeight before fillSettingsPanel uses them.
 */
#include "UiBuilder.h"

#include "ControlMath.h"
#include "OrvCustomComboBox.h"
#include "OrvDropShadower.h"
#include "UiPlatform.h"

#include <algorithm>
#include <cmath>

// The tags are read once here; every control's restriction in buildControl is checked against this
// copy.
UiBuilder::UiBuilder (PluginUI& uiToBuild)
    : ui (uiToBuild), platformTags (uiToBuild.getEnvironment().platformTags())
{
}

const std::vector<UiBuilder::ControlType>& UiBuilder::controlTypes()
{
    using namespace ControlBuilders;
    namespace Attributes = ControlAttributes;
    // A function-local static, built on first use and kept until the program ends, so the pointers
    // findType returns stay valid; Group and ToggleButton read no type attributes.
    static const std::vector<ControlType> types{
        {"Group", Attributes::none, group},
        {"ImgKnob", Attributes::ImgKnob::all, imgKnob},
        {"ImgButton", Attributes::ImgButton::all, imgButton},
        {"SingleImgButton", Attributes::SingleImgButton::all, singleImgButton},
        {"ImgSlider", Attributes::ImgSlider::all, imgSlider},
        {"Slider", Attributes::Slider::all, slider},
        {"CustomSlider", Attributes::CustomSlider::all, customSlider},
        {"CustomKnob", Attributes::CustomKnob::all, customKnob},
        {"ComboBox", Attributes::ComboBox::all, comboBox},
        {"CustomComboBox", Attributes::CustomComboBox::all, customComboBox},
        {"ToggleButton", Attributes::none, toggleButton},
        {"RadioButton", Attributes::RadioButton::all, radioButton},
        {"TextButton", Attributes::TextButton::all, textButton},
        {"Label", Attributes::Label::all, label},
        {"PadXY", Attributes::PadXY::all, padXY},
        {"NeedleVuMeter", Attributes::NeedleVuMeter::all, needleVuMeter},
        {"Keyboard", Attributes::Keyboard::all, keyboard},
        {"HtmlView", Attributes::HtmlView::all, htmlView},
        {"TableList", Attributes::TableList::all, tableList},
        {"ImgSlideSelector", Attributes::ImgSlideSelector::all, imgSlideSelector},
        {"TextField", Attributes::TextField::all, textField},
        {"TextEditor", Attributes::TextEditor::all, textEditor},
        {"vuMeter", Attributes::VuMeter::all, vuMeter},
        {"ImgAnimation", Attributes::ImgAnimation::all, imgAnimation},
        {"SlideMenu", Attributes::SlideMenu::all, slideMenu},
        {"RockerSwitch", Attributes::RockerSwitch::all, rockerSwitch},
    };
    return types;
}

const UiBuilder::ControlType* UiBuilder::findType (const juce::String& typeName)
{
    // Exact, case-sensitive comparison in table order; the first equal name wins.
    for (const auto& type : controlTypes())
        if (typeName == type.name)
            return &type;

    return nullptr;
}

// The description is read by the table it is built from.
const UiDocument::AttributeTable& UiDocument::attributesOfType (const juce::String& typeName)
{
    const auto* type = UiBuilder::findType (typeName);
    // An unknown type reads against the empty table, so its type element yields no attribute
    // values, though its items and columns are still read.
    return type != nullptr ? type->attributes : ControlAttributes::none;
}

void UiBuilder::build (const UiDocument::Document& document)
{
    ui.productCode = document.code;
    ui.productName = document.name;
    productWidth = document.width;
    productHeight = document.height;
    // The reader already clamps both sizes to zero or more; the max keeps setSize from ever seeing
    // a negative size.
    ui.setSize (std::max (0, document.width), std::max (0, document.height));

    for (const auto& panel : document.panels)
        buildPanel (panel);

    // With a single panel the tab bar gets no depth, so the one page fills the window without a
    // tab strip.
    if (ui.panels.size() == 1)
        ui.tabs->setTabBarDepth (0);
}

void UiBuilder::buildPanel (const UiDocument::Panel& panel)
{
    const auto isSettingsPanel = panel.isAudioMidiSettings();

    // Only the standalone program has devices to set.
    if (isSettingsPanel && !ui.getEnvironment().isStandaloneProgram)
        return;

    // The panel's component name is its ID; ui.panels owns it, and addTab is told not to delete
    // it, so it is deleted only once.
    auto& panelComponent = *ui.panels.add (std::make_unique<juce::Component> (panel.id));
    panelComponent.setDescription ("Panel: " + panel.name);
    ui.tabs->addTab (panel.name, panel.colour, &panelComponent, false);

    // The background is added before any control, so it sits behind them; it takes the picture's
    // own size, not the panel's.
    if (const auto image = ui.getEnvironment().picture (panel.background); image.isValid())
    {
        auto& background = ui.builtControls.add (std::make_unique<juce::ImageComponent>());
        background.setImage (image);
        background.setBounds (0, 0, image.getWidth(), image.getHeight());
        panelComponent.addAndMakeVisible (background);
    }

    // Returning here also skips the controls of any later settings panel, not only its device
    // panel.
    if (isSettingsPanel)
    {
        // A second settings page keeps its tab, empty: there is one device panel to show.
        if (ui.settingsPanelBuilt)
            return;

        ui.settingsPanelBuilt = true;
        fillSettingsPanel (panel, panelComponent);
    }

    for (const auto& control : panel.controls)
        buildControl (control, panelComponent);
}

void UiBuilder::fillSettingsPanel (const UiDocument::Panel& panel, juce::Component& panelComponent)
{
    const auto& environment = ui.getEnvironment();
    // With no creation function the viewport is still placed, empty.
    ui.settingsComponent =
        environment.createSettingsComponent ? environment.createSettingsComponent() : nullptr;

    if (auto* settings = ui.settingsComponent.get())
    {
        // Fixed height of 690 against a viewport of productHeight - 20: for an 800 x 600 window
        // the panel is 780 x 690 in a 780 x 580 view, so 110 pixels scroll vertically by dragging,
        // with no scroll bars shown.
        settings->setBounds (0, 0, productWidth - 20, 690);

        // The colours go to the panel's own look-and-feel; one that draws with the shared
        // default would otherwise recolour every window of the program.
        auto& settingsLookAndFeel = settings->getLookAndFeel();
        const auto hasOwnLookAndFeel = &settingsLookAndFeel != &juce::LookAndFeel::getDefaultLookAndFeel();

        if (hasOwnLookAndFeel)
        {
            settingsLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, panel.colour);

            if (panel.contentColour.has_value())
                for (const int colourId :
                     {(int) juce::ComboBox::backgroundColourId, (int) juce::ListBox::backgroundColourId,
                      (int) juce::PopupMenu::backgroundColourId, (int) juce::TextButton::buttonColourId})
                    settingsLookAndFeel.setColour (colourId, *panel.contentColour);

            settings->sendLookAndFeelChange();
        }

        // false: the viewport does not delete it; ui.settingsComponent owns it.
        ui.settingsViewport.setViewedComponent (settings, false);
    }

    // Without a device panel (no standalone holder) the viewport stays empty; the page and
    // its way back remain.
    ui.settingsViewport.setBounds (10, 10, productWidth - 20, productHeight - 20);
    ui.settingsViewport.setScrollBarsShown (false, false, true, false);
    ui.settingsViewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::all);
    panelComponent.addAndMakeVisible (ui.settingsViewport);

    if (panel.withCloseButton)
    {
        // Registered with moveButton but not through place, so ID, name and bounds are set by hand
        // below; the transparent colour leaves only its text visible.
        auto& close = ui.builtControls.add (std::make_unique<juce::TextButton> ("CLOSE"), moveButton);
        panelComponent.addAndMakeVisible (close);
        close.setComponentID ("btn_CloseAudioMidiSettingsPanel");
        close.setName ("CLOSE");
        close.setBounds (10, 10, 80, 30);
        close.addListener (&ui);
        close.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    }
}

void UiBuilder::buildControl (const UiDocument::Control& control, juce::Component& panelComponent)
{
    // A restricted control whose tags do not allow it is skipped before its type is even looked
    // up.
    if (control.restriction.has_value() &&
        !UiPlatform::restrictionAllows (control.restriction->showIf, control.restriction->hideIf,
                                        platformTags))
        return;

    // An unknown type builds nothing; the controls after it are built as usual.
    if (const auto* type = findType (control.type))
    {
        // The context holds references only, valid for the length of this one build call.
        Context context{ui, panelComponent, control};
        type->build (context);
    }
}

void UiBuilder::setUpSlider (Context& context, juce::Slider& slider, int dragSensitivity)
{
    const auto& control = context.control;
    // Double-click, or a click with Alt held, returns the slider to the default value.
    slider.setDoubleClickReturnValue (true, control.defaultValue, juce::ModifierKeys::altModifier);
    // A negative step becomes 0, which the slider treats as a continuous range.
    slider.setRange (control.minimum, control.maximum, std::max (0.0, control.step));
    // Set after the range so it is limited to it; the listener is added only afterwards, so
    // building never reports a value.
    slider.setValue (control.defaultValue, juce::dontSendNotification);
    // A zero distance would divide by zero in the slider's drag.
    slider.setMouseDragSensitivity (std::max (1, dragSensitivity));
    slider.addListener (&context.ui);
}

juce::Label& UiBuilder::attachLabel (Context& context, juce::Component& control, bool onLeft)
{
    auto& label =
        context.ui.builtControls.add (std::make_unique<juce::Label> (juce::String(), context.control.label));
    label.setColour (juce::Label::textColourId, context.control.labelColour);
    label.setFont (juce::Font (context.control.labelSize, juce::Font::plain));
    context.panel.addAndMakeVisible (label);
    // Attached, it follows the control: left of it when onLeft is true, above it otherwise.
    label.attachToComponent (&control, onLeft);
    return label;
}

void UiBuilder::addShadow (Context& context, juce::Component& control, const juce::Path& shape)
{
    if (!context.control.shadow.has_value())
        return;

    const auto& shadow = *context.control.shadow;
    context.ui.builtControls.add (
        std::make_unique<OrvDropShadower> (control, shadow.colour, shadow.radius, shadow.offset, shape));
}

juce::Image UiBuilder::picture (Context& context, const UiDocument::Attribute& attribute)
{
    // The type attribute gives a file name, which the environment turns into a picture.
    return context.environment().picture (context.settings().file (attribute));
}

bool UiBuilder::hasUsableRange (const UiDocument::Control& control)
{
    constexpr double limit = 1.0e9;
    // NaN and infinite bounds fail these comparisons and are rejected; a control with neither Min
    // nor Max reads both as 0 and fails the last test.
    return std::abs (control.minimum) <= limit && std::abs (control.maximum) <= limit &&
           control.maximum > control.minimum;
}

void UiBuilder::moveButton (juce::Button& button, double value)
{
    // 0.5 turns it on; 0, negatives and NaN turn it off.
    button.setToggleState (value > 0.0, juce::dontSendNotification);
}

void UiBuilder::moveSlider (juce::Slider& slider, double value)
{
    slider.setValue (value, juce::dontSendNotification);
}

void UiBuilder::moveComboBox (juce::ComboBox& box, double value)
{
    box.setSelectedId (ControlMath::truncateToInt (value), juce::dontSendNotification);
}

void UiBuilder::moveCustomComboBox (OrvCustomComboBox& box, double value)
{
    box.setSelectedId (ControlMath::truncateToInt (value));
}

int UiBuilder::dragDistance (const UiDocument::Control& control)
{
    // A 300 x 40 control drags over 300 pixels; a 60 x 60 one over 128.
    return std::max ({128, control.bounds.getWidth(), control.bounds.getHeight()});
}
