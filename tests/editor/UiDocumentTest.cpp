// The description as data, read without building a window.

#include "EditorTestSupport.h"
#include "ParameterTable.h"
#include "UiDocument.h"
#include "UiPlatform.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace UiDocument;

namespace
{
// Reads the embedded description once, into a function-local static. If it cannot be read, every
// call throws, so dependent tests fail with a message instead of reading an empty optional.
const Document& shipped()
{
    static const auto document = read (editortest::shippedDescription());
    if (!document.has_value())
        throw std::runtime_error ("the embedded description does not read");
    return *document;
}

// Returns the first panel whose name matches, or throws so the test stops with the missing name.
const Panel& panelNamed (const juce::String& name)
{
    for (const auto& panel : shipped().panels)
        if (panel.name == name)
            return panel;
    throw std::runtime_error (("no panel " + name).toStdString());
}

// Searches panels in order and returns the first control with that id, so an id repeated on a
// later panel is never reached.
const Control& controlWithId (const juce::String& id)
{
    for (const auto& panel : shipped().panels)
        for (const auto& control : panel.controls)
            if (control.id == id)
                return control;
    throw std::runtime_error (("no control " + id).toStdString());
}

// Joins each item's id and text, as in "1 LFO", so a single comparison checks ids, texts, order
// and separators such as "0 -".
juce::StringArray itemTexts (const Control& control)
{
    juce::StringArray texts;
    for (const auto& item : control.settings.items)
        texts.add (juce::String (item.id) + " " + item.text);
    return texts;
}
} // namespace

// Both the "#" and the "0x" prefix read as ARGB hex. An empty text reads as 0, fully transparent.
// A short value gets no alpha added: "ff" stays 0x000000ff.
TEST (UiDocumentSyntax, Colours)
{
    struct Case
    {
        const char* text;
        juce::uint32 argb;
    };
    const Case cases[] = {
        {"#FF383A32", 0xff383a32},  {"0xFF383A32", 0xff383a32}, {"", 0x00000000},
        {"0x20000000", 0x20000000}, {"ff", 0x000000ff},         {"0x80000000", 0x80000000},
    };
    for (const auto& c : cases)
        EXPECT_EQ (Syntax::colour (c.text).getARGB(), c.argb) << c.text;
}

// Integers skip leading blanks, ignore trailing text and truncate fractions, so "12.9" gives 12.
// Text with no digits, or a value beyond int such as 99999999999, gives the default. Numbers
// return the default for NaN, infinity, an overflowing exponent or empty text.
TEST (UiDocumentSyntax, NumbersFallBackToTheDefaultWhenThereIsNone)
{
    EXPECT_EQ (Syntax::integer ("  1024", 0), 1024);
    EXPECT_EQ (Syntax::integer ("-7px", 0), -7);
    EXPECT_EQ (Syntax::integer ("12.9", 0), 12);
    EXPECT_EQ (Syntax::integer ("abc", 5), 5);
    EXPECT_EQ (Syntax::integer ("99999999999", 3), 3);

    EXPECT_DOUBLE_EQ (Syntax::number ("0.75", 1.0), 0.75);
    EXPECT_DOUBLE_EQ (Syntax::number ("nan", 1.0), 1.0);
    EXPECT_DOUBLE_EQ (Syntax::number ("inf", 1.0), 1.0);
    EXPECT_DOUBLE_EQ (Syntax::number ("1e999999999999", 1.0), 1.0);
    EXPECT_DOUBLE_EQ (Syntax::number ("", 15.0), 15.0);
}

// Yes values include a leading blank and single letters such as "Y" and "t". "on" is false.
// Resource names turn dots into underscores and drop the hyphen: "my-picture.v2.png" becomes
// "mypicture_v2_png".
TEST (UiDocumentSyntax, BooleansAndResourceNames)
{
    for (const auto* yes : {"1", "true", "True", " yes", "Y", "t"})
        EXPECT_TRUE (Syntax::boolean (yes)) << yes;
    for (const auto* no : {"", "0", "false", "False", "no", "on"})
        EXPECT_FALSE (Syntax::boolean (no)) << no;

    EXPECT_EQ (Syntax::resourceNameForFile ("background.png"), "background_png");
    EXPECT_EQ (Syntax::resourceNameForFile ("arrow_left_w128.png"), "arrow_left_w128_png");
    EXPECT_EQ (Syntax::resourceNameForFile ("my-picture.v2.png"), "mypicture_v2_png");
}

