// What each control type reports for a user's gesture, and that values set by the program
// (the description's Default, setControlValue) never report.

#include "EditorTestSupport.h"

#include "ImgAnimation.h"
#include "ImgRotaryKnob.h"
#include "ImgToggleButton.h"
#include "MidiKeyboardWithOverlays.h"
#include "NeedleVuMeter.h"
#include "OrvCustomComboBox.h"
#include "OrvImageSlideSelector.h"
#include "OrvPadXY.h"
#include "OrvVuMeter2.h"
#include "TextFieldWithLabel.h"
#include "UiBuilder.h"

#include <gtest/gtest.h>

using editortest::BuiltWindow;
using editortest::Deliverable;
using editortest::Report;

namespace
{
// The modifier every simulated press, release and drag in these tests is made with.
const auto left = juce::ModifierKeys::leftButtonModifier;

// Stores the strips and pictures named by the type elements, under the names they are looked up
// as: "strip4.png" becomes "strip4_png". Every window calls this, but the shelf keeps the first
// entry under a name, so only the first call stores anything.
void drawTypePictures()
{
    using editortest::PictureShelf;
    PictureShelf::put ("strip2_png", velmora::test::colourStrip (velmora::test::framePalette (2), 40, 40));
    PictureShelf::put ("strip4_png", velmora::test::colourStrip (velmora::test::framePalette (4), 40, 40));
    PictureShelf::put ("slides5_png",
                       velmora::test::colourStrip (velmora::test::framePalette (5), 100, 40, true));
    PictureShelf::put ("handle_png", velmora::test::filledImage (10, 10, juce::Colours::white));
    PictureShelf::put ("thumb_png", velmora::test::filledImage (20, 10, juce::Colours::grey));
}

BuiltWindow windowWith (const juce::String& parameters, Deliverable deliverable = Deliverable::plugIn)
{
    drawTypePictures();
    // Every call makes a fresh `PluginUI`, so no report or value carries over from one case to the
    // next.
    return BuiltWindow (editortest::onePanel (parameters), deliverable);
}

juce::String parameter (const juce::String& type, const juce::String& typeElement,
                        const juce::String& defaultValue, const juce::String& id = "x")
{
    // One control in a 100 by 40 box at (10, 40), ranging from 0 to 1 with Step 0. For example,
    // ("Slider", "<Slider/>", "0") gives ID "x" and Default "0" around `<Slider/>`. The default ID
    // "x" is the one `builtControl` finds and the expected reports name.
    return "<Parameter ID=\"" + id + "\" Type=\"" + type +
           "\" Label=\"L\" PosX=\"10\" PosY=\"40\" Width=\"100\" " +
           "Height=\"40\" Min=\"0\" Max=\"1\" Step=\"0\" Default=\"" + defaultValue + "\">" + typeElement +
           "</Parameter>";
}

void click (juce::Component& component)
{
    // The press and the release both carry the same down position (5, 5), so together they make a
    // click with no drag. The handlers are called on the control directly.
    const juce::Point<float> at (5, 5);
    component.mouseDown (velmora::test::mouseEvent (component, at, left, at));
    component.mouseUp (velmora::test::mouseEvent (component, at, left, at));
}

// The click the framework makes of a user's press and release on one of its buttons.
void frameworkClick (juce::Component& component)
{
    // `triggerClick` only posts the click. The click and its report happen when the pending
    // messages are delivered, so this dispatch must come before the reports are compared.
    dynamic_cast<juce::Button&> (component).triggerClick();
    velmora::test::dispatchPendingMessages();
}

std::vector<Report> valueChange (juce::Component& component)
{
    // Where a drag ends: the slider's value changed with notification.
    dynamic_cast<juce::Slider&> (component).setValue (0.25, juce::sendNotificationSync);
    // The report carries the product code from `onePanel`, the control's ID and the value it was
    // set to.
    return {{"TEST", "x", 0.25}};
}

using Gesture = std::function<std::vector<Report> (BuiltWindow&, juce::Component&)>;

// One variant of one control type. Some types appear in more than one row, each with a different
// type element.
struct TypeCase
{
    // The `Type` attribute, and also the name matched against the builders' table.
    const char* type;
    // The XML inside the Parameter element. It may be empty.
    const char* typeElement;
    // Null means the type takes no gesture here, so nothing at all may be reported for it.
    Gesture gesture; // what a user does, and what must be reported
};

const std::vector<TypeCase>& typeCases()
{
    // Built once. A control starts at its Default of 0 in every test that uses these rows.
    static const std::vector<TypeCase> cases{
        {"Group", "", nullptr},
        {"ImgKnob", R"(<ImgKnob KnobImage="strip4.png" Frames="4"/>)",
         [] (BuiltWindow&, juce::Component& c) { return valueChange (c); }},
        {"ImgButton", R"(<ImgButton ButtonImage="strip2.png" ButtonType="Latch" Frames="2"/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             click (c);
             // A latched button clicked from off reports on.
             return std::vector<Report>{{"TEST", "x", 1.0}};
         }},
        {"ImgButton", R"(<ImgButton ButtonImage="strip2.png" Frames="2"/>)", // momentary
         [] (BuiltWindow&, juce::Component& c)
         {
             click (c);
             // With no ButtonType, a press and release together give a single report, of 0.
             return std::vector<Report>{{"TEST", "x", 0.0}};
         }},
        {"SingleImgButton", R"(<SingleImgButton ButtonImage="handle.png" Opacity="0.5"/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             click (c);
             // The same single report, of 0, as the momentary strip button.
             return std::vector<Report>{{"TEST", "x", 0.0}};
         }},
        {"ImgSlider", R"(<ImgSlider SliderImage="thumb.png"/>)",
         [] (BuiltWindow&, juce::Component& c) { return valueChange (c); }},
        {"Slider", R"(<Slider/>)", [] (BuiltWindow&, juce::Component& c) { return valueChange (c); }},
        {"CustomSlider", R"(<CustomSlider Color="0xFFE3E8C8"/>)",
         [] (BuiltWindow&, juce::Component& c) { return valueChange (c); }},
        {"CustomKnob", R"(<CustomKnob/>)", [] (BuiltWindow&, juce::Component& c) { return valueChange (c); }},
        {"ComboBox", R"(<ComboBox><Item ID="1" Text="one"/><Item ID="2" Text="two"/></ComboBox>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             // What picking the second entry of the box's menu does.
             dynamic_cast<juce::ComboBox&> (c).setSelectedId (2, juce::sendNotificationSync);
             // The report carries the item's ID, 2, not its place in the list.
             return std::vector<Report>{{"TEST", "x", 2.0}};
         }},
        {"CustomComboBox",
         R"(<CustomComboBox><Item ID="1" Text="one"/><Item ID="7" Text="seven"/></CustomComboBox>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             auto& box = dynamic_cast<OrvCustomComboBox&> (c);
             // `getItem` returns a const pointer, hence the cast. Row 1 is the second item, whose
             // ID 7 is what gets reported.
             auto* row = const_cast<OrvCustomComboBox::ClickableLabel*> (box.getItem (1));
             // A release on the row alone is expected to pick it.
             row->mouseUp (velmora::test::mouseEvent (*row, {5, 5}, left, {5, 5}));
             return std::vector<Report>{{"TEST", "x", 7.0}};
         }},
        {"ToggleButton", "",
         [] (BuiltWindow&, juce::Component& c)
         {
             frameworkClick (c);
             // Starting from Default 0, one click turns it on and reports 1.
             return std::vector<Report>{{"TEST", "x", 1.0}};
         }},
        {"RadioButton", R"(<RadioButton GroupID="3"/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             frameworkClick (c);
             // The only button in group 3 is turned on by the click.
             return std::vector<Report>{{"TEST", "x", 1.0}};
         }},
        {"TextButton", R"(<TextButton/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             frameworkClick (c);
             // After its click a text button reports 0.
             return std::vector<Report>{{"TEST", "x", 0.0}};
         }},
        {"Label", R"(<Label Mouse="True">Hi</Label>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             // With Mouse="True", a release alone is expected to give a report, with the value 0.
             c.mouseUp (velmora::test::mouseEvent (c, {5, 5}, left, {5, 5}));
             return std::vector<Report>{{"TEST", "x", 0.0}};
         }},
        {"Label", R"(<Label>Hi</Label>)", nullptr},
        {"PadXY", R"(<PadXY KnobImage="handle.png" ParameterID_X="padX" ParameterID_Y="padY"/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             auto& pad = dynamic_cast<OrvPadXY&> (c);
             // The pad reports under its own two IDs rather than "x", as a pair per event, X
             // before Y. The expected values are read back from the pad after each event, so the
             // test checks the IDs, pairing and order, not how positions map to values.
             std::vector<Report> expected;
             const auto expectPair = [&]
             {
                 expected.push_back ({"TEST", "padX", pad.getValueX()});
                 expected.push_back ({"TEST", "padY", pad.getValueY()});
             };
             pad.mouseDown (velmora::test::mouseEvent (pad, {30, 10}, left, {30, 10}));
             expectPair();
             pad.mouseDrag (velmora::test::mouseEvent (pad, {70, 30}, left, {30, 10}, true));
             expectPair();
             return expected;
         }},
        {"NeedleVuMeter", R"(<NeedleVuMeter NeedleImage="strip4.png" Frames="4"/>)", nullptr},
        {"Keyboard", R"(<Keyboard StartNote="48" EndNote="72" Channel="1"/>)",
         [] (BuiltWindow& window, juce::Component&)
         {
             // Notes go through the shared keyboard state and come out as MIDI (see the keyboards
             // test), so no value report is expected.
             window.ui->keyboardState.noteOn (1, 60, 0.5f);
             window.ui->keyboardState.noteOff (1, 60, 0.0f);
             return std::vector<Report>{};
         }},
        {"HtmlView", R"(<HtmlView/>)", nullptr},
        {"TableList", R"(<TableList><Column Title="Name" Width="80"/></TableList>)", nullptr},
        {"ImgSlideSelector", R"(<ImgSlideSelector SlideImage="slides5.png" Frames="5"/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             auto& selector = dynamic_cast<OrvImageSlideSelector&> (c);
             // Positions are in the coordinates of the slide strip inside the view, not of the
             // selector.
             auto& content = *selector.getViewedComponent();
             selector.mouseDown (velmora::test::mouseEvent (content, {150, 10}, left, {150, 10}));
             selector.mouseDrag (velmora::test::mouseEvent (content, {50, 10}, left, {150, 10}, true));
             selector.setViewPosition (100, 0);
             // Five slides 100 pixels apart: a view at x 100 shows slide 1 of 0 to 4, reported as
             // 1 / 4 = 0.25. The drag before it adds no report of its own.
             return std::vector<Report>{{"TEST", "x", 0.25}};
         }},
        {"TextField", R"(<TextField LabelWidth="30"/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             dynamic_cast<TextFieldWithLabel&> (c).getEditor().insertTextAtCaret ("typed");
             // Typing into either text control reports nothing.
             return std::vector<Report>{};
         }},
        {"TextEditor", R"(<TextEditor/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             dynamic_cast<juce::TextEditor&> (c).insertTextAtCaret ("typed");
             return std::vector<Report>{};
         }},
        {"vuMeter", R"(<vuMeter Green="5" Yellow="2" Red="1" dbMin="-60" dbMax="0"/>)", nullptr},
        {"ImgAnimation", R"(<ImgAnimation AnimationImage="strip4.png" Frames="4"/>)", nullptr},
        {"SlideMenu", R"(<SlideMenu><Item ID="1" Text="One"/></SlideMenu>)", nullptr},
        {"RockerSwitch", R"(<RockerSwitch/>)",
         [] (BuiltWindow&, juce::Component& c)
         {
             c.mouseUp (velmora::test::mouseEvent (c, {60, 10}, left, {60, 10}));
             // A release alone at (60, 10) is expected to switch it to 1.
             return std::vector<Report>{{"TEST", "x", 1.0}};
         }},
    };
    return cases;
}

