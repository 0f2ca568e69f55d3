// The instrument's window built from the description it carries, with pictures drawn by
// the tests in place of the artwork.

#include "EditorTestSupport.h"

#include "ImgToggleButton.h"
#include "ImgVerticalSlider.h"
#include "OrvCustomComboBox.h"
#include "OrvCustomKnob.h"
#include "OrvCustomSlider.h"
#include "OrvDropShadower.h"
#include "OrvHtmlTextEdit.h"
#include "OrvRockerSwitch.h"
#include "SingleFrameImgButton.h"

#include <gtest/gtest.h>

using editortest::BuiltWindow;
using editortest::Deliverable;
using editortest::Report;

namespace
{
const auto left = juce::ModifierKeys::leftButtonModifier;

BuiltWindow instrument (Deliverable deliverable = Deliverable::plugIn)
{
    return BuiltWindow (editortest::shippedDescription(), deliverable);
}

// As the editor shows it: without the tab bar, each panel fills the window.
void hideTabBar (BuiltWindow& window)
{
    window.ui->tabs->setTabBarDepth (0);
}

juce::StringArray tabNames (PluginUI& ui)
{
    return ui.tabs->getTabNames();
}

// A user's click on a component that handles its own mouse: press and release in place.
void click (juce::Component& component, juce::Point<float> at)
{
    component.mouseDown (velmora::test::mouseEvent (component, at, left, at));
    component.mouseUp (velmora::test::mouseEvent (component, at, left, at));
}
} // namespace

TEST (InstrumentWindow, TabsOfEachDeliverable)
{
    auto plugIn = instrument (Deliverable::plugIn);
    EXPECT_EQ (tabNames (*plugIn.ui), juce::StringArray ("MAIN", "SETTINGS", "HELP"));
    EXPECT_EQ (plugIn.ui->findControl ("btn_OpenDeviceSettings", plugIn.ui->findPanel ("SETTINGS"), 0),
               nullptr);
    EXPECT_EQ (plugIn.ui->getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
    EXPECT_EQ (plugIn.ui->tabs->getBounds(), juce::Rectangle<int> (0, 0, 1024, 512));
    EXPECT_GT (plugIn.ui->tabs->getTabBarDepth(), 0) << "the editor hides the tab bar, not the builder";
    EXPECT_EQ (plugIn.ui->productCode, "ORVT");
    EXPECT_EQ (plugIn.ui->productName, "Velmora");

    auto standalone = instrument (Deliverable::standalone);
    EXPECT_EQ (tabNames (*standalone.ui), juce::StringArray ("MAIN", "SETTINGS", "HELP", "DEVICE SETTINGS"));
    auto* deviceButton = standalone.ui->findControlOfType<juce::TextButton> (
        "btn_OpenDeviceSettings", standalone.ui->findPanel ("SETTINGS"), 0);
    ASSERT_NE (deviceButton, nullptr);
    EXPECT_EQ (deviceButton->getButtonText(), "Device Settings");

    // Building reports nothing: the description's values are set, not chosen by a user.
    EXPECT_TRUE (plugIn.reports.empty());
    EXPECT_TRUE (standalone.reports.empty());
}

TEST (InstrumentWindow, LookupsFindControlsOfTheirTypeOnly)
{
    auto window = instrument();
    auto& ui = *window.ui;
    auto* main = ui.findPanel ("MAIN");
    ASSERT_NE (main, nullptr);
    EXPECT_EQ (main->getName(), "panel_main");
    EXPECT_EQ (main->getDescription(), "Panel: MAIN");
    EXPECT_EQ (ui.findPanel ("main"), nullptr);

    auto* selector = ui.findControl ("cmb_SelectProgram", main, 0);
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (ui.findControlOfType<OrvCustomComboBox> ("cmb_SelectProgram", main, 0), selector);
    EXPECT_EQ (ui.findControlOfType<juce::Slider> ("cmb_SelectProgram", main, 0), nullptr);
    EXPECT_EQ (ui.findControl ("nowhere", main, 0), nullptr);
    EXPECT_EQ (ui.findControl ("sld_WoodNoise", main, 0), nullptr) << "it lives on SETTINGS";

    EXPECT_NE (ui.findLabel ("btn_Cowbell"), nullptr);
    EXPECT_NE (ui.findLabel ("lbl_FeedbackWarning"), nullptr);
    EXPECT_EQ (ui.findLabel ("sld_Volume"), nullptr) << "a knob is no label";
    auto* attached = ui.findLabel ("");
    ASSERT_NE (attached, nullptr) << "attached labels have no ID";
    EXPECT_NE (attached->getAttachedComponent(), nullptr);
}

TEST (InstrumentWindow, UnnamedLabelIsNumberedByTheLabelsBeforeIt)
{
    auto window = instrument();
    auto& title = window.control ("SETTINGS", "_unnamed_label_19");
    auto* label = dynamic_cast<juce::Label*> (&title);
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getText(), "GLOBAL AND SOUND SETTINGS");
    bool clicksHere = true, clicksOnChildren = true;
    label->getInterceptsMouseClicks (clicksHere, clicksOnChildren);
    EXPECT_FALSE (clicksHere);

    // Even without any picture the same labels exist before it: no picture-bearing control
    // has a label.
    BuiltWindow bare (editortest::shippedDescription(),
                      editortest::testEnvironment (Deliverable::plugIn, false));
    EXPECT_NE (bare.ui->findLabel ("_unnamed_label_19"), nullptr);
}