// A shadow is colour,radius,x,y separated by commas. An empty text means no shadow. An unreadable
// or absent radius or offset part becomes 0, as "#FFFF8080,x" shows.
TEST (UiDocumentSyntax, ShadowPartsDefaultToZero)
{
    EXPECT_FALSE (readShadow ("").has_value());

    const auto full = readShadow ("0x80000000,15,2,2");
    ASSERT_TRUE (full.has_value());
    EXPECT_EQ (full->colour.getARGB(), 0x80000000u);
    EXPECT_EQ (full->radius, 15);
    EXPECT_EQ (full->offset, juce::Point<int> (2, 2));

    const auto partial = readShadow ("#FFFF8080,x");
    ASSERT_TRUE (partial.has_value());
    EXPECT_EQ (partial->colour.getARGB(), 0xffff8080u);
    EXPECT_EQ (partial->radius, 0);
    EXPECT_EQ (partial->offset, juce::Point<int>());
}

// Refused inputs are empty text, non-XML, a root other than Product, an unclosed element, a
// DOCTYPE declaring an entity, 201 levels of nesting, and a text of 70000 sixteen-character
// comments, about 1.1 million characters.
TEST (UiDocumentReading, RefusesWhatIsNotADescription)
{
    const juce::String deep =
        juce::String::repeatedString ("<a>", 200) + juce::String::repeatedString ("</a>", 200);
    const juce::String huge =
        "<Product>" + juce::String::repeatedString ("<!-- padding -->", 70000) + "</Product>";
    const juce::String cases[] = {
        "",
        "not xml",
        R"(<Window Width="1024" Height="512"><MainWindow/></Window>)",
        R"(<Product Width="1024"><MainWindow>)",
        R"(<!DOCTYPE Product [<!ENTITY e "x">]><Product Width="1"/>)",
        "<Product>" + deep + "</Product>",
        huge,
    };
    for (const auto& text : cases)
        EXPECT_FALSE (read (text).has_value()) << text.substring (0, 60);
}

// A Product with no MainWindow still reads. Its unreadable Height falls back to 0, and the
// document has no panels.
TEST (UiDocumentReading, ProductWithoutMainWindowKeepsItsSize)
{
    const auto document = read (R"(<Product Name="N" Code="C" Width="640" Height="abc"/>)");
    ASSERT_TRUE (document.has_value());
    EXPECT_EQ (document->width, 640);
    EXPECT_EQ (document->height, 0);
    EXPECT_FALSE (document->hasMainWindow);
    EXPECT_TRUE (document->panels.empty());
}

// UTF-8 bytes are accepted, with é as C3 A9. The lone Latin-1 byte E9 is not valid UTF-8, so that
// text is refused.
TEST (UiDocumentReading, BytesMustBeUtf8AndOfReasonableSize)
{
    const char valid[] = "<Product Name=\"Caf\xc3\xa9\"/>";
    const auto text = textFromBytes (valid, sizeof (valid) - 1);
    ASSERT_TRUE (text.has_value());
    EXPECT_EQ (read (*text)->name, juce::String (juce::CharPointer_UTF8 ("Caf\xc3\xa9")));

    const char latin1[] = "<Product Name=\"Caf\xe9\"/>";
    EXPECT_FALSE (textFromBytes (latin1, sizeof (latin1) - 1).has_value());

    // A zero byte ends the text, as it ends a resource's text.
    const char withZero[] = "<Product/>\0<garbage";
    // value_or("?") makes a refused text show as "?" in a failure message rather than throwing.
    EXPECT_EQ (textFromBytes (withZero, sizeof (withZero) - 1).value_or ("?"), "<Product/>");

    // A null pointer is refused, and so is a block one byte over maxDocumentBytes.
    EXPECT_FALSE (textFromBytes (nullptr, 0).has_value());
    const juce::MemoryBlock tooLarge (maxDocumentBytes + 1, true);
    EXPECT_FALSE (textFromBytes (tooLarge.getData(), tooLarge.getSize()).has_value());
}