juce::Component* builtControl (BuiltWindow& window)
{
    // Throws if the panel "P" was not built.
    auto& panel = window.panel ("P");
    // The group has no ID; every other control of these cases is "x".
    for (auto* child : panel.getChildren())
        if (child->getComponentID() == "x" || dynamic_cast<juce::GroupComponent*> (child) != nullptr)
            return child;
    // Null when no control was built; callers assert on it.
    return nullptr;
}
} // namespace

// The cases here are those of the builders' own table, so a type added there is driven
// here too; and no name is in the table twice, where its second row would never build.
TEST (ControlTypes, EveryTypeOfTheBuildersTableHasACase)
{
    // `insert(...).second` is false for a name already in the set, which is how a duplicate is
    // caught.
    std::set<juce::String> table;
    for (const auto& type : UiBuilder::controlTypes())
        EXPECT_TRUE (table.insert (type.name).second) << type.name << " is in the table twice";

    // A set, so rows that repeat a type count once. The equality fails both for a type with no row
    // and for a row whose type is not in the table.
    std::set<juce::String> covered;
    for (const auto& c : typeCases())
        covered.insert (c.type);
    EXPECT_EQ (covered, table);
}

TEST (ControlTypes, WhatAUserGestureReports)
{
    for (const auto& c : typeCases())
    {
        SCOPED_TRACE (juce::String (c.type) + " " + c.typeElement);
        // Default 0, so every gesture starts from off or from the bottom of the range.
        auto window = windowWith (parameter (c.type, c.typeElement, "0"));
        auto* control = builtControl (window);
        ASSERT_NE (control, nullptr) << "not built";
        // Building alone must not call `onValueChanged`.
        EXPECT_TRUE (window.reports.empty()) << "building reported";

        const auto expected = c.gesture ? c.gesture (window, *control) : std::vector<Report>{};
        // Compared in order and by exact value, so an extra, missing or reordered report fails.
        EXPECT_EQ (window.reports, expected);

        // Without a listener the same gesture reports nothing and breaks nothing.
        auto quiet = windowWith (parameter (c.type, c.typeElement, "0"));
        // With the callback cleared, the gesture runs only to show that nothing breaks. What it
        // returns is ignored.
        quiet.ui->onValueChanged = nullptr;
        if (c.gesture)
            c.gesture (quiet, *builtControl (quiet));
    }
}

