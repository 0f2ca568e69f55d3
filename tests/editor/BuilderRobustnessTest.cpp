// A description that is damaged, hostile or unusual never costs more than the controls
// it gets wrong, and the window stays usable.

#include "DeviceSettingsFactory.h"
#include "OrvDropShadower.h"
#include "UiBuilder.h"
#include "EditorTestSupport.h"
#include "UiDocument.h"

#include <gtest/gtest.h>

#include <limits>

using editortest::BuiltWindow;
using editortest::Deliverable;

namespace
{
// A device panel with its own look-and-feel, as the standalone program's has.
class FakeDevicePanel : public juce::Component
{
public:
    // The constructor points the component at its own member look-and-feel, so anything that reads
    // colours through getLookAndFeel() sees this instance rather than the shared default.
    FakeDevicePanel() { setLookAndFeel (&ownLookAndFeel); }
    // The pointer is cleared in the destructor body because members are destroyed only after it
    // runs; without this the component would still refer to ownLookAndFeel while that member is
    // being destroyed.
    ~FakeDevicePanel() override { setLookAndFeel (nullptr); }

    void paint (juce::Graphics& g) override
    {
        // Painting uses the panel's own background colour, so a picture of the settings page shows
        // this look-and-feel and not the window's.
        g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
    }

    juce::LookAndFeel_V4 ownLookAndFeel;
};

// Each call to createSettingsComponent makes a fresh FakeDevicePanel; the rest of the standalone
// test environment is left as it is.
UiEnvironment standaloneWithDevicePanel()
{
    auto environment = editortest::testEnvironment (Deliverable::standalone);
    environment.createSettingsComponent = [] { return std::make_unique<FakeDevicePanel>(); };
    return environment;
}

// Checks that a window built from a rejected description holds nothing: no tabs, no MAIN panel and
// no sld_Volume. It then drives every entry point with names that do not exist, and reports must
// still be empty afterwards.
void expectUsableAndEmpty (BuiltWindow& window)
{
    auto& ui = *window.ui;
    EXPECT_EQ (ui.tabs->getNumTabs(), 0);
    EXPECT_EQ (ui.findPanel ("MAIN"), nullptr);
    EXPECT_EQ (ui.findControl ("sld_Volume", nullptr, 0), nullptr);
    // Setting a value on a missing ID and showing a missing panel must both do nothing and must
    // not fail.
    ui.setControlValue ("sld_Volume", 1.0);
    ui.showPanel ("MAIN");
    ui.setSize (200, 100);
    // The window is resized before painting so that layout runs on a window with no tabs at all.
    velmora::test::paintToImage (ui);
    EXPECT_TRUE (window.reports.empty());
}
} // namespace

TEST (BuilderRobustness, AnythingButADescriptionBuildsNothing)
{
    // deep nests 100 Panel elements, for example "<Panel><Panel>…</Panel></Panel>".
    const juce::String deep =
        juce::String::repeatedString ("<Panel>", 100) + juce::String::repeatedString ("</Panel>", 100);
    // The cases are an empty text, a cut-off document, a wrong root element, a DOCTYPE that
    // declares an entity, the 100-deep nesting, and a body padded with exactly maxDocumentBytes
    // spaces. With the Product tags added, that last text is longer than the limit.
    const juce::String cases[] = {
        "",
        "<Product Width=\"1024\" Height=\"512\"><MainWindow>", // cut short
        R"(<Window Width="1024" Height="512"><MainWindow><Panel Name="MAIN"/></MainWindow></Window>)",
        R"(<!DOCTYPE Product [<!ENTITY big "xxxxxxxx">]><Product Width="1024" Height="512"/>)",
        R"(<Product Width="1024" Height="512"><MainWindow>)" + deep + "</MainWindow></Product>",
        R"(<Product Width="1024" Height="512">)" +
            juce::String::repeatedString (" ", (int) UiDocument::maxDocumentBytes) + "</Product>",
    };
    for (const auto& text : cases)
    {
        // Only the first 60 characters are traced, which keeps the failure output short for the
        // nested and padded cases.
        SCOPED_TRACE (text.substring (0, 60));
        auto ui = std::make_unique<PluginUI> (editortest::testEnvironment (Deliverable::plugIn));
        // The window is made visible and sized 300x200 first. A rejected load must leave that size
        // alone and must not take the Width="1024" Height="512" that most cases carry.
        ui->setVisible (true);
        ui->setSize (300, 200);
        // A second window is built separately from the same text so that expectUsableAndEmpty can
        // check it and its reports.
        BuiltWindow window (text, Deliverable::plugIn);
        ui->loadFromXml (text);
        EXPECT_EQ (ui->getBounds(), juce::Rectangle<int> (0, 0, 300, 200)) << "not even the size changes";
        expectUsableAndEmpty (window);
    }
}

