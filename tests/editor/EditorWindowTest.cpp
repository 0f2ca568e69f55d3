// The instrument's window on a real processor: what it shows when it opens, how it scales,
// and how it follows the processor's messages.

#include "EditorFixture.h"

#include "COrvLogo.h"
#include "EditorMessages.h"
#include "InstrumentEditor.h"
#include "OrvAnimatedAboutScreen.h"
#include "OrvCustomComboBox.h"
#include "OrvDialogWindow.h"
#include "OrvHtmlTextEdit.h"

#include <gtest/gtest.h>

using editortest::Deliverable;
using editortest::OpenEditor;
namespace Row = ParameterIndex;

namespace
{
// What a control of a parameter shows, in the table's units (item IDs for choices).
double shownValue (juce::Component& control)
{
    // The control kinds are tried in order: a slider gives its value as it stands, a button gives
    // 1 or 0 from its toggle state, and the custom combo box gives its selected item ID. Any other
    // component throws, so a test that walks every bound control fails loudly instead of comparing
    // a made-up number.
    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
        return slider->getValue();
    if (auto* button = dynamic_cast<juce::Button*> (&control))
        return button->getToggleState() ? 1.0 : 0.0;
    if (auto* box = dynamic_cast<OrvCustomComboBox*> (&control))
        return box->getSelectedId();
    throw std::runtime_error (("no value for " + control.getComponentID()).toStdString());
}

// Every control of the window that is bound to a parameter, with the parameter's row.
std::vector<std::pair<int, juce::Component*>> parameterControls (PluginUI& ui)
{
    // Only the direct children of each panel in ui.panels are looked at. A child is kept, with its
    // row, when findParameterIndex maps its component ID to a row of 0 or more.
    std::vector<std::pair<int, juce::Component*>> found;
    for (auto* panel : ui.panels)
        for (auto* child : panel->getChildren())
            if (const auto index = findParameterIndex (child->getComponentID()); index >= 0)
                found.emplace_back (index, child);
    return found;
}

// The processor's value as its control must show it.
double expectedShown (VelmoraAudioProcessor& processor, int index)
{
    // The processor's normalised value is turned back into table units by the parameter's id. For
    // a choice that value is a zero-based position, so it is rounded and raised by one to match
    // combo box item IDs, which start at 1: position 2 must show as item ID 3.
    const auto& id = parameterTable[index].id;
    const auto value = denormaliseParameterValue (id, processor.getParameters()[index]->getValue());
    return parameterKind (index) == ParameterKind::choice ? juce::roundToInt (value) + 1 : value;
}
} // namespace

TEST (EditorWindow, OpensWithLogoVersionManualAndEveryParameterShown)
{
    OpenEditor window;
    auto& editor = *window.editor;
    auto& ui = window.ui();

    // The window opens at the 1024x512 design size, on MAIN, with a tab bar depth of 0, so no tab
    // strip takes room from the panels.
    EXPECT_EQ (editor.getWidth(), 1024);
    EXPECT_EQ (editor.getHeight(), 512);
    EXPECT_EQ (ui.tabs->getTabBarDepth(), 0);
    EXPECT_EQ (window.currentPanel(), "MAIN");

    auto& logo = editor.getLogo();
    EXPECT_EQ (logo.getParentComponent(), ui.findPanel ("MAIN"));
    // The logo is 150x50 on the MAIN panel, 15 pixels down; its right edge falls at 1024 - 162 +
    // 150 = 1012, 12 pixels in from the panel's right edge.
    EXPECT_EQ (logo.getBounds(), juce::Rectangle<int> (1024 - 162, 15, 150, 50));
    EXPECT_TRUE (logo.isVisible());

    auto* version = ui.findLabel ("lbl_VersionInfo");
    ASSERT_NE (version, nullptr);
    EXPECT_EQ (version->getText(), "v.1.0.0");

    auto* help = dynamic_cast<OrvHtmlTextEdit*> (&window.control ("HELP", "text_Help"));
    ASSERT_NE (help, nullptr);
    EXPECT_TRUE (help->getTextEditor().getText().contains ("Velmora manual"));
    // The help view starts on its first page, so the history holds exactly one entry. Search hits
    // are drawn yellow with black text.
    EXPECT_EQ (editor.getHelpViewer().getHistory().size(), 1);
    EXPECT_EQ (help->getTextEditor().findColour (juce::TextEditor::highlightColourId),
               juce::Colour (0xFFFFFF00));
    EXPECT_EQ (help->getTextEditor().findColour (juce::TextEditor::highlightedTextColourId),
               juce::Colour (0xFF000000));

    auto& dialog = editor.getDialog();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.getParentComponent(), &ui);
    // The dialog is a hidden child of the design surface, so the surface's own scale applies to it
    // on top of its 1.25 transform.
    EXPECT_EQ (dialog.getTransform(), juce::AffineTransform::scale (1.25f));

    // The knobs of the main panel answer to long drags.
    auto& volume = window.controlOfType<juce::Slider> ("MAIN", "sld_Volume");
    // JUCE reads this as the number of pixels a drag must cover to sweep the knob's whole range.
    EXPECT_EQ (volume.getMouseDragSensitivity(), 200);

    const auto controls = parameterControls (ui);
    // There can be more controls than parameters, because one row may have several controls. Each
    // control must show its row's value to within 1e-6.
    EXPECT_GE (controls.size(), (size_t) parameterCount);
    for (const auto& [index, control] : controls)
        EXPECT_NEAR (shownValue (*control), expectedShown (*window.processor, index), 1.0e-6)
            << control->getComponentID();
}