TEST (ControlTypes, ValuesSetByTheProgramNeverReport)
{
    for (const auto& c : typeCases())
    {
        SCOPED_TRACE (juce::String (c.type) + " " + c.typeElement);
        // Default 1, so the values set include the current value again, a change to 0, and the
        // out-of-range -3 and 1e9.
        auto window = windowWith (parameter (c.type, c.typeElement, "1"));
        ASSERT_NE (builtControl (window), nullptr);
        for (const auto value : {0.5, 0.0, 1.0, -3.0, 1e9})
            window.ui->setControlValue ("x", value);
        // Not one of the values set may produce a report, whatever the type.
        EXPECT_TRUE (window.reports.empty());
    }
}

TEST (ControlTypes, DefaultIsTheInitialValue)
{
    struct Case
    {
        const char* type;
        const char* typeElement;
        const char* defaultValue;
        std::function<double (juce::Component&)> value;
        double expected;
    };
    // Each reader turns the control's state into a number to compare against `expected`.
    const auto toggle = [] (juce::Component& c)
    { return dynamic_cast<juce::Button&> (c).getToggleState() ? 1.0 : 0.0; };
    const auto comboId = [] (juce::Component& c)
    { return (double) dynamic_cast<juce::ComboBox&> (c).getSelectedId(); };
    const auto sliderValue = [] (juce::Component& c) { return dynamic_cast<juce::Slider&> (c).getValue(); };
    const char* items = R"(<ComboBox><Item ID="1" Text="one"/><Item ID="2" Text="two"/></ComboBox>)";
    // What these rows expect: a ComboBox Default of "1.7" selects ID 1, a ToggleButton is on for
    // 1.7 and off for 0 and -1, a latched ImgButton stays off even with Default 1, and a
    // CustomSlider given text that is not a number starts at 0.
    const Case cases[] = {
        {"ComboBox", items, "1.7", comboId, 1.0},
        {"ComboBox", items, "2", comboId, 2.0},
        {"ToggleButton", "", "1.7", toggle, 1.0},
        {"ToggleButton", "", "0", toggle, 0.0},
        {"ToggleButton", "", "-1", toggle, 0.0},
        {"RockerSwitch", "<RockerSwitch/>", "1", toggle, 1.0},
        {"ImgButton", R"(<ImgButton ButtonImage="strip2.png" ButtonType="Latch" Frames="2"/>)", "1", toggle,
         0.0},
        {"CustomSlider", "<CustomSlider/>", "0.3", sliderValue, 0.3},
        {"CustomSlider", "<CustomSlider/>", "not a number", sliderValue, 0.0},
    };
    for (const auto& c : cases)
    {
        auto window = windowWith (parameter (c.type, c.typeElement, c.defaultValue));
        EXPECT_DOUBLE_EQ (c.value (*builtControl (window)), c.expected)
            << c.type << " Default " << c.defaultValue;
    }
}

