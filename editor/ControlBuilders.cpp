#include "UiBuilder.h"

#include "ControlMath.h"
#include "ImgAnimation.h"
#include "ImgRotaryKnob.h"
#include "ImgToggleButton.h"
#include "ImgVerticalSlider.h"
#include "MidiKeyboardWithOverlays.h"
#include "NeedleVuMeter.h"
#include "OrvCustomComboBox.h"
#include "OrvCustomKnob.h"
#include "OrvCustomSlider.h"
#include "OrvHtmlTextEdit.h"
#include "OrvRockerSwitch.h"
#include "SingleFrameImgButton.h"

#include <algorithm>

// The builders of the control types. Each follows the same recipe: pictures first (a
// required one that is missing skips the control), then the component, its placement and
// its settings, then its report path. Values set here never report.
namespace ControlBuilders
{
namespace Attributes = ControlAttributes;

namespace
{
int defaultItemId (const UiDocument::Control& control)
{
    return ControlMath::truncateToInt (control.defaultValue);
}

bool defaultIsOn (const UiDocument::Control& control)
{
    return control.defaultValue > 0.0;
}

juce::Font fontFromFile (UiBuilder::Context& context, const juce::String& fileName, float height)
{
    if (auto typeface = context.environment().typeface (fileName))
        return juce::Font (typeface).withHeight (height);

    return juce::Font (height);
}
} // namespace

void group (UiBuilder::Context& context)
{
    const auto& control = context.control;
    auto& component =
        UiBuilder::place (context, std::make_unique<juce::GroupComponent> (control.id, control.label));

    // A group is a frame with a title, not a control: the format gives it no ID, and names
    // it by the ID it was written with.
    component.setComponentID ({});
    component.setName (control.id);
    component.setColour (juce::GroupComponent::textColourId, control.labelColour);
    component.setColour (juce::GroupComponent::outlineColourId, control.labelColour.darker (0.8f));
}

void imgKnob (UiBuilder::Context& context)
{
    if (!UiBuilder::hasUsableRange (context.control))
        return;

    const auto strip = UiBuilder::picture (context, Attributes::ImgKnob::knobImage);
    if (!strip.isValid())
        return;

    auto& knob = UiBuilder::place (
        context,
        std::make_unique<ImgRotaryKnob> (strip, context.settings().integer (Attributes::ImgKnob::frames)),
        UiBuilder::moveSlider);
    UiBuilder::setUpSlider (context, knob, UiBuilder::dragDistance (context.control));
    knob.setEnabled (!context.settings().boolean (Attributes::ImgKnob::disabled));
}

void imgButton (UiBuilder::Context& context)
{
    const auto strip = UiBuilder::picture (context, Attributes::ImgButton::buttonImage);
    if (!strip.isValid())
        return;

    const auto& settings = context.settings();
    const auto isLatching = settings.text (Attributes::ImgButton::buttonType) == "Latch";
    auto& button = UiBuilder::place (context,
                                     std::make_unique<ImgToggleButton> (
                                         strip, settings.integer (Attributes::ImgButton::frames), isLatching,
                                         settings.text (Attributes::ImgButton::action) == "Reversed"),
                                     UiBuilder::moveButton);

    // Image switches start off whatever the description's default: the editor moves them
    // to the parameter's value right after building.
    if (isLatching)
    {
        button.addListener (&context.ui);
    }
    else
    {
        button.onClick = context.ui.clickCallback (context.control.id);
    }
}

void singleImgButton (UiBuilder::Context& context)
{
    const auto image = UiBuilder::picture (context, Attributes::SingleImgButton::buttonImage);
    if (!image.isValid())
        return;

    const auto& settings = context.settings();
    auto& button = UiBuilder::place (
        context, std::make_unique<SingleFrameImgButton> (
                     image, (float) settings.number (Attributes::SingleImgButton::opacity)));

    button.onClick = context.ui.clickCallback (context.control.id);

    if (!settings.boolean (Attributes::SingleImgButton::mouse))
        button.setInterceptsMouseClicks (false, false);
}

void imgSlider (UiBuilder::Context& context)
{
    if (!UiBuilder::hasUsableRange (context.control))
        return;

    const auto thumb = UiBuilder::picture (context, Attributes::ImgSlider::sliderImage);
    if (!thumb.isValid())
        return;

    const auto& control = context.control;
    auto& slider = UiBuilder::place (context, std::make_unique<ImgVerticalSlider>(), UiBuilder::moveSlider);
    slider.setThumbImage (thumb);

    // A tall fader covers its range within 128 pixels of drag.
    const auto longerSide = std::max (control.bounds.getWidth(), control.bounds.getHeight());
    UiBuilder::setUpSlider (context, slider, std::min (128, longerSide));

    if (const auto background = UiBuilder::picture (context, Attributes::ImgSlider::sliderBackground);
        background.isValid())
        slider.setBackgroundImage (background);

    if (control.shadow.has_value())
        slider.setThumbShadow (
            juce::DropShadow (control.shadow->colour, control.shadow->radius, control.shadow->offset));
}

void slider (UiBuilder::Context& context)
{
    if (!UiBuilder::hasUsableRange (context.control))
        return;

    const auto& control = context.control;
    const auto& settings = context.settings();
    auto& ui = context.ui;

    auto& component = UiBuilder::place (context, std::make_unique<juce::Slider>(), UiBuilder::moveSlider);

    const auto orientation = settings.text (Attributes::Slider::orientation);
    const auto isVertical = orientation == "Vertical";
    component.setSliderStyle (orientation == "IncDec" ? juce::Slider::IncDecButtons
                              : isVertical            ? juce::Slider::LinearVertical
                                                      : juce::Slider::LinearHorizontal);

    UiBuilder::setUpSlider (context, component, UiBuilder::dragDistance (control));
    if (control.step == 0.0)
        component.setNumDecimalPlacesToDisplay (2);

    component.setColour (juce::Slider::thumbColourId, juce::Colour (0xffffffff));
    component.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0x00000000));
    component.setColour (juce::Slider::trackColourId, juce::Colour (0xff555555));
    component.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff555555));
    component.setLookAndFeel (&ui.lookAndFeel);

    // A horizontal slider leaves room for its label on the left.
    if (isVertical)
    {
        component.setTextBoxStyle (juce::Slider::NoTextBox, false, control.bounds.getWidth(), 30);
        UiBuilder::attachLabel (context, component, false);
    }
    else
    {
        const auto labelWidth = settings.integer (Attributes::Slider::labelWidth);
        component.setBounds (control.bounds.getX() + labelWidth, control.bounds.getY(),
                             control.bounds.getWidth() - labelWidth, control.bounds.getHeight());
        component.setTextBoxStyle (juce::Slider::TextBoxRight, false, 40, control.bounds.getHeight());
        UiBuilder::attachLabel (context, component,
                                UiBuilder::isOnLeft (settings.text (Attributes::Slider::showLabel)));
    }
}