TEST (EditorWindow, ANewWindowShowsTheProcessorsCurrentValues)
{
    OpenEditor window;

    // Values away from every default, set as a host would.
    window.setParameter (Row::volume, 0.25f);
    // These are normalised 0..1 values, chosen to be away from every default so that a window
    // showing defaults would fail.
    window.setParameter (Row::wahType, 2.0f / 3.0f);
    window.setParameter (Row::ampType, 1.0f);
    window.setParameter (Row::brilliant, 0.0f);
    window.setParameter (Row::delayTime, 0.125f);

    // The editor is made through the processor, as a host opens it, after install(). The cast
    // proves that the processor handed back VelmoraAudioProcessorEditor.
    InstrumentEditor::install();
    std::unique_ptr<juce::AudioProcessorEditor> created (window.processor->createEditor());
    auto* editor = dynamic_cast<VelmoraAudioProcessorEditor*> (created.get());
    ASSERT_NE (editor, nullptr) << "createEditor must give the instrument's own window";

    for (const auto& [index, control] : parameterControls (editor->getPluginUI()))
        EXPECT_NEAR (shownValue (*control), expectedShown (*window.processor, index), 1.0e-6)
            << control->getComponentID();

    // The processor is told before the unique_ptr deletes the editor, the order JUCE asks of a
    // host.
    window.processor->editorBeingDeleted (created.get());
}

TEST (EditorWindow, OnlyTheNewestWindowHearsTheProcessor)
{
    OpenEditor window;
    InstrumentEditor::install();
    auto& processor = *window.processor;

    // Two windows share one processor. After a change is delivered, only the second, newer window
    // moves; the first keeps the volume it showed before.
    std::unique_ptr<juce::AudioProcessorEditor> first (processor.createEditor());
    std::unique_ptr<juce::AudioProcessorEditor> second (processor.createEditor());
    auto& firstUi = dynamic_cast<VelmoraAudioProcessorEditor&> (*first).getPluginUI();
    auto& secondUi = dynamic_cast<VelmoraAudioProcessorEditor&> (*second).getPluginUI();
    const auto volumeOf = [] (PluginUI& ui)
    { return ui.findControlOfType<juce::Slider> ("sld_Volume", ui.findPanel ("MAIN"), 0)->getValue(); };
    const auto before = volumeOf (firstUi);

    window.setParameter (Row::volume, 0.125f);
    // setParameter leaves the processor's message queued; deliver() dispatches it so the window
    // can react.
    window.deliver();

    EXPECT_DOUBLE_EQ (volumeOf (secondUi), 0.125);
    EXPECT_DOUBLE_EQ (volumeOf (firstUi), before);

    // Each editor is announced as deleted before it is destroyed, newest first.
    processor.editorBeingDeleted (second.get());
    second.reset();
    processor.editorBeingDeleted (first.get());
    first.reset();

    // A message queued for a closed window reaches nobody.
    window.setParameter (Row::volume, 0.5f);
    // Delivering after both windows are gone must not touch either of them; the test passes if
    // this returns.
    window.deliver();
}

