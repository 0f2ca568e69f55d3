#include "PluginUI.h"

#include "OrvCustomComboBox.h"
#include "OrvImageSlideSelector.h"
#include "UiBuilder.h"

PluginUI::OrvTabbedComponent::OrvTabbedComponent() : juce::TabbedComponent (juce::TabbedButtonBar::TabsAtTop)
{
}

PluginUI::OrvTabbedComponent::~OrvTabbedComponent() = default;

void PluginUI::OrvTabbedComponent::currentTabChanged (int newCurrentTabIndex,
                                                      const juce::String& newCurrentTabName)
{
    if (onCurrentTabChanged)
        onCurrentTabChanged (newCurrentTabIndex, newCurrentTabName);
}

PluginUI::ClickableLabel::ClickableLabel (const juce::String& componentName, const juce::String& labelText)
    : juce::Label (componentName, labelText)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

PluginUI::ClickableLabel::~ClickableLabel() = default;

void PluginUI::ClickableLabel::mouseUp (const juce::MouseEvent& e)
{
    if (onMouseUp)
        onMouseUp (e);
}

PluginUI::PluginUI() : PluginUI (UiEnvironment::ofThisProgram()) {}

PluginUI::PluginUI (UiEnvironment environmentToUse) : environment (std::move (environmentToUse))
{
    tabs = std::make_unique<OrvTabbedComponent>();
    addAndMakeVisible (*tabs);
    tabs->setColour (juce::TabbedComponent::outlineColourId, juce::Colour (0x00000000));
    tabs->onCurrentTabChanged = tabChangedForwarder();

    lookAndFeel.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffa0a0a8));
    lookAndFeel.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff000000));
    lookAndFeel.setColour (juce::ComboBox::backgroundColourId, juce::Colour (0xfa101010));
    lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0xfa101010));
    setLookAndFeel (&lookAndFeel);

    lookAndFeel.setColour (juce::TooltipWindow::outlineColourId, juce::Colour (0xff2d0f02));
    lookAndFeel.setColour (juce::TooltipWindow::backgroundColourId, juce::Colour (0xffe2dd20));
    lookAndFeel.setColour (juce::TooltipWindow::textColourId, juce::Colour (0xff101010));
    tooltipWindow.setLookAndFeel (&lookAndFeel);
}

PluginUI::~PluginUI()
{
    // The members go in reverse order after this; everything that was told to draw with
    // our look-and-feel lets go of it first, so none of them can reach it once it is gone.
    tooltipWindow.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
    builtControls.forgetLookAndFeel (lookAndFeel);
}

void PluginUI::loadFromXml (const juce::String& xmlText)
{
    if (built)
        return;

    if (const auto document = UiDocument::read (xmlText))
        loadFromDocument (*document);
}

void PluginUI::loadFromDocument (const UiDocument::Document& document)
{
    if (built)
        return;

    built = true;
    UiBuilder (*this).build (document);
}

bool PluginUI::loadEmbeddedDescription()
{
    int size = 0;
    const auto* data = environment.findFile ("Velmora.xml", size);
    if (data == nullptr)
        return false;

    const auto text = UiDocument::textFromBytes (data, (size_t) size);
    if (!text.has_value())
        return false;

    const auto document = UiDocument::read (*text);
    if (!document.has_value())
        return false;

    loadFromDocument (*document);
    return true;
}

void PluginUI::report (const juce::String& controlID, double value)
{
    if (onValueChanged)
        onValueChanged (productCode, controlID, value);
}

std::function<void (int, const juce::String&)> PluginUI::tabChangedForwarder()
{
    return [this] (int index, const juce::String& name)
    {
        if (onTabChanged)
            onTabChanged (index, name);
    };
}

std::function<void()> PluginUI::clickCallback (const juce::String& controlID)
{
    return [this, controlID] { report (controlID, 0.0); };
}

std::function<void()> PluginUI::customComboBoxCallback (const juce::String& controlID,
                                                        const OrvCustomComboBox& box)
{
    return [this, controlID, &box] { report (controlID, (double) box.getSelectedId()); };
}

std::function<void (float, float)> PluginUI::padXYCallback (const juce::String& xID, const juce::String& yID)
{
    return [this, xID, yID] (float x, float y)
    {
        report (xID, x);
        report (yID, y);
    };
}

std::function<void (int)> PluginUI::slideSelectorCallback (const juce::String& controlID,
                                                           const OrvImageSlideSelector& selector)
{
    // The selector's own value is index / (slides - 1), and 0 for a single slide, where
    // that division would be by zero.
    return [this, controlID, &selector] (int) { report (controlID, (double) selector.getValue()); };
}

void PluginUI::showPanel (const juce::String& panelName)
{
    for (int i = 0; i < tabs->getNumTabs(); ++i)
        if (tabs->getTabNames()[i] == panelName)
            tabs->setCurrentTabIndex (i, true);
}

juce::Component* PluginUI::findPanel (const juce::String& panelName)
{
    const auto names = tabs->getTabNames();
    for (int i = 0; i < names.size(); ++i)
        if (names[i] == panelName)
            return tabs->getTabContentComponent (i);

    return nullptr;
}

juce::Component* PluginUI::findControl (const juce::String& componentID, juce::Component* start,
                                        int startIndex)
{
    auto* level = start != nullptr ? start : this;

    for (auto index = startIndex;; ++index)
    {
        for (auto* child : level->getChildren())
            if (child->getComponentID() == componentID)
                return child;

        if (index < 0 || index >= level->getNumChildComponents())
            return nullptr;

        level = level->getChildComponent (index);
    }
}

juce::Label* PluginUI::findLabel (const juce::String& componentID)
{
    return builtControls.find<juce::Label> (componentID);
}

void PluginUI::setControlValue (const juce::String& controlID, double value)
{
    builtControls.setValue (controlID, value);
}

void PluginUI::paint (juce::Graphics&)
{
    // What shows is the panels' backgrounds and controls.
}

void PluginUI::resized()
{
    if (isVisible())
        tabs->setBounds (getLocalBounds());
}

void PluginUI::sliderValueChanged (juce::Slider* slider)
{
    report (slider->getComponentID(), slider->getValue());
}

void PluginUI::buttonClicked (juce::Button* button)
{
    report (button->getComponentID(), button->getToggleState() ? 1.0 : 0.0);
}

void PluginUI::comboBoxChanged (juce::ComboBox* comboBox)
{
    report (comboBox->getComponentID(), (double) comboBox->getSelectedId());
}

void PluginUI::handleNoteOn (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (onMidiMessage)
        onMidiMessage (juce::MidiMessage (0x90 + midiChannel - 1, midiNoteNumber, (int) (velocity * 127.0f)));
}

void PluginUI::handleNoteOff (juce::MidiKeyboardState*, int midiChannel, int midiNoteNumber, float velocity)
{
    if (onMidiMessage)
        onMidiMessage (juce::MidiMessage (0x80 + midiChannel - 1, midiNoteNumber, (int) (velocity * 127.0f)));
}