void customSlider (UiBuilder::Context& context)
{
    if (!UiBuilder::hasUsableRange (context.control))
        return;

    const auto& control = context.control;
    const auto& settings = context.settings();

    // The slider takes the control's size when it is made.
    auto& component = UiBuilder::place (
        context,
        std::make_unique<OrvCustomSlider> (control.bounds.getWidth(), control.bounds.getHeight(),
                                           settings.boolean (Attributes::CustomSlider::mobileStyle)),
        UiBuilder::moveSlider);

    UiBuilder::setUpSlider (context, component, UiBuilder::dragDistance (control));
    component.setSliderColour (settings.colour (Attributes::CustomSlider::colour));
    UiBuilder::addShadow (context, component);
    UiBuilder::attachLabel (context, component,
                            UiBuilder::isOnLeft (settings.text (Attributes::CustomSlider::labelPosition)));
}

void customKnob (UiBuilder::Context& context)
{
    if (!UiBuilder::hasUsableRange (context.control))
        return;

    const auto& control = context.control;
    const auto& settings = context.settings();

    auto& knob =
        UiBuilder::place (context, std::make_unique<OrvCustomKnob> (control.id), UiBuilder::moveSlider);
    UiBuilder::setUpSlider (context, knob, UiBuilder::dragDistance (control));

    const std::pair<const UiDocument::Attribute&, int> colours[] = {
        {Attributes::CustomKnob::backgroundColour, juce::Slider::backgroundColourId},
        {Attributes::CustomKnob::outlineColour, juce::Slider::textBoxOutlineColourId},
        {Attributes::CustomKnob::notchColour, juce::Slider::thumbColourId}};
    for (const auto& [attribute, colourId] : colours)
        if (const auto colour = settings.colourIfGiven (attribute))
            knob.setKnobColour (colourId, *colour);

    if (settings.boolean (Attributes::CustomKnob::showTextBox))
        knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, control.bounds.getWidth(), 20);

    knob.setInnerLabel (settings.text (Attributes::CustomKnob::innerLabel));
    UiBuilder::addShadow (context, knob, knob.getShadowPath());

    auto& label = UiBuilder::attachLabel (
        context, knob, UiBuilder::isOnLeft (settings.text (Attributes::CustomKnob::labelPosition)));
    label.setJustificationType (juce::Justification::centred);
}