TEST (EditorWindow, ScalesTheDesignSurfaceWholeAndCentred)
{
    struct Case
    {
        int width, height;
        float scale;
        juce::Rectangle<int> surface; // as the window shows it
    };
    // In every case the scale is the smaller of width/1024 and height/512, and the spare room is
    // split evenly. For 1024x768 the scale is 1 and the 256 spare rows give 128 above and 128
    // below. For 3072x1024 the scale is 2, the surface is 2048 wide, and the 1024 spare columns
    // give 512 on each side.
    const Case cases[] = {
        {1024, 512, 1.0f, {0, 0, 1024, 512}},     {2048, 1024, 2.0f, {0, 0, 2048, 1024}},
        {1024, 768, 1.0f, {0, 128, 1024, 512}},   // black bands above and below
        {3072, 1024, 2.0f, {512, 0, 2048, 1024}}, // and left and right
        {512, 256, 0.5f, {0, 0, 512, 256}},
    };

    OpenEditor window;
    auto& editor = *window.editor;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + "x" + juce::String (c.height));
        editor.setSize (c.width, c.height);
        EXPECT_EQ (window.ui().getTransform(), juce::AffineTransform::scale (c.scale));
        EXPECT_EQ (window.ui().getBoundsInParent(), c.surface);

        // Black margins, the main panel's picture inside the surface.
        const auto image = velmora::test::paintToImage (editor);
        // The top-left pixel is black only when the surface leaves a band there. A pixel two in
        // from the surface's corner must not be black, which shows the panel's picture was painted
        // inside it.
        if (!c.surface.contains (0, 0))
        {
            EXPECT_EQ (image.getPixelAt (0, 0), juce::Colour (0xFF000000));
        }
        const auto inside = c.surface.getTopLeft() + juce::Point<int> (2, 2);
        EXPECT_NE (image.getPixelAt (inside.x, inside.y), juce::Colour (0xFF000000));
    }
}

TEST (EditorWindow, FollowsParameterMessagesWithoutReportingThem)
{
    OpenEditor window;
    auto& editor = *window.editor;
    auto& ui = window.ui();
    std::vector<editortest::Report> reports;
    // Any report that the updates below raise through onValueChanged is recorded here; the last
    // check requires that none came.
    ui.onValueChanged = [&] (const juce::String& code, const juce::String& id, double value) {
        reports.push_back ({code, id, value});
    };

    auto& wahType = window.controlOfType<OrvCustomComboBox> ("MAIN", "cmb_WahType");
    window.processor->getParameters()[Row::wahType]->setValue (1.0f / 3.0f);
    // The update message makes the window read the row from the processor; the normalised value
    // 1/3 selects item ID 2.
    editor.actionListenerCallback (EditorMessages::updateParameter (Row::wahType));
    EXPECT_EQ (wahType.getSelectedId(), 2);
    EXPECT_EQ (wahType.getDisplayedText(), "Dynamic");

    // The wah's fourth mode sounds as "Manual": the three-item box says so.
    window.processor->getParameters()[Row::wahType]->setValue (1.0f);
    // At 1.0 the three-item box is expected to select its last item, ID 3, labelled "Manual".
    editor.actionListenerCallback (EditorMessages::updateParameter (Row::wahType));
    EXPECT_EQ (wahType.getSelectedId(), 3);
    EXPECT_EQ (wahType.getDisplayedText(), "Manual");

    // Texts that name no row move nothing, control 0 least of all.
    auto& volume = window.controlOfType<juce::Slider> ("MAIN", "sld_Volume");
    window.processor->getParameters()[Row::volume]->setValue (0.9f);
    // The slider is set away from the processor's 0.9, so any of these messages wrongly read as an
    // update would move it. The messages cover an empty number, one past the table, a negative,
    // non-digits, a leading space, hex, a number too big for an int, the wrong case and unrelated
    // text.
    ui.setControlValue ("sld_Volume", 0.123);
    const auto onePastTheTable = EditorMessages::updateParameter (parameterCount);
    for (const auto* message : {"UpdateParameter=", onePastTheTable.toRawUTF8(), "UpdateParameter=-1",
                                "UpdateParameter=abc", "UpdateParameter= 0", "UpdateParameter=0x0",
                                "UpdateParameter=99999999999999999999", "updateparameter=0", "Nonsense"})
    {
        editor.actionListenerCallback (message);
        EXPECT_DOUBLE_EQ (volume.getValue(), 0.123) << message;
    }

    // updateUI refreshes every control from the processor, so the slider now reaches 0.9.
    editor.actionListenerCallback (EditorMessages::updateUI);
    EXPECT_NEAR (volume.getValue(), 0.9, 1.0e-6);

    EXPECT_TRUE (reports.empty());
}