// Only the first Restriction and the first element named by Type are read. Other children such as
// Other are skipped.
TEST (UiDocumentReading, OnlyTheFirstTypeElementAndRestrictionCount)
{
    const auto document =
        read (editortest::onePanel (R"(<Parameter ID="a" Type="Label">)"
                                    R"(<Restriction ShowIf="One"/><Restriction ShowIf="Two"/>)"
                                    R"(<Label Color="0xFF010203">first</Label>)"
                                    R"(<Label Color="0xFF040506">second</Label></Parameter>)"
                                    R"(<Other/><Parameter ID="b"/>)"));
    ASSERT_TRUE (document.has_value());
    // Only Parameter elements become controls, so Other adds none and two remain. A Parameter with
    // no type element has absent settings.
    const auto& controls = document->panels.at (0).controls;
    ASSERT_EQ (controls.size(), 2u);
    EXPECT_EQ (controls[0].restriction->showIf, "One");
    EXPECT_EQ (controls[0].settings.colour ("Color", {}).getARGB(), 0xff010203u);
    EXPECT_EQ (controls[1].id, "b");
    EXPECT_FALSE (controls[1].settings.isPresent());
}

// Tags are "Standalone " for the standalone program, followed by a platform word with a trailing
// blank. Linux adds no word, so the Linux plug-in has empty tags. Windows 7 and 10 both give
// "Windows ".
TEST (UiPlatform, TagsOfEachDeliverable)
{
    EXPECT_EQ (UiPlatform::tags (true, juce::SystemStats::Linux), "Standalone ");
    EXPECT_EQ (UiPlatform::tags (false, juce::SystemStats::Linux), "");
    EXPECT_EQ (UiPlatform::tags (true, juce::SystemStats::Windows10), "Standalone Windows ");
    EXPECT_EQ (UiPlatform::tags (false, juce::SystemStats::Windows7), "Windows ");
    EXPECT_EQ (UiPlatform::tags (false, juce::SystemStats::MacOS_12), "Mac ");
    EXPECT_EQ (UiPlatform::tags (true, juce::SystemStats::Android), "Standalone Android ");
}

// A control shows only if some ShowIf token occurs inside the tags and no HideIf token does.
// Blanks and tabs separate tokens, and HideIf wins over ShowIf.
TEST (UiPlatform, RestrictionsAgainstBothTagStrings)
{
    struct Case
    {
        const char* showIf;
        const char* hideIf;
        bool inStandalone; // tags "Standalone "
        bool inPlugIn;     // tags ""
    };
    const Case cases[] = {
        {"Standalone", "", true, false},
        {"Standalone ", "", true, true}, // the trailing blank makes an empty token, found anywhere
        {"", "", false, false},          // no ShowIf token: hidden whatever HideIf says
        {"", "Standalone", false, false},
        {"Stand", "", true, false},       // a token matches anywhere inside the tags
        {"standalone", "", false, false}, // letter case counts
        {"Windows Standalone", "", true, false},
        {"Windows\tStandalone", "Standalone", false, false},
        {"  Standalone", "", true, true},      // leading separators make empty tokens
        {"\"Standalone \"", "", false, false}, // quotes stay in the token
    };
    for (const auto& c : cases)
    {
        // Every case is checked against the standalone tags and against the empty plug-in tags.
        EXPECT_EQ (UiPlatform::restrictionAllows (c.showIf, c.hideIf, "Standalone "), c.inStandalone)
            << "ShowIf '" << c.showIf << "' HideIf '" << c.hideIf << "' in the standalone program";
        EXPECT_EQ (UiPlatform::restrictionAllows (c.showIf, c.hideIf, ""), c.inPlugIn)
            << "ShowIf '" << c.showIf << "' HideIf '" << c.hideIf << "' in the plug-in";
    }

    // On Windows: "Windows" shows in both deliverables, and hiding "Standalone" keeps it
    // to the plug-in.
    EXPECT_TRUE (UiPlatform::restrictionAllows ("Windows", "", "Windows "));
    EXPECT_TRUE (UiPlatform::restrictionAllows ("Windows", "", "Standalone Windows "));
    // "Win" occurs inside "Windows ", and the plug-in tags hold no "Standalone" to hide it.
    EXPECT_TRUE (UiPlatform::restrictionAllows ("Win", "Standalone", "Windows "));
    // Here ShowIf matches, but the HideIf token also occurs, so the control is hidden.
    EXPECT_FALSE (UiPlatform::restrictionAllows ("Windows", "Standalone", "Standalone Windows "));
}