void comboBox (UiBuilder::Context& context)
{
    const auto& settings = context.settings();
    auto& ui = context.ui;

    auto& box = UiBuilder::place (context, std::make_unique<juce::ComboBox> (juce::String()),
                                  UiBuilder::moveComboBox);
    box.setEditableText (settings.text (Attributes::ComboBox::editable).containsIgnoreCase ("true"));
    box.setLookAndFeel (&ui.lookAndFeel);
    box.addListener (&ui);

    // The framework refuses items without an id or text.
    for (const auto& item : settings.items)
        if (item.id != 0 && item.text.isNotEmpty())
            box.addItem (item.text, item.id);

    box.setSelectedId (defaultItemId (context.control), juce::dontSendNotification);
    UiBuilder::attachLabel (context, box,
                            UiBuilder::isOnLeft (settings.text (Attributes::ComboBox::labelPosition)));
}

void customComboBox (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();
    auto& ui = context.ui;

    auto& box = UiBuilder::place (
        context,
        std::make_unique<OrvCustomComboBox> (settings.integer (Attributes::CustomComboBox::animationTime),
                                             settings.boolean (Attributes::CustomComboBox::drawArrow),
                                             settings.boolean (Attributes::CustomComboBox::menuMode)),
        UiBuilder::moveCustomComboBox);

    const std::pair<const UiDocument::Attribute&, int> colours[] = {
        {Attributes::CustomComboBox::backgroundColour, juce::ComboBox::backgroundColourId},
        {Attributes::CustomComboBox::labelBackgroundColour, juce::Label::backgroundColourId},
        {Attributes::CustomComboBox::textColour, juce::ComboBox::textColourId},
        {Attributes::CustomComboBox::outlineColour, juce::ComboBox::outlineColourId}};
    for (const auto& [attribute, colourId] : colours)
        if (const auto colour = settings.colourIfGiven (attribute))
            box.setColour (colourId, *colour);

    box.setPopupWidth (settings.integer (Attributes::CustomComboBox::itemWidth));
    box.setItemHeight (settings.integer (Attributes::CustomComboBox::itemHeight));
    box.setForceOpenBelow (settings.boolean (Attributes::CustomComboBox::forceOpenBelow));
    box.setItemFont (fontFromFile (context, settings.file (Attributes::CustomComboBox::fontFace),
                                   (float) std::max (8, control.bounds.getHeight() - 4)));

    box.onChange = ui.customComboBoxCallback (control.id, box);

    for (const auto& item : settings.items)
        box.addItem (item.text, item.id);

    box.setSelectedId (defaultItemId (control));
    UiBuilder::addShadow (context, box);

    if (control.label.isNotEmpty())
        UiBuilder::attachLabel (
            context, box, UiBuilder::isOnLeft (settings.text (Attributes::CustomComboBox::labelPosition)));
}

void toggleButton (UiBuilder::Context& context)
{
    auto& button = UiBuilder::place (context, std::make_unique<juce::ToggleButton> (context.control.label),
                                     UiBuilder::moveButton);
    button.addListener (&context.ui);
    button.setToggleState (defaultIsOn (context.control), juce::dontSendNotification);
}