TEST (BuilderRobustness, ResourceThatIsNotUtf8BuildsNothing)
{
    auto environment = editortest::testEnvironment (Deliverable::plugIn);
    static const char latin1[] =
        "<Product Name=\"Caf\xe9\" Width=\"100\" Height=\"100\"><MainWindow><Panel Name=\"A\"/>"
        "</MainWindow></Product>";
    // The resource lookup answers only for "Velmora_xml". Its size is sizeof minus one, so the
    // terminating null is left out. Any other name gets size 0 and nullptr.
    environment.resources = [] (const char* name, int& size) -> const char*
    {
        // The description contains a byte that is not valid UTF-8, so loadEmbeddedDescription is
        // expected to refuse it and build no tabs.
        size = juce::String (name) == "Velmora_xml" ? (int) sizeof (latin1) - 1 : 0;
        return size > 0 ? latin1 : nullptr;
    };
    PluginUI ui (environment);
    EXPECT_FALSE (ui.loadEmbeddedDescription());
    EXPECT_EQ (ui.tabs->getNumTabs(), 0);

    // A window from the plain test environment is expected to have no tabs even after it is made
    // visible and given an onValueChanged callback.
    PluginUI shipped (editortest::testEnvironment (Deliverable::plugIn));
    shipped.setVisible (true);
    shipped.onValueChanged = [] (const juce::String&, const juce::String&, double) {};
    EXPECT_EQ (shipped.tabs->getNumTabs(), 0);
}

TEST (BuilderRobustness, NoMainWindowTakesTheSizeAndStaysEmpty)
{
    // With no MainWindow the Product's Width, Height and Code are still applied (640x480 and "C"),
    // but no tabs are made.
    BuiltWindow window (R"(<Product Code="C" Width="640" Height="480"/>)", Deliverable::plugIn);
    EXPECT_EQ (window.ui->getBounds(), juce::Rectangle<int> (0, 0, 640, 480));
    EXPECT_EQ (window.ui->productCode, "C");
    EXPECT_EQ (window.ui->tabs->getNumTabs(), 0);
}

TEST (BuilderRobustness, BadControlsAreSkippedAndLaterOnesStillBuilt)
{
    // Controls a to d are expected to be skipped. Control e gets its defaults where its attributes
    // are bad, f keeps its bad shadow and colours, and g, built after all of them, must still
    // appear. None of this may produce a report.
    BuiltWindow window (
        editortest::onePanel (
            R"(<Parameter ID="a" Type="Dial" PosX="1"><Dial/></Parameter>)"
            R"(<Parameter ID="b" PosX="2"/>)"
            R"(<Parameter ID="c" Type="ImgKnob" Width="40" Height="40"><ImgKnob KnobImage="missing.png" Frames="4"/></Parameter>)"
            R"(<Parameter ID="d" Type="SingleImgButton"/>)"
            R"(<Parameter ID="e" Type="CustomSlider" PosX="abc" PosY="12" Width="100" Height="20" Min="0" Max="1" Default="NaN"/>)"
            R"(<Parameter ID="f" Type="CustomKnob" Width="50" Height="50" Max="1" Shadow="red,x,,"><CustomKnob BackgroundColor="zz"/></Parameter>)"
            R"(<Parameter ID="g" Type="Label" Width="100" Height="20"><Label>still here</Label></Parameter>)"),
        Deliverable::plugIn);
    auto& panel = window.panel ("P");
    for (const auto* missing : {"a", "b", "c", "d"})
        EXPECT_EQ (window.ui->findControl (missing, &panel, 0), nullptr) << missing;

    auto* slider = dynamic_cast<juce::Slider*> (window.ui->findControl ("e", &panel, 0));
    ASSERT_NE (slider, nullptr) << "a type element that is missing leaves every attribute at its default";
    // The unreadable PosX="abc" falls back to 0 while PosY="12" is kept, giving (0, 12).
    // Default="NaN" leaves the value at 0.0.
    EXPECT_EQ (slider->getPosition(), juce::Point<int> (0, 12));
    EXPECT_DOUBLE_EQ (slider->getValue(), 0.0);

    EXPECT_NE (window.ui->findControl ("f", &panel, 0), nullptr);
    // Control f carries the only Shadow attribute in this description, so exactly one drop
    // shadower is expected even though its colour fields are bad.
    EXPECT_EQ (window.ui->getBuiltControls().ofType<OrvDropShadower>().size(), 1u);
    EXPECT_NE (window.ui->findLabel ("g"), nullptr);
    EXPECT_TRUE (window.reports.empty());
}

