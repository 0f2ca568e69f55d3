#pragma once

#include "BuiltControls.h"
#include "UiDocument.h"
#include "UiEnvironment.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

class OrvCustomComboBox;
class OrvImageSlideSelector;

/** The instrument's whole window content, built from a UI description: a tabbed
    component with one tab per panel, and every control, all held in one registry of
    what was built (BuiltControls). Every user change of a control becomes one call of
    onValueChanged (product code, control ID, value); values the program sets (a
    control's initial value, setControlValue) never do.

    Message thread only: construction, building, listener calls, reports and lookups.
*/
class PluginUI : public juce::Component,
                 public juce::Slider::Listener,
                 public juce::Button::Listener,
                 public juce::ComboBox::Listener,
                 public juce::MidiKeyboardState::Listener
{
public:
    class OrvTabbedComponent : public juce::TabbedComponent
    {
    public:
        OrvTabbedComponent();
        ~OrvTabbedComponent() override;

        std::function<void (int index, const juce::String& name)> onCurrentTabChanged;

        void currentTabChanged (int newCurrentTabIndex, const juce::String& newCurrentTabName) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvTabbedComponent)
    };

    /** A label that reports every mouse release, dragged or not. */
    class ClickableLabel : public juce::Label
    {
    public:
        ClickableLabel (const juce::String& componentName, const juce::String& labelText);
        ~ClickableLabel() override;

        std::function<void (const juce::MouseEvent&)> onMouseUp;

        void mouseUp (const juce::MouseEvent& e) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ClickableLabel)
    };

    /** Built for the running program: its deliverable, its embedded resources and its
        device settings panel. */
    PluginUI();
    explicit PluginUI (UiEnvironment environmentToUse);
    ~PluginUI() override;

    /** Builds the panels and controls the description holds. A text that is over the size
        limit, is not XML the safe reader accepts, or has no `Product` root changes nothing,
        not even the size. The window is built once: later calls do nothing. */
    void loadFromXml (const juce::String& xmlText);

    /** Builds from an already read document (the data the description holds). */
    void loadFromDocument (const UiDocument::Document& document);

    /** Reads the description from the resource "Velmora.xml" through the environment's
        lookup and builds it; false when there is none or it is not a description. */
    bool loadEmbeddedDescription();

    std::function<void (int index, const juce::String& name)> onTabChanged;
    std::function<void (const juce::String& productCode, const juce::String& controlID, double value)>
        onValueChanged;
    std::function<void (const juce::MidiMessage&)> onMidiMessage;

    juce::String productCode;
    juce::String productName;

    std::unique_ptr<OrvTabbedComponent> tabs;
    juce::LookAndFeel_V4 lookAndFeel;
    juce::MidiKeyboardState keyboardState;

    /** Selects every tab named exactly so, in order (the last one stays selected). */
    void showPanel (const juce::String& panelName);

    /** The content of the first tab named exactly so, or null. */
    juce::Component* findPanel (const juce::String& panelName);

    /** The first direct child of `start` (this component when null) whose component ID is
        exactly `componentID`; if there is none, the search goes one level down through the
        child at `startIndex`, then its child at `startIndex` + 1, and so on. */
    juce::Component* findControl (const juce::String& componentID, juce::Component* start, int startIndex);

    /** findControl, answering only a control of type T: one of another type counts as
        missing. */
    template<typename ControlType>
    ControlType* findControlOfType (const juce::String& componentID, juce::Component* start, int startIndex)
    {
        return dynamic_cast<ControlType*> (findControl (componentID, start, startIndex));
    }

    /** The first label (attached ones included) whose component ID is `componentID`. */
    juce::Label* findLabel (const juce::String& componentID);

    /** Moves every control with that ID to the value without any report. */
    void setControlValue (const juce::String& controlID, double value);

    /** Everything built from the description, for lookups by ID or type. */
    const BuiltControls& getBuiltControls() const noexcept { return builtControls; }

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber,
                       float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber,
                        float velocity) override;

    // One per tab, in tab order: the tabbed component shows them but never deletes one.
    juce::OwnedArray<juce::Component> panels;

private:
    // After the look-and-feel and the panels, so that the controls go before the panels
    // that hold them and before the look-and-feel they draw with.
    BuiltControls builtControls;

public:
    /** The device settings panel of the standalone program's "DEVICE SETTINGS" page; null
        elsewhere. Declared before the viewport that shows it, so that it outlives it. */
    std::unique_ptr<juce::Component> settingsComponent;
    juce::Viewport settingsViewport;

    juce::TooltipWindow tooltipWindow;

    const UiEnvironment& getEnvironment() const noexcept { return environment; }

    /** Reports (productCode, controlID, value) when onValueChanged is set. */
    void report (const juce::String& controlID, double value);

    // The function objects the builder installs on controls. Each keeps a copy of the
    // identifiers it reports and reports through onValueChanged, so a control never needs
    // to know the window it sits in.
    std::function<void (int index, const juce::String& name)> tabChangedForwarder();

    /** A click that carries no value (a momentary button, a picture, a clickable label):
        reports (ID, 0). */
    std::function<void()> clickCallback (const juce::String& controlID);
    std::function<void()> customComboBoxCallback (const juce::String& controlID,
                                                  const OrvCustomComboBox& box);
    std::function<void (float x, float y)> padXYCallback (const juce::String& xID, const juce::String& yID);
    std::function<void (int slideIndex)> slideSelectorCallback (const juce::String& controlID,
                                                                const OrvImageSlideSelector& selector);

private:
    friend class UiBuilder;

    UiEnvironment environment;
    bool built = false;
    bool settingsPanelBuilt = false;
    bool listensToKeyboardState = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginUI)
};