TEST (ControlTypes, KeyboardsShareOneKeyStateAndPlayOnce)
{
    // Two keyboards on channel 3 over the same note range.
    auto window = windowWith (
        parameter ("Keyboard", R"(<Keyboard StartNote="36" EndNote="96" Channel="3"/>)", "0", "k1") +
        parameter ("Keyboard", R"(<Keyboard StartNote="36" EndNote="96" Channel="3"/>)", "0", "k2"));
    std::vector<juce::MidiMessage> played;
    window.ui->onMidiMessage = [&] (const juce::MidiMessage& m) { played.push_back (m); };
    ASSERT_EQ (window.ui->getBuiltControls().ofType<MidiKeyboardWithOverlays>().size(), 2u);

    // A note played once on the one shared state. With two keyboards listening it must still come
    // out once, not twice.
    window.ui->keyboardState.noteOn (3, 64, 0.5f);
    EXPECT_TRUE (window.ui->keyboardState.isNoteOn (3, 64));
    window.ui->keyboardState.noteOff (3, 64, 0.0f);

    // One note-on and one note-off.
    ASSERT_EQ (played.size(), 2u);
    // 0x92 is the MIDI status byte for a note-on on channel 3 (0x90 plus the channel less one).
    EXPECT_EQ (played[0].getRawData()[0], 0x92);
    EXPECT_EQ (played[0].getNoteNumber(), 64);
    EXPECT_EQ (played[0].getVelocity(), 63); // 0.5 x 127, truncated
    // 0x82 is a note-off on channel 3.
    EXPECT_EQ (played[1].getRawData()[0], 0x82);
}