// The shipped product is 1024 by 512 with four panels in fixed order. Only the last is the audio
// and MIDI settings panel, which has a close button, its own content colour and no controls.
TEST (InstrumentDescription, ProductAndPanels)
{
    const auto& document = shipped();
    EXPECT_EQ (document.name, "Velmora");
    EXPECT_EQ (document.code, "ORVT");
    EXPECT_EQ (document.width, 1024);
    EXPECT_EQ (document.height, 512);

    struct Expected
    {
        const char* id;
        const char* name;
        juce::uint32 colour;
        const char* background;
        bool isSettings;
    };
    const Expected expected[] = {
        {"panel_main", "MAIN", 0xff000000, "background.png", false},
        {"panel_settings", "SETTINGS", 0xff202020, "settings_bkg.png", false},
        {"panel_help", "HELP", 0xff202020, "", false},
        {"panel_device_settings", "DEVICE SETTINGS", 0xff000000, "", true},
    };
    ASSERT_EQ (document.panels.size(), std::size (expected));
    for (size_t i = 0; i < std::size (expected); ++i)
    {
        const auto& panel = document.panels[i];
        EXPECT_EQ (panel.id, expected[i].id);
        EXPECT_EQ (panel.name, expected[i].name);
        EXPECT_EQ (panel.colour.getARGB(), expected[i].colour) << panel.name;
        EXPECT_EQ (panel.background, expected[i].background);
        EXPECT_EQ (panel.isAudioMidiSettings(), expected[i].isSettings);
    }

    const auto& device = document.panels[3];
    EXPECT_TRUE (device.withCloseButton);
    ASSERT_TRUE (device.contentColour.has_value());
    EXPECT_EQ (device.contentColour->getARGB(), 0xff323230u);
    EXPECT_TRUE (device.controls.empty());
}

// Counts controls whose id names a parameter. Each table row must appear exactly once across all
// panels: 25 on MAIN, 7 on SETTINGS and none on HELP.
TEST (InstrumentDescription, EveryParameterOnceTwentyFiveOnMainSevenOnSettings)
{
    std::map<juce::String, int> seen;
    std::map<juce::String, int> perPanel;
    for (const auto& panel : shipped().panels)
        for (const auto& control : panel.controls)
            if (findParameterIndex (control.id) >= 0)
            {
                ++seen[control.id];
                ++perPanel[panel.name];
            }

    for (const auto& row : parameterTable)
        EXPECT_EQ (seen[row.id], 1) << row.id;
    EXPECT_EQ (seen.size(), (size_t) parameterCount);
    EXPECT_EQ (perPanel["MAIN"], 25);
    EXPECT_EQ (perPanel["SETTINGS"], 7);
    EXPECT_EQ (perPanel["HELP"], 0);
}