TEST (InstrumentWindow, AttachedLabels)
{
    auto window = instrument();
    auto& ui = *window.ui;

    const auto labelOf = [&ui] (const juce::String& id) -> juce::Label*
    {
        for (auto* label : ui.getBuiltControls().ofType<juce::Label>())
            if (auto* owner = label->getAttachedComponent();
                owner != nullptr && owner->getComponentID() == id)
                return label;
        return nullptr;
    };

    struct Case
    {
        const char* id;
        const char* text;
    };
    const Case cases[] = {{"sld_Volume", ""},
                          {"btn_WahSwitch", "SWITCH"},
                          {"cmb_WahType", "TYPE"},
                          {"sld_Overdrive", "DRIVE"},
                          {"sld_PhaserRate", "RATE"},
                          {"cmb_MidiChannel", "MIDI Channel:"},
                          {"btn_UsePitchBend", "Whammy Bar (Pitch Bend):"},
                          {"sld_PickupFeedback", "Pickup Feedback:"}};
    for (const auto& c : cases)
    {
        auto* label = labelOf (c.id);
        ASSERT_NE (label, nullptr) << c.id;
        EXPECT_EQ (label->getText(), c.text) << c.id;
        EXPECT_FALSE (label->isAttachedOnLeft()) << c.id << ": every label of this window sits on top";
        EXPECT_EQ (label->getParentComponent(), label->getAttachedComponent()->getParentComponent());
    }
    EXPECT_EQ (labelOf ("cmb_SelectProgram"), nullptr);
    EXPECT_EQ (labelOf ("cmb_FileMenu"), nullptr);
    EXPECT_EQ (labelOf ("btn_Brilliant"), nullptr);
    EXPECT_EQ (labelOf ("sld_PhaserRate")->getJustificationType(), juce::Justification::centred);
    EXPECT_EQ (labelOf ("sld_Overdrive")->findColour (juce::Label::textColourId).getARGB(), 0xffe3e8c8u);
}

TEST (InstrumentWindow, DropShadowsBehindTheirControls)
{
    auto window = instrument();
    std::map<juce::String, int> kinds;
    for (auto* shadower : window.ui->getBuiltControls().ofType<OrvDropShadower>())
    {
        const auto& shadow = shadower->getShadow();
        ++kinds[juce::String::toHexString ((int) shadow.colour.getARGB()) + " " +
                juce::String (shadow.radius) + " " + shadow.offset.toString()];
    }
    const std::map<juce::String, int> expected{
        {"80000000 10 1, 1", 5}, {"80000000 15 2, 2", 10}, {"80000000 10 2, 2", 2}, {"ffff8080 20 0, 0", 1}};
    EXPECT_EQ (kinds, expected);

    // The knobs' shadows take the disc's shape, the switches' the body's.
    auto& main = window.panel ("MAIN");
    for (auto* shadower : window.ui->getBuiltControls().ofType<OrvDropShadower>())
    {
        EXPECT_TRUE (shadower->getParentComponent() == &main ||
                     shadower->getParentComponent() == window.ui->findPanel ("SETTINGS"));
        bool clicksHere = true, clicksOnChildren = true;
        shadower->getInterceptsMouseClicks (clicksHere, clicksOnChildren);
        EXPECT_FALSE (clicksHere);
    }
}