TEST (ControlTypes, SlideSelectorReportsItsPlaceAmongTheSlides)
{
    auto window = windowWith (
        parameter ("ImgSlideSelector", R"(<ImgSlideSelector SlideImage="slides5.png" Frames="5"/>)", "0"));
    auto& selector = dynamic_cast<OrvImageSlideSelector&> (*builtControl (window));
    auto& content = *selector.getViewedComponent();

    // Each step drags and then settles the view on slide n, which reports n / 4, giving 0.25, 0.5,
    // 0.75, 1.0 and then 0.0 on the way back to slide 0.
    for (int slide : {1, 2, 3, 4, 0})
    {
        selector.mouseDrag (velmora::test::mouseEvent (content, {50, 10}, left, {150, 10}, true));
        selector.setViewPosition (100 * slide, 0);
    }
    std::vector<double> values;
    for (const auto& report : window.reports)
        values.push_back (report.value);
    EXPECT_EQ (values, (std::vector<double>{0.25, 0.5, 0.75, 1.0, 0.0}));

    // 0.74 times 4 slides gives 2.96.
    window.ui->setControlValue ("x", 0.74);
    EXPECT_EQ (selector.getCurrentIndex(), 2); // 2.96, truncated
    window.ui->setControlValue ("x", 1.0);
    EXPECT_EQ (selector.getCurrentIndex(), 4);
    // Still five reports: setting the value from the program added none.
    EXPECT_EQ (window.reports.size(), 5u);
}