TEST (BuilderRobustness, OnePanelHidesTheTabBarTwoKeepIt)
{
    // A single panel sets the tab bar depth to 0. Two panels keep a tab bar with a depth above 0.
    BuiltWindow one (editortest::onePanel (""), Deliverable::plugIn);
    EXPECT_EQ (one.ui->tabs->getTabBarDepth(), 0);

    BuiltWindow two (
        R"(<Product Width="300" Height="200"><MainWindow><Panel Name="A"/><Panel Name="B"/></MainWindow></Product>)",
        Deliverable::plugIn);
    EXPECT_EQ (two.ui->tabs->getNumTabs(), 2);
    EXPECT_GT (two.ui->tabs->getTabBarDepth(), 0);
}

TEST (BuilderRobustness, TheWindowIsBuiltOnce)
{
    BuiltWindow window (editortest::onePanel (R"(<Parameter ID="x" Type="Label"><Label/></Parameter>)"),
                        Deliverable::plugIn);
    // The second load is expected to be ignored: there is still one tab and only the first
    // description's label.
    window.ui->loadFromXml (editortest::onePanel (R"(<Parameter ID="y" Type="Label"><Label/></Parameter>)"));
    EXPECT_EQ (window.ui->tabs->getNumTabs(), 1);
    EXPECT_EQ (window.ui->getBuiltControls().ofType<juce::Label>().size(), 1u);
}

TEST (BuilderRobustness, HiddenWindowKeepsItsTabsWhereTheyWere)
{
    // This window is never made visible before loading. Its bounds take the description's 400x300,
    // but the tabs stay at empty bounds.
    PluginUI ui (editortest::testEnvironment (Deliverable::plugIn));
    ui.loadFromXml (editortest::onePanel (""));
    EXPECT_EQ (ui.getBounds(), juce::Rectangle<int> (0, 0, 400, 300));
    EXPECT_EQ (ui.tabs->getBounds(), juce::Rectangle<int>()) << "not visible: the tabs were not laid out";
    ui.setVisible (true);
    // The width is changed to 401 because setting the same size would not trigger a new layout.
    // Once visible, the tabs then fill the whole window.
    ui.setSize (401, 300);
    EXPECT_EQ (ui.tabs->getBounds(), juce::Rectangle<int> (0, 0, 401, 300));
}