TEST (EditorWindow, ProgramChangedShowsTheCurrentProgramOrEmpty)
{
    // A bank of three programs is written into the folder before the window opens, so the selector
    // starts on "One".
    OpenEditor window ({},
                       [] (const juce::File& folder) {
                           editortest::writeBank (folder, {"One", "Two", "Three"});
                       });
    auto& editor = *window.editor;
    auto* selector = editor.getProgramSelector();
    ASSERT_NE (selector, nullptr);
    EXPECT_EQ (selector->getDisplayedText(), "One");

    // Program positions count from 0 and item IDs from 1, so position 2 shows as ID 3, "Three",
    // once the message is delivered.
    window.processor->setCurrentProgram (2);
    window.deliver();
    EXPECT_EQ (selector->getSelectedId(), 3);
    EXPECT_EQ (selector->getDisplayedText(), "Three");

    // The current position past the end of the list (its program deleted elsewhere).
    ASSERT_TRUE (window.processor->getProgramBank().deleteProgram (2));
    ASSERT_EQ (window.processor->getCurrentProgram(), 2);
    editor.actionListenerCallback (EditorMessages::programChanged);
    EXPECT_EQ (selector->getDisplayedText(), "Empty Program");
    EXPECT_EQ (selector->getSelectedId(), 3) << "the rows' selection stays as it was";
}

TEST (EditorWindow, CloseDialogEndsTheDialog)
{
    OpenEditor window;
    auto& dialog = window.editor->getDialog();
    // The please-wait dialog is shown modally; the closeDialog message must end that modal state.
    dialog.show (OrvDialogWindow::pleaseWaitType, "PLEASE WAIT!", "...", [] (bool) {});
    EXPECT_TRUE (dialog.isCurrentlyModal (false));

    window.editor->actionListenerCallback (EditorMessages::closeDialog);
    EXPECT_FALSE (dialog.isCurrentlyModal (false));
}

TEST (EditorWindow, LogoFollowsTheOutputLevelAndAboutScreenCountsTicks)
{
    OpenEditor window;
    auto& editor = *window.editor;

    // With no output level yet, the logo is grey at 0.35 in each channel and not turned.
    editor.timerCallback();
    EXPECT_EQ (editor.getLogo().colour, juce::Colour::fromFloatRGBA (0.35f, 0.35f, 0.35f, 1.0f));
    EXPECT_EQ (editor.getLogo().rotation, 0.0f);

    // A note makes the processor publish a level; the logo warms up and turns.
    juce::MidiBuffer midi;
    // The note-on goes only into the first of twenty blocks, with volume at full, so the processor
    // can publish a peak above zero. The next tick sets the rotation to level * 0.05 and the
    // colour from COrvLogo::colourForLevel.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 127), 0);
    window.setParameter (Row::volume, 1.0f);
    for (int block = 0; block < 20; ++block)
        (void) window.playBlock (block == 0 ? midi : juce::MidiBuffer());
    const auto level = window.processor->getOutputPeak();
    ASSERT_GT (level, 0.0f);
    editor.timerCallback();
    EXPECT_FLOAT_EQ (editor.getLogo().rotation, level * 0.05f);
    EXPECT_EQ (editor.getLogo().colour, COrvLogo::colourForLevel (level));

    EXPECT_EQ (editor.getAboutScreen(), nullptr);
    // The about screen is made on demand and covers the design surface. After 760 ticks the test
    // expects its counter to stand at 750. Showing it again gives a screen whose counter is 0.
    editor.showAboutScreen();
    auto* first = editor.getAboutScreen();
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getBounds(), window.ui().getLocalBounds());
    for (int tick = 0; tick < 760; ++tick)
        editor.timerCallback();
    EXPECT_EQ (first->getTickCounter(), 750);

    editor.showAboutScreen();
    EXPECT_EQ (editor.getAboutScreen()->getTickCounter(), 0);
}