TEST (InstrumentWindow, DragSensitivitiesAndDoubleClickValues)
{
    auto window = instrument();

    struct Case
    {
        const char* panel;
        const char* id;
        int dragPixels;
        double doubleClickValue;
    };
    const Case cases[] = {
        {"SETTINGS", "sld_StringQuality", 300, 0.5},
        {"SETTINGS", "sld_NeckPickupPosition", 300, 0.5},
        {"SETTINGS", "sld_PickupFeedback", 128, 0.0},
        {"MAIN", "sld_Volume", 128, 0.0}, // the parameter's own default is 1: the description wins
        {"MAIN", "sld_Overdrive", 230, 0.5},
        {"MAIN", "sld_DelayTime", 150, 0.6},
        {"MAIN", "sld_PhaserRate", 128, 0.0},
        {"MAIN", "sld_PhaserDepth", 128, 0.0},
        {"MAIN", "sld_Damper", 128, 0.0}, // a tall fader covers its range in 128 pixels
    };
    for (const auto& c : cases)
    {
        auto* slider = dynamic_cast<juce::Slider*> (&window.control (c.panel, c.id));
        ASSERT_NE (slider, nullptr) << c.id;
        EXPECT_EQ (slider->getMouseDragSensitivity(), c.dragPixels) << c.id;
        EXPECT_TRUE (slider->isDoubleClickReturnEnabled()) << c.id;
        EXPECT_DOUBLE_EQ (slider->getDoubleClickReturnValue(), c.doubleClickValue) << c.id;
    }

    // A double click on the volume knob is a user's change: it silences and reports.
    auto& volume = dynamic_cast<juce::Slider&> (window.control ("MAIN", "sld_Volume"));
    window.ui->setControlValue ("sld_Volume", 0.8);
    volume.mouseDoubleClick (velmora::test::mouseEvent (volume, {25, 25}, left, {25, 25}, false, 2));
    EXPECT_DOUBLE_EQ (volume.getValue(), 0.0);
    EXPECT_EQ (window.reports, (std::vector<Report>{{"ORVT", "sld_Volume", 0.0}}));
}

TEST (InstrumentWindow, DraggingAKnobFollowsItsSensitivity)
{
    auto window = instrument();
    auto& knob = dynamic_cast<juce::Slider&> (window.control ("SETTINGS", "sld_PickupFeedback"));
    const juce::Point<float> start (60, 60);
    knob.mouseDown (velmora::test::mouseEvent (knob, start, left, start));
    knob.mouseDrag (velmora::test::mouseEvent (knob, start.translated (0, -32), left, start, true));
    knob.mouseUp (velmora::test::mouseEvent (knob, start.translated (0, -32), left, start, true));

    // 32 of 128 pixels: a quarter of the range.
    EXPECT_NEAR (knob.getValue(), 0.25, 0.01);
    ASSERT_FALSE (window.reports.empty());
    EXPECT_EQ (window.reports.back().id, "sld_PickupFeedback");
    EXPECT_DOUBLE_EQ (window.reports.back().value, knob.getValue());
}

TEST (InstrumentWindow, MenuPictureAboveTheInvisibleMenuBox)
{
    auto window = instrument();
    auto& main = window.panel ("MAIN");
    auto& picture = window.control ("MAIN", "btn_OpenMenu");
    auto& menuBox = window.control ("MAIN", "cmb_FileMenu");

    // The box lies 2 pixels lower over the picture: only the picture's top two rows are
    // the picture's own.
    for (int x : {356, 370, 387})
    {
        EXPECT_EQ (main.getComponentAt (x, 20), &picture) << x;
        EXPECT_EQ (main.getComponentAt (x, 21), &picture) << x;
        EXPECT_EQ (main.getComponentAt (x, 22), &menuBox) << x;
        EXPECT_EQ (main.getComponentAt (x, 51), &menuBox) << x;
    }

    click (picture, {16, 1});
    EXPECT_EQ (window.reports, (std::vector<Report>{{"ORVT", "btn_OpenMenu", 0.0}}));

    // The box draws nothing over the picture.
    const auto image = velmora::test::paintToImage (menuBox);
    EXPECT_TRUE (editortest::countInk (image) == 0);
}