TEST (DeviceSettingsPage, WithThePanelOfTheStandaloneHolder)
{
    // The shipped description is built with a fake device panel. The panel is expected at 1004x690
    // inside a viewport of 1004x492 placed at (10, 10), yet neither scroll bar should show.
    BuiltWindow window (editortest::shippedDescription(), standaloneWithDevicePanel());
    auto& ui = *window.ui;
    ASSERT_NE (ui.settingsComponent, nullptr);
    EXPECT_EQ (ui.settingsComponent->getBounds(), juce::Rectangle<int> (0, 0, 1004, 690));
    EXPECT_EQ (ui.settingsViewport.getBounds(), juce::Rectangle<int> (10, 10, 1004, 492));
    EXPECT_EQ (ui.settingsViewport.getViewedComponent(), ui.settingsComponent.get());
    EXPECT_FALSE (ui.settingsViewport.isVerticalScrollBarShown());
    EXPECT_FALSE (ui.settingsViewport.isHorizontalScrollBarShown());
    EXPECT_EQ (ui.settingsViewport.getParentComponent(), ui.findPanel ("DEVICE SETTINGS"));

    // Colours are read through the settings component's own look-and-feel. Four colour IDs are
    // expected to share one overridden value, while the default look-and-feel keeps a different
    // ListBox colour.
    auto& ownLookAndFeel = ui.settingsComponent->getLookAndFeel();
    EXPECT_EQ (ownLookAndFeel.findColour (juce::ResizableWindow::backgroundColourId).getARGB(), 0xff000000u);
    for (const int id : {(int) juce::ComboBox::backgroundColourId, (int) juce::ListBox::backgroundColourId,
                         (int) juce::PopupMenu::backgroundColourId, (int) juce::TextButton::buttonColourId})
        EXPECT_EQ (ownLookAndFeel.findColour (id).getARGB(), 0xff323230u) << id;
    EXPECT_NE (
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ListBox::backgroundColourId).getARGB(),
        0xff323230u)
        << "the shared look-and-feel is left alone";

    // The close button must be a later child of the DEVICE SETTINGS panel than the viewport, so
    // that it paints above the viewport and receives clicks.
    auto* close = ui.findControlOfType<juce::TextButton> ("btn_CloseAudioMidiSettingsPanel",
                                                          ui.findPanel ("DEVICE SETTINGS"), 0);
    ASSERT_NE (close, nullptr);
    EXPECT_EQ (close->getButtonText(), "CLOSE");
    EXPECT_EQ (close->getBounds(), juce::Rectangle<int> (10, 10, 80, 30));
    auto* panel = ui.findPanel ("DEVICE SETTINGS");
    EXPECT_GT (panel->getIndexOfChildComponent (close),
               panel->getIndexOfChildComponent (&ui.settingsViewport))
        << "the button lies over the viewport";

    // The click is only delivered once pending messages are dispatched. The report is checked
    // after that, with the close button's ID and the value 0.0.
    close->triggerClick();
    velmora::test::dispatchPendingMessages();
    EXPECT_EQ (window.reports,
               (std::vector<editortest::Report>{{"ORVT", "btn_CloseAudioMidiSettingsPanel", 0.0}}));

    ui.showPanel ("DEVICE SETTINGS");
    // A picture of the page with the panel is kept under the given name.
    editortest::keepArtefact (editortest::paintPanel (ui, "DEVICE SETTINGS", 1.0f),
                              "test-pictures-DEVICE_SETTINGS-with-panel");
}

TEST (DeviceSettingsPage, WithoutAHolderThePageIsEmpty)
{
    // Without createSettingsComponent there is no settings component and the viewport shows
    // nothing. The shipped description still makes its 4 tabs, and the empty page must still
    // paint.
    BuiltWindow window (editortest::shippedDescription(), Deliverable::standalone);
    EXPECT_EQ (window.ui->settingsComponent, nullptr);
    EXPECT_EQ (window.ui->settingsViewport.getViewedComponent(), nullptr);
    EXPECT_EQ (window.ui->tabs->getNumTabs(), 4);
    window.ui->showPanel ("DEVICE SETTINGS");
    editortest::paintPanel (*window.ui, "DEVICE SETTINGS", 1.0f);
}

TEST (DeviceSettingsPage, ASecondSettingsPanelKeepsAnEmptyTab)
{
    // made counts the factory's calls. Both panels ask for AudioMidiSettings, but the factory is
    // expected to be called once. Both tabs must stay, and the second panel's label x must not be
    // built.
    int made = 0;
    auto environment = standaloneWithDevicePanel();
    environment.createSettingsComponent = [&made]
    {
        ++made;
        return std::make_unique<FakeDevicePanel>();
    };
    BuiltWindow window (
        R"(<Product Width="300" Height="200"><MainWindow>)"
        R"(<Panel Name="A" SpecialFunction="AudioMidiSettings"/>)"
        R"(<Panel Name="B" SpecialFunction="AudioMidiSettings"><Parameter ID="x" Type="Label"><Label/></Parameter></Panel>)"
        R"(</MainWindow></Product>)",
        environment);
    EXPECT_EQ (made, 1);
    EXPECT_EQ (window.ui->tabs->getNumTabs(), 2);
    EXPECT_EQ (window.ui->findLabel ("x"), nullptr);
}

TEST (DeviceSettingsFactory, AnswersNullUntilAMakerIsInstalled)
{
    // The factory is process-wide. The test expects nothing to be installed when it starts, and
    // install (nullptr) at the end restores the empty state for later tests.
    EXPECT_EQ (DeviceSettingsFactory::create(), nullptr);
    DeviceSettingsFactory::install ([] { return std::make_unique<FakeDevicePanel>(); });
    EXPECT_NE (DeviceSettingsFactory::create(), nullptr);
    DeviceSettingsFactory::install (nullptr);
    EXPECT_EQ (DeviceSettingsFactory::create(), nullptr);
}