TEST (ControlTypes, ImageStripsWithoutAUsableFrameCountShowOneFrame)
{
    // An absent or non-positive Frames would divide the strip's height by zero.
    for (const auto* frames : {"", R"(Frames="0")", R"(Frames="-3")", R"(Frames="x")"})
    {
        SCOPED_TRACE (frames);
        // The Frames text is spliced into the middle of the picture attribute. For "Frames=\"0\""
        // the element reads KnobImage="strip4.png" Frames="0" dummy="", and the dummy attribute
        // takes up the closing quote so the XML stays well formed.
        const juce::String strip = "strip4.png\" " + juce::String (frames) + " dummy=\"";
        auto window = windowWith (
            parameter ("ImgKnob", "<ImgKnob KnobImage=\"" + strip + "\"/>", "0", "knob") +
            parameter ("ImgButton", "<ImgButton ButtonType=\"Latch\" ButtonImage=\"" + strip + "\"/>", "0",
                       "button") +
            parameter ("ImgAnimation", "<ImgAnimation AnimationImage=\"" + strip + "\"/>", "0", "animation") +
            parameter ("NeedleVuMeter", "<NeedleVuMeter NeedleImage=\"" + strip + "\"/>", "0", "needle") +
            parameter ("ImgSlideSelector", "<ImgSlideSelector SlideImage=\"" + strip + "\"/>", "0",
                       "slides"));
        auto& ui = *window.ui;
        const auto& built = ui.getBuiltControls();
        ASSERT_NE (built.find<ImgRotaryKnob> ("knob"), nullptr);
        EXPECT_EQ (built.find<ImgRotaryKnob> ("knob")->getNumFrames(), 1);
        ASSERT_NE (built.find<ImgToggleButton> ("button"), nullptr);
        EXPECT_EQ (built.find<ImgToggleButton> ("button")->getNumFrames(), 1);
        ASSERT_NE (built.find<ImgAnimation> ("animation"), nullptr);
        ASSERT_NE (built.find<NeedleVuMeter> ("needle"), nullptr);
        auto* slides = built.find<OrvImageSlideSelector> ("slides");
        ASSERT_NE (slides, nullptr);
        EXPECT_EQ (slides->getNumSlides(), 1);

        // Setting each control to its top value must not pick a frame or slide that does not
        // exist.
        for (const auto* id : {"knob", "button", "animation", "needle", "slides"})
            ui.setControlValue (id, 1.0);
        EXPECT_EQ (slides->getCurrentIndex(), 0);
        EXPECT_EQ (slides->getValue(), 0.0f); // what a single slide reports
        // The panel still draws something with every control showing one frame.
        EXPECT_GT (editortest::countInk (editortest::paintPanel (ui, "P", 1.0f)), 0);
    }
}