TEST (InstrumentDescription, ParameterControlsSpanTheirParameterRange)
{
    // A continuous or two-state parameter's control runs over the parameter's own range,
    // so the value a control reports needs no conversion beyond the table's.
    for (const auto& panel : shipped().panels)
        for (const auto& control : panel.controls)
        {
            const auto index = findParameterIndex (control.id);
            // Choice parameters are skipped here because their boxes run over item ids. The next
            // test matches their items instead.
            if (index < 0 || parameterKind (index) == ParameterKind::choice)
                continue;

            const auto& row = parameterTable[index];
            EXPECT_DOUBLE_EQ (control.minimum, row.minValue) << control.id;
            EXPECT_DOUBLE_EQ (control.maximum, row.maxValue) << control.id;
            // The default must lie within the range, so a reset never yields an out-of-range
            // value.
            EXPECT_GE (control.defaultValue, control.minimum) << control.id;
            EXPECT_LE (control.defaultValue, control.maximum) << control.id;
        }
}

// A host names a choice's values by its box's items in the window: the rows carry the
// same names in the same order. A value past the box's last item reads as that item.
TEST (InstrumentDescription, ChoiceBoxesListTheItemsTheParametersAreNamedBy)
{
    int boxes = 0;

    for (const auto& panel : shipped().panels)
        for (const auto& control : panel.controls)
        {
            const auto index = findParameterIndex (control.id);
            if (index < 0 || parameterKind (index) != ParameterKind::choice)
                continue;

            ++boxes;
            const auto& meaning = parameterMeaning (index);
            // The count is asserted first so the loop below cannot index past the items. Item i
            // must carry id i + 1 and the parameter's i-th name.
            ASSERT_EQ ((int) control.settings.items.size(), meaning.numNames) << control.id;

            for (int i = 0; i < meaning.numNames; ++i)
            {
                EXPECT_EQ (control.settings.items[(size_t) i].id, i + 1) << control.id;
                EXPECT_EQ (control.settings.items[(size_t) i].text, meaning.names[(size_t) i]) << control.id;
            }
        }

    // Exactly two controls in the description are choice parameters.
    EXPECT_EQ (boxes, 2);
}