// The loop runs over three rows of extremes for every control type and every attribute in that
// type's table. The first row holds the largest values, the second the most negative values or
// text that cannot be read, and the third zeros and empty strings.
TEST (BuilderRobustness, EveryTypeSurvivesHostileValues)
{
    // Every attribute each type's table names, at one extreme of its kind: a new attribute
    // is tried the day it joins its table.
    struct Extreme
    {
        const char* integer;
        const char* number;
        const char* boolean;
        const char* colour;
        juce::String text;
    };
    // The first row's text repeats a 19-character phrase 2000 times, making 38,000 characters.
    const Extreme extremes[] = {{"2147483647", "1e308", "yes", "0xFFFFFFFF",
                                 juce::String::repeatedString ("Latch Top Vertical ", 2000)},
                                {"-2147483648", "-1e308", "no", "zz",
                                 "IncDec Reversed Bold Italic Centered Left Right Single Multi true"},
                                {"0", "0", "", "", ""}};

    // A small picture strip is put on the shelf as hostile_png before any window is built; each
    // file attribute below names hostile.png.
    editortest::PictureShelf::put ("hostile_png",
                                   velmora::test::colourStrip (velmora::test::framePalette (3), 8, 8));

    for (const auto& extreme : extremes)
        for (const auto& type : UiBuilder::controlTypes())
        {
            SCOPED_TRACE (juce::String (type.name) + " with " + extreme.integer);
            juce::String element = "<" + juce::String (type.name);
            for (const auto* attribute : type.attributes)
            {
                using Kind = UiDocument::AttributeKind;
                const auto value = attribute->kind == Kind::integer   ? juce::String (extreme.integer)
                                   : attribute->kind == Kind::number  ? juce::String (extreme.number)
                                   : attribute->kind == Kind::boolean ? juce::String (extreme.boolean)
                                   : attribute->kind == Kind::colour  ? juce::String (extreme.colour)
                                   : attribute->kind == Kind::file    ? juce::String ("hostile.png")
                                                                      : extreme.text;
                element << " " << attribute->name << "=\"" << value << "\"";
            }
            // Two Item children and one Column child are added, with the row's integer used as an
            // item ID and as the column width, for types that read lists or columns.
            element << "><Item ID=\"" << extreme.integer << "\" Text=\"-\"/><Item ID=\"2\" Text=\"\"/>"
                    << "<Column Title=\"c\" Width=\"" << extreme.integer << "\"/></" << type.name << ">";

            // The surrounding Parameter also takes the extremes for its position, size, range,
            // step, default and label size. Its Shadow is a colour followed by three integers, for
            // example "zz,-2147483648,-2147483648,-2147483648" in the second row.
            const juce::String parameter =
                juce::String ("<Parameter ID=\"x\" Type=\"") + type.name + "\" Label=\"L\" PosX=\"" +
                extreme.integer + "\" PosY=\"" + extreme.integer + "\" Width=\"" + extreme.integer +
                "\" Height=\"" + extreme.integer + "\" Min=\"" + extreme.number + "\" Max=\"" +
                extreme.number + "\" Step=\"" + extreme.number + "\" Default=\"" + extreme.number +
                "\" LabelSize=\"" + extreme.number + "\" Shadow=\"" + extreme.colour + "," + extreme.integer +
                "," + extreme.integer + "," + extreme.integer + "\">" + element + "</Parameter>";

            BuiltWindow window (editortest::onePanel (parameter), Deliverable::standalone);
            // Each control named x is set to huge, tiny, middle and NaN values in turn after it is
            // built.
            for (const auto value : {1e308, -1e308, 0.5, std::numeric_limits<double>::quiet_NaN()})
                window.ui->setControlValue ("x", value);
            // The note is on channel 16 with note number 127 at full velocity. allNotesOff (0)
            // then releases it on all channels.
            window.ui->keyboardState.noteOn (16, 127, 1.0f);
            window.ui->keyboardState.allNotesOff (0);
            editortest::paintPanel (*window.ui, "P", 1.0f);
            // Building, setting values, playing a note and painting must all pass without any
            // report.
            EXPECT_TRUE (window.reports.empty());
        }
}