TEST (InstrumentWindow, CowbellIsAnInvisibleClickableCorner)
{
    auto window = instrument();
    hideTabBar (window);
    auto& main = window.panel ("MAIN");
    auto& cowbell = window.control ("MAIN", "btn_Cowbell");
    EXPECT_NE (dynamic_cast<PluginUI::ClickableLabel*> (&cowbell), nullptr);
    EXPECT_EQ (cowbell.getBounds(), juce::Rectangle<int> (0, 480, 32, 32));
    EXPECT_EQ (main.getComponentAt (5, 500), &cowbell);
    EXPECT_EQ (cowbell.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    EXPECT_EQ (editortest::countInk (velmora::test::paintToImage (cowbell)), 0);

    // A release reports, dragged or not.
    cowbell.mouseUp (velmora::test::mouseEvent (cowbell, {4, 4}, left, {20, 20}, true));
    EXPECT_EQ (window.reports, (std::vector<Report>{{"ORVT", "btn_Cowbell", 0.0}}));
}

TEST (InstrumentWindow, SwitchesStartOffAndMoveWithoutReport)
{
    auto window = instrument();
    auto& ui = *window.ui;
    auto& brilliant = dynamic_cast<ImgToggleButton&> (window.control ("MAIN", "btn_Brilliant"));
    EXPECT_FALSE (brilliant.getToggleState());
    EXPECT_EQ (brilliant.getNumFrames(), 2);

    struct Case
    {
        double value;
        bool on;
    };
    for (const auto& c : {Case{1.0, true}, Case{0.0, false}, Case{0.5, true}, Case{-1.0, false}})
    {
        ui.setControlValue ("btn_Brilliant", c.value);
        EXPECT_EQ (brilliant.getToggleState(), c.on) << c.value;

        // The picture follows: the lit frame is the strip's lower half.
        const auto centre = velmora::test::paintToImage (brilliant).getPixelAt (36, 82);
        EXPECT_TRUE (velmora::test::sameColour (centre, juce::Colour (c.on ? 0xffe0c040 : 0xff3a3a3a)))
            << c.value;
    }

    ui.setControlValue ("cmb_WahType", 2.9);
    EXPECT_EQ (dynamic_cast<OrvCustomComboBox&> (window.control ("MAIN", "cmb_WahType")).getSelectedId(), 2);
    ui.setControlValue ("sld_DelaySpread", 0.25);
    EXPECT_DOUBLE_EQ (dynamic_cast<juce::Slider&> (window.control ("MAIN", "sld_DelaySpread")).getValue(),
                      0.25);
    ui.setControlValue ("sld_DelaySpread", 7.0);
    EXPECT_DOUBLE_EQ (dynamic_cast<juce::Slider&> (window.control ("MAIN", "sld_DelaySpread")).getValue(),
                      1.0);
    ui.setControlValue ("btn_ReceiveMidiPC", 0.0);
    EXPECT_FALSE (
        dynamic_cast<juce::Button&> (window.control ("SETTINGS", "btn_ReceiveMidiPC")).getToggleState());
    ui.setControlValue ("no_such_control", 1.0);
    EXPECT_TRUE (window.reports.empty());

    // A user's press lights the switch and reports it.
    click (brilliant, {36, 80});
    EXPECT_TRUE (brilliant.getToggleState());
    EXPECT_EQ (window.reports, (std::vector<Report>{{"ORVT", "btn_Brilliant", 1.0}}));
}

TEST (InstrumentWindow, ComboBoxTexts)
{
    auto window = instrument();
    auto& tuning = dynamic_cast<OrvCustomComboBox&> (window.control ("SETTINGS", "cmb_GlobalTuning"));
    EXPECT_EQ (tuning.getSelectedId(), 11);
    EXPECT_EQ (tuning.getDisplayedText(), "A = 440 Hz (default)");
    window.ui->setControlValue ("cmb_GlobalTuning", 12);
    EXPECT_EQ (tuning.getDisplayedText(), "A = 441 Hz");

    auto& midi = dynamic_cast<OrvCustomComboBox&> (window.control ("SETTINGS", "cmb_MidiChannel"));
    EXPECT_EQ (midi.getDisplayedText(), "OMNI");
    EXPECT_EQ (window.reports.size(), 0u);
}

TEST (InstrumentWindow, HelpPageStartsEmptyAndTransparent)
{
    auto window = instrument();
    auto& help = dynamic_cast<OrvHtmlTextEdit&> (window.control ("HELP", "text_Help"));
    EXPECT_TRUE (help.getTextEditor().getText().isEmpty());
    EXPECT_TRUE (help.isMobileStyle());
    EXPECT_FALSE (help.getTextEditor().areScrollbarsShown());
    auto* version = window.ui->findLabel ("lbl_VersionInfo");
    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version->getText(), "Orv Velmora - User's manual");
}