// Pins every control of each panel in document order. Groups and the settings title have an empty
// id. Non-parameter boxes such as cmb_SelectProgram read 1 to 1.
TEST (InstrumentDescription, EveryRow)
{
    // ID, type, x, y, width, height, min, max, step, default, as the window's layout fixes them.
    struct Row
    {
        const char* id;
        const char* type;
        int x, y, w, h;
        double minimum, maximum, step, defaultValue;
    };
    const Row main[] = {
        {"btn_OpenMenu", "SingleImgButton", 356, 20, 32, 32, 0, 0, 0, 0},
        {"cmb_SelectProgram", "CustomComboBox", 392, 20, 240, 32, 1, 1, 1, 1},
        {"btn_Write", "SingleImgButton", 638, 20, 32, 32, 0, 0, 0, 0},
        {"btn_Prev", "SingleImgButton", 672, 20, 32, 32, 0, 0, 0, 0},
        {"btn_Next", "SingleImgButton", 710, 20, 32, 32, 0, 0, 0, 0},
        {"cmb_FileMenu", "CustomComboBox", 356, 22, 34, 34, 1, 1, 1, 1},
        {"btn_Help", "SingleImgButton", 920, 85, 40, 40, 0, 0, 0, 0},
        {"btn_Settings", "SingleImgButton", 970, 85, 40, 40, 0, 0, 0, 0},
        {"sld_Volume", "CustomKnob", 865, 78, 50, 50, 0, 1, 0, 0},
        {"btn_Brilliant", "ImgButton", 52, 294, 72, 164, 0, 1, 0, 0},
        {"btn_Treble", "ImgButton", 124, 294, 72, 164, 0, 1, 0, 0},
        {"btn_Medium", "ImgButton", 196, 294, 72, 164, 0, 1, 0, 0},
        {"btn_Soft", "ImgButton", 268, 294, 72, 164, 0, 1, 0, 0},
        {"btn_CD", "ImgButton", 340, 294, 72, 164, 0, 1, 0, 0},
        {"btn_AB", "ImgButton", 412, 294, 72, 164, 0, 1, 0, 0},
        {"sld_Damper", "ImgSlider", 544, 264, 30, 222, 0, 1, 0, 0},
        {"", "Group", 20, 140, 490, 100, 0, 0, 0, 0},
        {"btn_WahSwitch", "RockerSwitch", 40, 180, 80, 30, 0, 1, 1, 0},
        {"cmb_WahType", "CustomComboBox", 140, 180, 100, 30, 1, 3, 1, 1},
        {"sld_WahRateSens", "CustomSlider", 260, 180, 230, 30, 0, 1, 0, 0.5},
        {"", "Group", 520, 140, 490, 100, 0, 0, 0, 0},
        {"btn_AmpSwitch", "RockerSwitch", 540, 180, 80, 30, 0, 1, 1, 0},
        {"cmb_AmpType", "CustomComboBox", 640, 180, 100, 30, 1, 5, 1, 1},
        {"sld_Overdrive", "CustomSlider", 760, 180, 230, 30, 0, 1, 0, 0.5},
        {"btn_PhaserSwitch", "RockerSwitch", 610, 290, 80, 30, 0, 1, 1, 0},
        {"sld_PhaserRate", "CustomKnob", 620, 350, 60, 60, 0, 1, 0, 0},
        {"sld_PhaserDepth", "CustomKnob", 620, 440, 60, 60, 0, 1, 0, 0},
        {"sld_DelayLevel", "CustomSlider", 700, 290, 150, 30, 0, 1, 0, 0},
        {"sld_DelayTime", "CustomSlider", 700, 350, 150, 30, 0, 1, 0, 0.6},
        {"sld_DelayFeedback", "CustomSlider", 700, 410, 150, 30, 0, 1, 0, 0.4},
        {"sld_DelaySpread", "CustomSlider", 700, 470, 150, 30, 0, 1, 0, 1},
        {"sld_ReverbLevel", "CustomSlider", 860, 290, 150, 30, 0, 1, 0, 0.3},
        {"sld_ReverbDecay", "CustomSlider", 860, 350, 150, 30, 0, 1, 0, 0.5},
        {"sld_ReverbDamp", "CustomSlider", 860, 410, 150, 30, 0, 1, 0, 0.5},
        {"sld_ReverbSize", "CustomSlider", 860, 470, 150, 30, 0, 1, 0, 0.5},
        {"btn_Cowbell", "Label", 0, 480, 32, 32, 0, 1, 0, 0},
    };
    const Row settings[] = {
        {"", "Label", 5, 5, 400, 30, 0, 0, 0, 0},
        {"btn_Settings_close", "SingleImgButton", 978, 5, 40, 40, 0, 0, 0, 0},
        {"cmb_GlobalTuning", "CustomComboBox", 10, 100, 200, 30, 1, 21, 1, 11},
        {"cmb_MidiChannel", "CustomComboBox", 10, 170, 200, 30, 1, 17, 1, 17},
        {"cmb_WahControl", "CustomComboBox", 10, 240, 200, 30, 1, 1, 1, 1},
        {"cmb_OctaveShift", "CustomComboBox", 10, 310, 200, 30, 1, 1, 1, 1},
        {"btn_ReceiveMidiPC", "RockerSwitch", 230, 100, 180, 30, 0, 1, 1, 1},
        {"btn_UseAftertouch", "RockerSwitch", 230, 170, 180, 30, 0, 1, 1, 1},
        {"btn_UsePitchBend", "RockerSwitch", 230, 240, 180, 30, 0, 1, 1, 1},
        {"", "Group", 430, 50, 510, 450, 0, 0, 0, 0},
        {"sld_StringQuality", "CustomSlider", 450, 100, 300, 30, 0, 1, 0, 0.5},
        {"sld_HammerTipsHardness", "CustomSlider", 450, 170, 300, 30, 0, 1, 0, 0.5},
        {"sld_ReleaseLength", "CustomSlider", 450, 240, 300, 30, 0, 1, 0, 0.5},
        {"sld_WoodNoise", "CustomSlider", 450, 310, 300, 30, 0, 1, 0, 0.5},
        {"sld_BridgePickupPosition", "CustomSlider", 450, 380, 300, 30, 0, 1, 0, 0.5},
        {"sld_NeckPickupPosition", "CustomSlider", 450, 450, 300, 30, 0, 1, 0, 0.5},
        {"sld_PickupFeedback", "CustomKnob", 800, 100, 120, 120, 0, 1, 0, 0},
        {"lbl_FeedbackWarning", "Label", 800, 220, 120, 30, 0, 0, 0, 0},
        {"btn_OpenDeviceSettings", "TextButton", 10, 430, 140, 30, 0, 0, 0, 0},
    };
    const Row help[] = {
        {"lbl_VersionInfo", "Label", 5, 10, 300, 22, 0, 0, 0, 0},
        {"btn_Help_back", "SingleImgButton", 820, 10, 24, 24, 0, 0, 0, 0},
        {"btn_Help_search", "SingleImgButton", 860, 10, 24, 24, 0, 0, 0, 0},
        {"btn_Help_next", "SingleImgButton", 900, 10, 24, 24, 0, 0, 0, 0},
        {"btn_Help_close", "SingleImgButton", 978, 5, 40, 40, 0, 0, 0, 0},
        {"text_Help", "HtmlView", 5, 60, 1014, 448, 0, 0, 0, 0},
    };

    // The count assertion returns only from this lambda, so a panel with a wrong count skips its
    // rows while the other panels are still checked.
    const auto check = [] (const juce::String& panelName, const Row* rows, size_t count)
    {
        const auto& controls = panelNamed (panelName).controls;
        ASSERT_EQ (controls.size(), count) << panelName;
        for (size_t i = 0; i < count; ++i)
        {
            const auto& control = controls[i];
            const auto& row = rows[i];
            // Each failure is labelled with its panel, row index and id.
            SCOPED_TRACE (panelName + " row " + juce::String ((int) i) + " " + row.id);
            EXPECT_EQ (control.id, row.id);
            EXPECT_EQ (control.type, row.type);
            EXPECT_EQ (control.bounds, juce::Rectangle<int> (row.x, row.y, row.w, row.h));
            EXPECT_DOUBLE_EQ (control.minimum, row.minimum);
            EXPECT_DOUBLE_EQ (control.maximum, row.maximum);
            EXPECT_DOUBLE_EQ (control.step, row.step);
            EXPECT_DOUBLE_EQ (control.defaultValue, row.defaultValue);
            // Every control except a Group carries its type element.
            EXPECT_EQ (control.settings.isPresent(), control.type != "Group") << "type element";
        }
    };
    check ("MAIN", main, std::size (main));
    check ("SETTINGS", settings, std::size (settings));
    check ("HELP", help, std::size (help));
}