void radioButton (UiBuilder::Context& context)
{
    const auto& settings = context.settings();
    auto& button = UiBuilder::place (context, std::make_unique<juce::TextButton> (context.control.label),
                                     UiBuilder::moveButton);
    button.setRadioGroupId (settings.integer (Attributes::RadioButton::groupId));
    button.setClickingTogglesState (true);
    button.addListener (&context.ui);
    button.setToggleState (defaultIsOn (context.control), juce::dontSendNotification);

    // The free edge is the one named; every other edge joins the neighbouring button.
    const auto edge = settings.text (Attributes::RadioButton::edge);
    int connectedEdges = 0;
    if (!edge.startsWithIgnoreCase ("Right"))
        connectedEdges |= juce::Button::ConnectedOnRight;
    if (!edge.startsWithIgnoreCase ("Left"))
        connectedEdges |= juce::Button::ConnectedOnLeft;
    button.setConnectedEdges (connectedEdges);

    if (settings.has (Attributes::RadioButton::offColour))
    {
        const auto colour = settings.colour (Attributes::RadioButton::offColour);
        button.setColour (juce::TextButton::buttonColourId, colour);
        button.setColour (juce::TextButton::textColourOffId, colour.contrasting (1.0f));
    }
    if (settings.has (Attributes::RadioButton::onColour))
    {
        const auto colour = settings.colour (Attributes::RadioButton::onColour);
        button.setColour (juce::TextButton::buttonOnColourId, colour);
        button.setColour (juce::TextButton::textColourOnId, colour.contrasting (1.0f));
    }
}

void textButton (UiBuilder::Context& context)
{
    auto& button = UiBuilder::place (context, std::make_unique<juce::TextButton> (context.control.label),
                                     UiBuilder::moveButton);
    button.addListener (&context.ui);
    button.setColour (juce::TextButton::buttonColourId,
                      context.settings().colour (Attributes::TextButton::colour));
    UiBuilder::addShadow (context, button);
}

void label (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();
    auto& ui = context.ui;

    const auto id =
        control.id.isNotEmpty()
            ? control.id
            : "_unnamed_label_" + juce::String ((int) ui.getBuiltControls().ofType<juce::Label>().size());

    std::unique_ptr<juce::Label> component;
    if (settings.boolean (Attributes::Label::mouse))
    {
        auto clickable = std::make_unique<PluginUI::ClickableLabel> (id, control.content);
        clickable->onMouseUp = [click = ui.clickCallback (id)] (const juce::MouseEvent&) { click(); };
        component = std::move (clickable);
    }
    else
    {
        component = std::make_unique<juce::Label> (id, control.content);
        component->setInterceptsMouseClicks (false, false);
    }

    // A label answers to its own ID, made up when the description gives none, and is
    // named by it; its text is the element's content, not the common `Label`.
    auto& added = UiBuilder::place (context, std::move (component));
    added.setComponentID (id);
    added.setName (id);

    auto font = fontFromFile (context, settings.file (Attributes::Label::fontFace),
                              (float) std::max (8, control.bounds.getHeight() - 4));
    if (const auto style = settings.text (Attributes::Label::style); style.isNotEmpty())
    {
        font.setBold (style.containsIgnoreCase ("Bold"));
        font.setItalic (style.containsIgnoreCase ("Italic"));
    }
    added.setFont (font);
    added.setColour (juce::Label::textColourId, settings.colour (Attributes::Label::colour));

    if (settings.text (Attributes::Label::justify).containsIgnoreCase ("Centered"))
        added.setJustificationType (juce::Justification::centred);
}

void needleVuMeter (UiBuilder::Context& context)
{
    const auto needle = UiBuilder::picture (context, Attributes::NeedleVuMeter::needleImage);
    if (!needle.isValid())
        return;

    auto& meter =
        UiBuilder::place (context,
                          std::make_unique<NeedleVuMeter> (
                              UiBuilder::picture (context, Attributes::NeedleVuMeter::backgroundImage),
                              needle, context.settings().integer (Attributes::NeedleVuMeter::frames)),
                          [] (NeedleVuMeter& moved, double value) { moved.setValue ((float) value); });
    meter.setValue (0.0f);
}

