#pragma once

#include "ControlAttributes.h"
#include "PluginUI.h"

#include <vector>

/** Turns a read UI description into PluginUI's panels and controls.

    Each control type has one builder and one table of the attributes it reads; the table
    of control types keeps the order in which the format compares type names. The shared
    steps (placement, slider set-up, attached label, drop shadow, picture) live here so
    that every builder reads as its recipe. Message thread only.
*/
class UiBuilder
{
public:
    explicit UiBuilder (PluginUI& ui);

    void build (const UiDocument::Document& document);

    /** What a builder works on: the window, the panel it adds to and the control's data. */
    struct Context
    {
        PluginUI& ui;
        juce::Component& panel;
        const UiDocument::Control& control;

        const UiDocument::TypeSettings& settings() const { return control.settings; }
        const UiEnvironment& environment() const { return ui.getEnvironment(); }
    };

    using BuildFunction = void (*) (Context&);

    /** A control type: the name a description gives it, the attributes it reads from its
        type element (ControlAttributes.h) and the function that builds it. */
    struct ControlType
    {
        const char* name;
        const UiDocument::AttributeTable& attributes;
        BuildFunction build;
    };

    /** Every control type in the order names are compared: the first match builds. */
    static const std::vector<ControlType>& controlTypes();

    /** The type of that name, or null for a name the format does not know. */
    static const ControlType* findType (const juce::String& typeName);

    // The shared steps.

    /** The one way a control enters the window: the window's registry takes it, with how
        the program moves it to a value when it ever does (`moveTo (control, value)`, one
        of the move functions below or the type's own), its panel shows it, and it takes
        the control's ID, its `Label` as name and its bounds. A type whose format names or
        sizes it otherwise sets that right after, saying so. */
    template<typename ComponentType, typename... MoveTo>
    static ComponentType& place (Context& context, std::unique_ptr<ComponentType> component, MoveTo... moveTo)
    {
        static_assert (sizeof...(MoveTo) <= 1, "one way to move a control at most");
        auto& added = context.ui.builtControls.add (std::move (component), moveTo...);
        context.panel.addAndMakeVisible (added);
        added.setComponentID (context.control.id);
        added.setName (context.control.label);
        added.setBounds (context.control.bounds);
        return added;
    }

    // How the program moves the common kinds of control, never with a report.

    /** On for a value above 0. */
    static void moveButton (juce::Button& button, double value);

    /** The slider keeps the value within its range and step. */
    static void moveSlider (juce::Slider& slider, double value);

    /** Selects the item whose ID is the value, truncated. */
    static void moveComboBox (juce::ComboBox& box, double value);
    static void moveCustomComboBox (OrvCustomComboBox& box, double value);

    /** Double-click value, range, initial value without report, drag distance, listener. */
    static void setUpSlider (Context& context, juce::Slider& slider, int dragSensitivity);

    /** The control's label beside it (left) or above it; the window's registry keeps it. */
    static juce::Label& attachLabel (Context& context, juce::Component& control, bool onLeft);

    /** onLeft for a label position text: anything but exactly "Top" puts it on the left. */
    static bool isOnLeft (const juce::String& labelPosition)
    {
        return labelPosition != ControlAttributes::labelAbove;
    }

    /** A drop shadow behind the control when the description gives one. */
    static void addShadow (Context& context, juce::Component& control, const juce::Path& shape = {});

    /** The picture a type attribute names; invalid when absent or undecodable. */
    static juce::Image picture (Context& context, const UiDocument::Attribute& attribute);

    /** A slider needs a range it can map to its track: finite, within a billion either
        way, and not empty or inverted. A slider-type control without one is skipped. */
    static bool hasUsableRange (const UiDocument::Control& control);

    /** max(128, width, height): the drag distance of most slider types. */
    static int dragDistance (const UiDocument::Control& control);

private:
    void buildPanel (const UiDocument::Panel& panel);
    void fillSettingsPanel (const UiDocument::Panel& panel, juce::Component& panelComponent);
    void buildControl (const UiDocument::Control& control, juce::Component& panelComponent);

    PluginUI& ui;
    juce::String platformTags;
    int productWidth = 0;
    int productHeight = 0;
};

// The builders, one per control type.
namespace ControlBuilders
{
void group (UiBuilder::Context&);
void imgKnob (UiBuilder::Context&);
void imgButton (UiBuilder::Context&);
void singleImgButton (UiBuilder::Context&);
void imgSlider (UiBuilder::Context&);
void slider (UiBuilder::Context&);
void customSlider (UiBuilder::Context&);
void customKnob (UiBuilder::Context&);
void comboBox (UiBuilder::Context&);
void customComboBox (UiBuilder::Context&);
void toggleButton (UiBuilder::Context&);
void radioButton (UiBuilder::Context&);
void textButton (UiBuilder::Context&);
void label (UiBuilder::Context&);
void needleVuMeter (UiBuilder::Context&);
void keyboard (UiBuilder::Context&);
void htmlView (UiBuilder::Context&);
void textEditor (UiBuilder::Context&);
void imgAnimation (UiBuilder::Context&);
void rockerSwitch (UiBuilder::Context&);

// The types the instrument's own document does not use.
void padXY (UiBuilder::Context&);
void tableList (UiBuilder::Context&);
void imgSlideSelector (UiBuilder::Context&);
void textField (UiBuilder::Context&);
void vuMeter (UiBuilder::Context&);
void slideMenu (UiBuilder::Context&);
} // namespace ControlBuilders
