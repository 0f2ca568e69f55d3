#pragma once

#include "UiDocument.h"
#include "UiEnvironment.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <functional>
#include <memory>

class ImgAnimation;
class ImgRotaryKnob;
class ImgToggleButton;
class ImgVerticalSlider;
class MidiKeyboardWithOverlays;
class NeedleVuMeter;
class OrvCustomComboBox;
class OrvDropShadower;
class OrvHtmlTextEdit;
class OrvImageSlideSelector;
class OrvPadXY;
class OrvSlideMenu;
class OrvTableList;
class OrvVuMeter2;
class SingleFrameImgButton;
class TextFieldWithLabel;

/** The instrument's whole window content, built from a UI description: a tabbed
    component with one tab per panel, and every control, each owned by the list of its
    family. Every user change of a control becomes one call of onValueChanged (product
    code, control ID, value); values the program sets (a control's initial value,
    setControlValue) never do.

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

    void paint (juce::Graphics& g) override;
    void resized() override;

    void sliderValueChanged (juce::Slider* slider) override;
    void buttonClicked (juce::Button* button) override;
    void comboBoxChanged (juce::ComboBox* comboBox) override;
    void handleNoteOn (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber,
                       float velocity) override;
    void handleNoteOff (juce::MidiKeyboardState* source, int midiChannel, int midiNoteNumber,
                        float velocity) override;

    // The built components, one owning list per family. Only the builder adds to them;
    // the editor and tests read them.
    juce::OwnedArray<juce::Component> panels;
    juce::OwnedArray<juce::GroupComponent> groups;
    juce::OwnedArray<ImgRotaryKnob> imgKnobs;
    juce::OwnedArray<ImgToggleButton> imgButtons;
    juce::OwnedArray<SingleFrameImgButton> singleImgButtons;
    juce::OwnedArray<ImgVerticalSlider> imgSliders;
    juce::OwnedArray<juce::Slider> sliders;
    juce::OwnedArray<juce::ComboBox> comboBoxes;
    juce::OwnedArray<OrvCustomComboBox> customComboBoxes;
    juce::OwnedArray<juce::ToggleButton> toggleButtons;
    juce::OwnedArray<juce::TextButton> textButtons;
    juce::OwnedArray<juce::Label> labels;
    juce::OwnedArray<juce::ImageComponent> backgroundImages;
    juce::OwnedArray<OrvPadXY> padXYs;
    juce::OwnedArray<NeedleVuMeter> needleMeters;
    juce::OwnedArray<OrvHtmlTextEdit> htmlViews;
    juce::OwnedArray<OrvTableList> tableLists;
    juce::OwnedArray<OrvImageSlideSelector> slideSelectors;
    juce::OwnedArray<TextFieldWithLabel> textFields;
    juce::OwnedArray<juce::TextEditor> textEditors;
    juce::OwnedArray<MidiKeyboardWithOverlays> keyboards;
    juce::OwnedArray<OrvVuMeter2> vuMeters;
    juce::OwnedArray<ImgAnimation> animations;
    juce::OwnedArray<OrvSlideMenu> slideMenus;
    juce::OwnedArray<OrvDropShadower> dropShadowers;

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
    std::function<void()> momentaryButtonCallback (const juce::String& controlID);
    std::function<void()> singleImgButtonCallback (const juce::String& controlID);
    std::function<void()> customComboBoxCallback (const juce::String& controlID,
                                                  const OrvCustomComboBox& box);
    std::function<void (const juce::MouseEvent&)> clickableLabelCallback (const juce::String& controlID);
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