TEST (EditorWindow, PressOnAControlShowsItsValue)
{
    OpenEditor window;
    auto& editor = *window.editor;
    window.setParameter (Row::volume, 0.5f);

    auto& volume = window.control ("MAIN", "sld_Volume");
    // A press on the volume knob records the knob's bounds in its parent and shows a bubble with
    // its value as text: 0.5 reads "50%".
    editor.mouseDown (velmora::test::mouseEvent (volume, {10.0f, 10.0f}));
    EXPECT_EQ (editor.getLastClickBounds(), volume.getBoundsInParent());
    EXPECT_EQ (editor.getLastBubbleText(), "50%");
    EXPECT_TRUE (editor.getValueBubble().isVisible());

    // A press on a picture or panel only moves where the next bubble points.
    auto& panel = *window.ui().findPanel ("MAIN");
    // A press on the panel records the panel's bounds, but the bubble text stays as it was.
    editor.mouseDown (velmora::test::mouseEvent (panel, {600.0f, 100.0f}));
    EXPECT_EQ (editor.getLastClickBounds(), panel.getBoundsInParent());
    EXPECT_EQ (editor.getLastBubbleText(), "50%");
}

// A host shows the value of a parameter as the window's bubble does when its control is
// pressed, for every parameter the bubble speaks of, in both states of C/D.
TEST (EditorWindow, TheBubbleSaysWhatTheHostShows)
{
    OpenEditor window;
    auto& editor = *window.editor;
    // The check runs twice, with C/D at 1 and then at 0. Each parameter whose window shows text is
    // looked up on MAIN, then on SETTINGS, and is pressed at seven values; the bubble must match
    // the processor's getCurrentValueAsText.
    int spoken = 0;

    for (const auto pickupSwitchCD : {1.0f, 0.0f})
    {
        window.setParameter (Row::pickupSwitchCD, pickupSwitchCD);

        for (int index = 0; index < parameterCount; ++index)
        {
            if (!parameterMeaning (index).windowShowsText)
                continue;

            const auto& id = parameterTable[index].id;
            // The page of the control shows, so that it can be pressed.
            juce::Component* control = nullptr;
            // The assignment inside the condition runs only while nothing has been found, so MAIN
            // wins over SETTINGS. showPanel is called only for the page that holds the control.
            for (const auto* page : {"MAIN", "SETTINGS"})
            {
                if (control == nullptr &&
                    (control = window.ui().findControl (id, window.ui().findPanel (page), 0)))
                    window.ui().showPanel (page);
            }
            ASSERT_NE (control, nullptr) << id;
            auto& parameter = *window.processor->getParameters()[index];

            for (const auto value : {0.0f, 0.001f, 0.29f, 0.5f, 0.651f, 0.999f, 1.0f})
            {
                window.setParameter (index, value);
                editor.mouseDown (velmora::test::mouseEvent (*control, {2.0f, 2.0f}));
                editor.mouseUp (velmora::test::mouseEvent (*control, {2.0f, 2.0f}));
                EXPECT_EQ (editor.getLastBubbleText(), parameter.getCurrentValueAsText())
                    << id << " at " << value;
                ++spoken;
            }
        }
    }

    // 2 states of C/D times 7 values times 23 parameters gives 322 checks.
    EXPECT_EQ (spoken, 2 * 7 * 23); // 21 continuous parameters and the two pickup switches
}

// The three pages of each deliverable's window at 1x and 2x, with the instrument's own
// artwork and manual where the build embeds them, kept for a reviewer's eyes.
TEST (EditorWindow, PagesPaintedForReview)
{
    // For each deliverable and for scales 1 and 2, the three pages are painted, their width is
    // checked, and each is kept under a name such as "window-plugin-MAIN-2x".
    for (const auto deliverable : {Deliverable::plugIn, Deliverable::standalone})
    {
        OpenEditor window (deliverable, {}, true);
        const juce::String prefix (deliverable == Deliverable::plugIn ? "plugin" : "standalone");
        for (const auto scale : {1, 2})
        {
            window.editor->setSize (1024 * scale, 512 * scale);
            for (const auto* panel : {"MAIN", "SETTINGS", "HELP"})
            {
                window.ui().showPanel (panel);
                const auto image = velmora::test::paintToImage (*window.editor);
                EXPECT_EQ (image.getWidth(), 1024 * scale);
                editortest::keepArtefact (image, "window-" + prefix + "-" + panel + "-" +
                                                     juce::String (scale) + "x");
            }
        }
    }
}