TEST (InstrumentWindow, ShowPanelSelectsAndTellsTheTabName)
{
    auto window = instrument (Deliverable::standalone);
    std::vector<std::pair<int, juce::String>> changes;
    window.ui->onTabChanged = [&] (int index, const juce::String& name)
    { changes.emplace_back (index, name); };

    window.ui->showPanel ("SETTINGS");
    EXPECT_EQ (window.ui->tabs->getCurrentTabIndex(), 1);
    window.ui->showPanel ("nothing");
    EXPECT_EQ (window.ui->tabs->getCurrentTabIndex(), 1);
    window.ui->showPanel ("DEVICE SETTINGS");
    EXPECT_EQ (changes, (std::vector<std::pair<int, juce::String>>{{1, "SETTINGS"}, {3, "DEVICE SETTINGS"}}));
}

TEST (InstrumentWindow, DestructionLeavesNothingOnItsLookAndFeel)
{
    // Every component of the window draws with its look-and-feel, its own or through its
    // parents; once the window is gone none of them may be left to reach it.
    std::vector<juce::Component::SafePointer<juce::Component>> built;
    int usingTheWindowsLookAndFeel = 0;
    {
        auto window = instrument (Deliverable::standalone);
        auto& ui = *window.ui;
        std::function<void (juce::Component&)> collect = [&] (juce::Component& component)
        {
            built.emplace_back (&component);
            if (&component.getLookAndFeel() == &ui.lookAndFeel)
                ++usingTheWindowsLookAndFeel;
            for (auto* child : component.getChildren())
                collect (*child);
        };
        collect (ui);
        collect (ui.tooltipWindow);
        EXPECT_GT (usingTheWindowsLookAndFeel, 50);
    }
    for (const auto& component : built)
        EXPECT_EQ (component.getComponent(), nullptr);
}

TEST (InstrumentWindow, EveryPanelPainted)
{
    for (const auto deliverable : {Deliverable::plugIn, Deliverable::standalone})
    {
        auto window = instrument (deliverable);
        hideTabBar (window);
        for (const auto& name : tabNames (*window.ui))
        {
            window.ui->showPanel (name);
            const auto image = editortest::paintPanel (*window.ui, name, 1.0f);
            EXPECT_GT (editortest::countInk (image), image.getWidth() * image.getHeight() / 2) << name;
            const auto suffix = deliverable == Deliverable::standalone ? "standalone" : "plugin";
            editortest::keepArtefact (image,
                                      "test-pictures-" + name.replaceCharacter (' ', '_') + "-" + suffix);
            editortest::keepArtefact (editortest::paintPanel (*window.ui, name, 2.0f),
                                      "test-pictures-" + name.replaceCharacter (' ', '_') + "-" + suffix +
                                          "@2x");
        }
    }

    // As the instrument ships: with whatever artwork is embedded.
    BuiltWindow shipped (editortest::shippedDescription(), UiEnvironment::ofThisProgram());
    hideTabBar (shipped);
    for (const auto& name : tabNames (*shipped.ui))
    {
        shipped.ui->showPanel (name);
        editortest::keepArtefact (editortest::paintPanel (*shipped.ui, name, 1.0f),
                                  "embedded-" + name.replaceCharacter (' ', '_'));
    }
}