TEST (ControlTypes, VuMeterLevels)
{
    auto window = windowWith (
        parameter ("vuMeter", R"(<vuMeter dbMin="-60" dbMax="0" Green="6"/>)", "0", "db") +
        parameter ("vuMeter", R"(<vuMeter dbMin="-60" dbMax="0" LinearScale="true"/>)", "0", "linear"));
    auto& decibels = *window.ui->getBuiltControls().find<OrvVuMeter2> ("db");
    auto& linear = *window.ui->getBuiltControls().find<OrvVuMeter2> ("linear");

    struct Case
    {
        double value;
        float decibelLevel;
        float linearLevel;
    };
    // On the decibel meter, 0.1 is -20 dB, which is 40 / 60 of the way up from -60 to 0. A value
    // of 0 sits at the bottom, and 2.0 (about +6 dB) is held at 1. The linear meter shows the
    // value itself, also held to the range 0 to 1.
    for (const auto& c : {Case{0.1, 40.0f / 60.0f, 0.1f}, Case{0.0, 0.0f, 0.0f}, Case{2.0, 1.0f, 1.0f}})
    {
        window.ui->setControlValue ("db", c.value);
        window.ui->setControlValue ("linear", c.value);
        EXPECT_NEAR (decibels.getLevel(), c.decibelLevel, 1e-4) << c.value;
        EXPECT_NEAR (linear.getLevel(), c.linearLevel, 1e-6) << c.value;
    }
}

TEST (ControlTypes, SliderLayoutAndText)
{
    auto window = windowWith (
        R"(<Parameter ID="h" Type="Slider" Label="Gain" PosX="100" PosY="10" Width="300" Height="30" Min="0" Max="1" Step="0"><Slider LabelWidth="80"/></Parameter>)"
        R"(<Parameter ID="s" Type="Slider" Label="Steps" PosX="10" PosY="60" Width="60" Height="200" Min="0" Max="10" Step="0.5"><Slider Orientation="Vertical"/></Parameter>)");
    auto& horizontal = dynamic_cast<juce::Slider&> (*window.ui->findControl ("h", &window.panel ("P"), 0));
    // Label width 80 taken from the left of the 300-wide box: x 100 + 80 = 180, width 300 - 80 =
    // 220.
    EXPECT_EQ (horizontal.getBounds(), juce::Rectangle<int> (180, 10, 220, 30));
    EXPECT_EQ (horizontal.getNumDecimalPlacesToDisplay(), 2);
    // Equal to the parameter's Width of 300, not to the slider's 220.
    EXPECT_EQ (horizontal.getMouseDragSensitivity(), 300);
    // Only one label is built here, so the lookup by empty name is expected to find it.
    auto* label = window.ui->findLabel ("");
    ASSERT_NE (label, nullptr);
    EXPECT_EQ (label->getAttachedComponent(), &horizontal);
    EXPECT_TRUE (label->isAttachedOnLeft());
    EXPECT_LE (label->getRight(), 180);

    auto& vertical = dynamic_cast<juce::Slider&> (*window.ui->findControl ("s", &window.panel ("P"), 0));
    EXPECT_EQ (vertical.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_EQ (vertical.getNumDecimalPlacesToDisplay(), 1); // the framework's count for 0.5
    // Equal to the vertical slider's Height of 200.
    EXPECT_EQ (vertical.getMouseDragSensitivity(), 200);
}

TEST (ControlTypes, RadioButtonEdges)
{
    struct Case
    {
        const char* edge;
        int connected;
    };
    // Edge names come in mixed case. An empty Edge is connected on both sides, like "Middle".
    const Case cases[] = {
        {"left", juce::Button::ConnectedOnRight},
        {"Right", juce::Button::ConnectedOnLeft},
        {"Middle", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight},
        {"", juce::Button::ConnectedOnLeft | juce::Button::ConnectedOnRight},
    };
    for (const auto& c : cases)
    {
        auto window = windowWith (
            parameter ("RadioButton", "<RadioButton Edge=\"" + juce::String (c.edge) + "\"/>", "0"));
        EXPECT_EQ (dynamic_cast<juce::Button&> (*builtControl (window)).getConnectedEdgeFlags(), c.connected)
            << c.edge;
    }
}