TEST (InstrumentDescription, ItemLists)
{
    EXPECT_EQ (itemTexts (controlWithId ("cmb_WahType")),
               juce::StringArray ("1 LFO", "2 Dynamic", "3 Manual"));
    EXPECT_EQ (itemTexts (controlWithId ("cmb_AmpType")),
               juce::StringArray ("1 TWIN", "2 JCM", "3 AC", "4 RJC", "5 BASS"));
    // The file menu uses id 0 for its separator and jumps from 3 to 10, so ids are not positions.
    // Program names are not in the description, which is why cmb_SelectProgram has no items.
    EXPECT_EQ (itemTexts (controlWithId ("cmb_FileMenu")),
               juce::StringArray ("1 Initialize Program", "2 Delete Program", "3 Reload Factory Bank", "0 -",
                                  "10 User's Manual", "11 About Velmora"));
    EXPECT_EQ (itemTexts (controlWithId ("cmb_WahControl")),
               juce::StringArray ("1 Mod.Wheel CC# 1", "2 Pedal CC# 4", "3 Pedal CC# 11"));
    EXPECT_EQ (itemTexts (controlWithId ("cmb_OctaveShift")),
               juce::StringArray ("1 Normal", "2 Octave Down", "3 Octave Up"));
    EXPECT_TRUE (controlWithId ("cmb_SelectProgram").settings.items.empty());

    // The tuning list: one entry per Hz from 430 to 450, the reference marked.
    const auto& tuning = controlWithId ("cmb_GlobalTuning").settings.items;
    ASSERT_EQ (tuning.size(), 21u);
    for (int n = 1; n <= 21; ++n)
    {
        EXPECT_EQ (tuning[(size_t) n - 1].id, n);
        const auto expected = "A = " + juce::String (429 + n) + " Hz" + (n == 11 ? " (default)" : "");
        EXPECT_EQ (tuning[(size_t) n - 1].text, expected);
    }

    // Sixteen channel items are followed by id 17, OMNI, which matches the box's range of 1 to 17
    // and its default of 17.
    const auto& channels = controlWithId ("cmb_MidiChannel").settings.items;
    ASSERT_EQ (channels.size(), 17u);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ (channels[(size_t) n - 1].text, "Channel " + juce::String (n));
    EXPECT_EQ (channels[16].id, 17);
    EXPECT_EQ (channels[16].text, "OMNI");
}