void keyboard (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();
    auto& ui = context.ui;

    auto& keys = UiBuilder::place (context, std::make_unique<MidiKeyboardWithOverlays> (ui.keyboardState));
    keys.setName ({}); // the format gives keyboards no name
    // One listener however many keyboards: the state's list ignores a second registration.
    ui.keyboardState.addListener (&ui);

    // Note numbers and channels from the description are kept to what MIDI can carry.
    const auto lowest = juce::jlimit (0, 127, settings.integer (Attributes::Keyboard::startNote));
    const auto highest = juce::jlimit (lowest, 127, settings.integer (Attributes::Keyboard::endNote));
    keys.setAvailableRange (lowest, highest);
    keys.setScrollButtonsVisible (settings.boolean (Attributes::Keyboard::scroll));

    const auto white = settings.colour (Attributes::Keyboard::whiteColour);
    const auto keyDown = white.darker (0.4f);
    keys.setColour (juce::MidiKeyboardComponent::whiteNoteColourId, white);
    keys.setColour (juce::MidiKeyboardComponent::mouseOverKeyOverlayColourId, juce::Colour (0x00ffffff));
    keys.setColour (juce::MidiKeyboardComponent::keyDownOverlayColourId, keyDown);
    keys.setColour (juce::KeyboardComponentBase::upDownButtonBackgroundColourId, keyDown.withAlpha (0.75f));

    const auto channel = juce::jlimit (1, 16, settings.integer (Attributes::Keyboard::channel));
    keys.setMidiChannel (channel);
    keys.setMidiChannelsToDisplay (1 << (channel - 1));

    const auto keyWidth = (float) control.bounds.getWidth() /
                          (float) std::max (1, settings.integer (Attributes::Keyboard::visibleNotes));
    if (keyWidth > 0.0f)
        keys.setKeyWidth (keyWidth);
    keys.setScrollButtonWidth (std::max (1, (int) (keyWidth * 0.5f)));
    keys.setBlackNoteLengthProportion (0.61f);
    keys.setLowestVisibleKey (60);
}

void htmlView (UiBuilder::Context& context)
{
    const auto& settings = context.settings();

    auto& view = UiBuilder::place (context, std::make_unique<OrvHtmlTextEdit>());
    view.setName ({}); // the format gives pages no name
    view.pictureSource = context.environment().resources;

    const auto mobileStyle = settings.boolean (Attributes::HtmlView::mobileStyle);
    view.setBackgroundColour (settings.colour (Attributes::HtmlView::colour));
    view.setShowLinkTooltips (!mobileStyle);
    view.getTextEditor().setScrollbarsShown (settings.boolean (Attributes::HtmlView::scroll));
    view.setMobileStyle (mobileStyle);

    int size = 0;
    if (const auto* data =
            context.environment().findFile (settings.file (Attributes::HtmlView::source), size))
    {
        const auto page = UiDocument::textFromBytes (data, (size_t) size)
                              .value_or (juce::String::createStringFromData (data, size));
        if (page.isNotEmpty())
        {
            view.clear (false);
            view.appendHtml (page);
            view.getTextEditor().setCaretPosition (0);
        }
    }
}

void textEditor (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();

    auto& editor =
        UiBuilder::place (context, std::make_unique<juce::TextEditor> (control.id, (juce::juce_wchar) 0));
    editor.setName (control.id); // the format names a text editor by its ID
    editor.setColour (juce::TextEditor::backgroundColourId, settings.colour (Attributes::TextEditor::colour));

    const auto readOnly = settings.boolean (Attributes::TextEditor::readOnly);
    editor.setMultiLine (true, true);
    editor.setReturnKeyStartsNewLine (!readOnly);
    editor.setReadOnly (readOnly);
}

void imgAnimation (UiBuilder::Context& context)
{
    const auto strip = UiBuilder::picture (context, Attributes::ImgAnimation::animationImage);
    if (!strip.isValid())
        return;

    auto& animation = UiBuilder::place (
        context,
        std::make_unique<ImgAnimation> (strip, context.settings().integer (Attributes::ImgAnimation::frames)),
        [] (ImgAnimation& moved, double value) { moved.setPosition ((float) value); });
    animation.setPosition (0.0f);
}

void rockerSwitch (UiBuilder::Context& context)
{
    const auto& control = context.control;
    const auto& settings = context.settings();

    auto& rocker =
        UiBuilder::place (context, std::make_unique<OrvRockerSwitch> (control.label), UiBuilder::moveButton);
    rocker.addListener (&context.ui);
    rocker.setToggleState (defaultIsOn (control), juce::dontSendNotification);
    rocker.setTexts (settings.text (Attributes::RockerSwitch::offLabel),
                     settings.text (Attributes::RockerSwitch::onLabel));
    rocker.setColours (settings.colour (Attributes::RockerSwitch::backgroundColour),
                       settings.colour (Attributes::RockerSwitch::switchColour),
                       settings.colour (Attributes::RockerSwitch::textColour));
    UiBuilder::addShadow (context, rocker, rocker.getShadowPath());

    if (control.label.isNotEmpty())
        UiBuilder::attachLabel (
            context, rocker, UiBuilder::isOnLeft (settings.text (Attributes::RockerSwitch::labelPosition)));
}
} // namespace ControlBuilders