TEST (InstrumentDescription, ShadowsAndLabelColours)
{
    // Each shadow becomes "hex radius x, y", for example "80000000 15 2, 2". The map must equal
    // the expected one exactly, so no other control may have a shadow.
    std::map<juce::String, juce::String> shadows;
    for (const auto& panel : shipped().panels)
        for (const auto& control : panel.controls)
            if (control.shadow.has_value())
                shadows[control.id] = juce::String::toHexString ((int) control.shadow->colour.getARGB()) +
                                      " " + juce::String (control.shadow->radius) + " " +
                                      control.shadow->offset.toString();

    const std::map<juce::String, juce::String> expected{
        {"btn_WahSwitch", "80000000 10 1, 1"},    {"cmb_WahType", "80000000 10 1, 1"},
        {"btn_AmpSwitch", "80000000 10 1, 1"},    {"cmb_AmpType", "80000000 10 1, 1"},
        {"btn_PhaserSwitch", "80000000 10 1, 1"}, {"sld_WahRateSens", "80000000 15 2, 2"},
        {"sld_Overdrive", "80000000 15 2, 2"},    {"sld_DelayLevel", "80000000 15 2, 2"},
        {"sld_DelayTime", "80000000 15 2, 2"},    {"sld_DelayFeedback", "80000000 15 2, 2"},
        {"sld_DelaySpread", "80000000 15 2, 2"},  {"sld_ReverbLevel", "80000000 15 2, 2"},
        {"sld_ReverbDecay", "80000000 15 2, 2"},  {"sld_ReverbDamp", "80000000 15 2, 2"},
        {"sld_ReverbSize", "80000000 15 2, 2"},   {"sld_PhaserRate", "80000000 10 2, 2"},
        {"sld_PhaserDepth", "80000000 10 2, 2"},  {"sld_PickupFeedback", "ffff8080 20 0, 0"},
    };
    EXPECT_EQ (shadows, expected);

    // Controls without a LabelColor take white; the effect section's labels are cream.
    EXPECT_EQ (controlWithId ("btn_OpenMenu").labelColour.getARGB(), 0xffffffffu);
    EXPECT_EQ (controlWithId ("sld_Volume").labelColour.getARGB(), 0xffe3e8c8u);
    EXPECT_EQ (controlWithId ("sld_WoodNoise").labelColour.getARGB(), 0xffc8c8cau);
    // BackgroundColor comes from the switch's type element, unlike LabelColor, which belongs to
    // the control itself.
    EXPECT_EQ (controlWithId ("btn_WahSwitch").settings.colour ("BackgroundColor", {}).getARGB(),
               0xff383a32u);
    EXPECT_EQ (controlWithId ("lbl_VersionInfo").content, "Orv Velmora - User's manual");
    // This restriction is why device settings are reached only from the standalone program.
    EXPECT_EQ (controlWithId ("btn_OpenDeviceSettings").restriction->showIf, "Standalone");
}

// Every character of the description must be below 128. The fatal assertion stops at the first
// offender instead of reporting each character.
TEST (InstrumentDescription, IsAscii)
{
    const auto text = editortest::shippedDescription();
    ASSERT_TRUE (text.isNotEmpty());
    for (auto c : text)
        ASSERT_LT ((int) c, 128);
}
