#include "VelmoraAudioProcessorEditor.h"

#include "COrvLogo.h"
#include "ControlIds.h"
#include "EditorMessages.h"
#include "MobileStyleTextEditor.h"
#include "OrvAnimatedAboutScreen.h"
#include "OrvCustomComboBox.h"
#include "OrvDialogWindow.h"
#include "OrvHtmlTextEdit.h"
#include "ProductInfo.h"
#include "VelmoraAudioProcessor.h"
#include "WaitingWindowInput.h"

namespace
{
// The design surface's look around its controls.
constexpr juce::uint32 dialogBackground = 0xFA1A1010;
constexpr float dialogScale = 1.25f;
constexpr juce::uint32 logoIdleColour = 0x40FFFFFF;
constexpr juce::uint32 searchHitText = 0xFF000000;
constexpr juce::uint32 searchHitBackground = 0xFFFFFF00;
constexpr int bubbleFadeOutMs = 150;

// Knobs of the main panel answer to long drags, so that a small move is a fine change.
constexpr int mainPanelDragSensitivity = 200;

const char* const firstHelpPage = "help.htm";

int highestItemId (const OrvCustomComboBox& box)
{
    int highest = 0;
    for (int i = 0; i < box.getNumItems(); ++i)
        highest = juce::jmax (highest, box.getItem (i)->itemId);
    return highest;
}
} // namespace

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& processor)
    : VelmoraAudioProcessorEditor (processor, UiEnvironment::ofThisProgram())
{
}

VelmoraAudioProcessorEditor::VelmoraAudioProcessorEditor (VelmoraAudioProcessor& processor,
                                                          UiEnvironment environmentToUse)
    : juce::AudioProcessorEditor (processor), audioProcessor (processor),
      environment (std::move (environmentToUse)), gestures (processor)
{
    // refreshProgramList posts "ProgramChanged" to the editor itself.
    addActionListener (this);

    // Opaque: its margins and its design surface's panels paint every pixel, so the window
    // around it paints nothing beneath it. Scaled by anything but 1, the surface no longer
    // hides what lies beneath it from the framework, and the window would otherwise fill
    // its whole area before every repaint of the surface (each frame of the about screen).
    setOpaque (true);

    // No design surface yet: the resize this causes lays nothing out.
    setSize (designWidth, designHeight);

    createUI();
    showFileNotices();
    audioProcessor.handMessageThreadWorkToEditor (true);
    startTimer (timerIntervalMs);
}

const char* const VelmoraAudioProcessorEditor::fileNoticeTitle = "NOTE!";

void VelmoraAudioProcessorEditor::showFileNotices()
{
    // A dialog on show (a question, the retune's wait) is not replaced: the notices wait
    // for a later tick.
    if (dialog == nullptr || dialog->isVisible() || !audioProcessor.hasFileNotices())
        return;

    const auto notices = audioProcessor.takeFileNotices();
    if (!notices.isEmpty())
        dialog->show (OrvDialogWindow::messageType, fileNoticeTitle, notices.joinIntoString ("\n"),
                      [] (bool) {});
}

VelmoraAudioProcessorEditor::~VelmoraAudioProcessorEditor()
{
    audioProcessor.removeActionListener (this);
    removeActionListener (this);
    stopTimer();
    audioProcessor.handMessageThreadWorkToEditor (false);

    // The overlays live inside the design surface: each goes before the surface itself.
    valueBubble.reset();
    aboutScreen.reset();
    logo.reset();
    dialog.reset();
    textPrompt.reset();
    pluginUI.reset();
}

void VelmoraAudioProcessorEditor::createUI()
{
    pluginUI = std::make_unique<PluginUI> (environment);
    pluginUI->setVisible (true);
    addChildComponent (*pluginUI);
    pluginUI->tabs->setTabBarDepth (0);

    pluginUI->loadEmbeddedDescription();

    pluginUI->addMouseListener (this, true);

    dialog = std::make_unique<OrvDialogWindow>();
    dialog->setTransform (juce::AffineTransform::scale (dialogScale));
    dialog->setColour (juce::AlertWindow::backgroundColourId, juce::Colour (dialogBackground));
    pluginUI->addChildComponent (*dialog);

    auto* mainPanel = pluginUI->tabs->getNumTabs() > 0 ? pluginUI->tabs->getTabContentComponent (0) : nullptr;

    if (mainPanel != nullptr)
        for (auto* child : mainPanel->getChildren())
            if (auto* slider = dynamic_cast<juce::Slider*> (child))
                slider->setMouseDragSensitivity (mainPanelDragSensitivity);

    logo = std::make_unique<COrvLogo>();
    logo->setBounds (pluginUI->getWidth() - 162, 15, 150, 50);
    logo->colour = juce::Colour (logoIdleColour);
    logo->onClick = [this] (const juce::MouseEvent&) { showAboutScreen(); };
    if (mainPanel != nullptr)
        mainPanel->addAndMakeVisible (*logo);

    valueBubble = std::make_unique<juce::BubbleMessageComponent> (bubbleFadeOutMs);
    valueBubble->setColour (juce::BubbleComponent::backgroundColourId, juce::Colour (0xFF000000));
    valueBubble->setColour (juce::BubbleComponent::outlineColourId, juce::Colour (0xFFFFFFFF));
    valueBubble->setAllowedPlacement (juce::BubbleComponent::above);
    pluginUI->addChildComponent (*valueBubble);

    programSelector = pluginUI->findControlOfType<OrvCustomComboBox> (
        ControlId::selectProgram, pluginUI->findPanel (PanelName::main), 0);

    if (auto* versionLabel = pluginUI->findLabel (ControlId::versionInfo))
        versionLabel->setText (juce::String ("v.") + ProductInfo::version, juce::dontSendNotification);

    auto* helpView = pluginUI->findControlOfType<OrvHtmlTextEdit> (ControlId::helpText,
                                                                   pluginUI->findPanel (PanelName::help), 0);
    helpViewer.bind (helpView, environment);
    if (helpView != nullptr)
    {
        helpViewer.openPage (firstHelpPage, false);
        helpView->getTextEditor().setColour (juce::TextEditor::highlightedTextColourId,
                                             juce::Colour (searchHitText));
        helpView->getTextEditor().setColour (juce::TextEditor::highlightColourId,
                                             juce::Colour (searchHitBackground));
        helpView->onLinkClicked = [safeThis = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (
                                       this)] (const juce::String& link)
        {
            if (safeThis != nullptr)
                safeThis->helpViewer.openPage (link, false);
        };
    }

    pluginUI->onValueChanged = [this] (const juce::String& productCode, const juce::String& controlID,
                                       double value) { handleControlChange (productCode, controlID, value); };

    refreshProgramList();
    loadGlobalSettingsIntoUI();

    // Directly, not queued: the window shows the processor's values from its first paint.
    actionListenerCallback (EditorMessages::updateUI);

    resized();
}

//==============================================================================
void VelmoraAudioProcessorEditor::paint (juce::Graphics& g)
{
    // The margins around a design surface scaled to another aspect ratio, and its outermost
    // pixels, which a surface scaled by parts of a pixel covers only in part. Not the rest:
    // the framework leaves an opaque child's area out of its parent's paint only when the
    // child is not scaled, and the surface paints every one of those pixels itself (an
    // animated about screen over it would otherwise have them all filled on every frame).
    juce::RectangleList<int> margins (getLocalBounds());
    if (pluginUI != nullptr)
        margins.subtract (pluginUI->getBoundsInParent().reduced (1));
    g.setColour (juce::Colour (0xFF000000));
    g.fillRectList (margins);
}

void VelmoraAudioProcessorEditor::resized()
{
    if (pluginUI == nullptr)
        return;

    // The whole surface stays visible, centred, at the largest scale that fits.
    const auto scale =
        juce::jmin ((float) getHeight() / (float) designHeight, (float) getWidth() / (float) designWidth);
    pluginUI->setTransform (juce::AffineTransform::scale (scale));
    pluginUI->centreWithSize (pluginUI->getWidth(), pluginUI->getHeight());
}

bool VelmoraAudioProcessorEditor::keyPressed (const juce::KeyPress&, juce::Component*)
{
    return true;
}

//==============================================================================
void VelmoraAudioProcessorEditor::timerCallback()
{
    // The processor's message-thread work: its notifications reach this editor by messages.
    audioProcessor.editorTimerTick();

    if (aboutScreen != nullptr)
    {
        aboutScreen->advanceTick();
        aboutScreen->repaint();
    }

    // A silent instrument leaves the logo as it is: an open window then costs nothing.
    const auto level = audioProcessor.getOutputPeak();
    if (level != shownLevel || level != 0.0f)
    {
        logo->showLevel (level);
        shownLevel = level;
    }

    // A release the window never saw (over a list that closed, outside the surface) still
    // ends the gestures its press held.
    if (juce::Desktop::getInstance().getNumDraggingMouseSources() == 0)
        gestures.released();

    showFileNotices();

    // A click that reached the program but waits unread is answered now, not when the
    // pointer next moves. Last: what it answers may close the window.
    (void) WaitingWindowInput::deliver();
}

void VelmoraAudioProcessorEditor::mouseDown (const juce::MouseEvent& e)
{
    auto* pressed = e.originalComponent;
    if (pressed == nullptr || pluginUI == nullptr ||
        (pressed != pluginUI.get() && !pluginUI->isParentOf (pressed)))
        return;

    lastClickBounds = pressed->getBoundsInParent();

    const auto id = pressed->getComponentID();
    const auto index = findParameterIndex (id);
    if (index < 0)
        return;

    if (auto* parameter = audioProcessor.getParameters()[index])
    {
        // The press begins the edit a host records, whether or not the value moves.
        gestures.pressed (index);
        showValueBubble (index, denormaliseParameterValue (id, parameter->getValue()));
    }
}

void VelmoraAudioProcessorEditor::mouseUp (const juce::MouseEvent&)
{
    gestures.released();
}

void VelmoraAudioProcessorEditor::showAboutScreen()
{
    aboutScreen = std::make_unique<OrvAnimatedAboutScreen>();
    aboutScreen->setBounds (0, 0, pluginUI->getWidth(), pluginUI->getHeight());
    pluginUI->addChildComponent (*aboutScreen);
    aboutScreen->show();
}

//==============================================================================
void VelmoraAudioProcessorEditor::actionListenerCallback (const juce::String& message)
{
    if (message.startsWith (EditorMessages::updateParameterPrefix))
    {
        // A text that names no row moves nothing.
        const auto index = EditorMessages::parseUpdateParameter (message);
        if (index >= 0)
            moveControlToParameter (index);
    }
    else if (message == EditorMessages::updateUI)
    {
        for (auto* parameter : audioProcessor.getParameters())
            moveControlToParameter (parameter->getParameterIndex());
    }
    else if (message == EditorMessages::programChanged)
    {
        showProgramInSelector();
    }
    else if (message == EditorMessages::closeDialog)
    {
        dialog->close();
    }
}

void VelmoraAudioProcessorEditor::moveControlToParameter (int parameterIndex)
{
    auto* parameter = audioProcessor.getParameters()[parameterIndex];
    if (parameter == nullptr || !juce::isPositiveAndBelow (parameterIndex, parameterCount))
        return;

    const auto& id = parameterTable[parameterIndex].id;
    double value = denormaliseParameterValue (id, parameter->getValue());

    if (parameterKind (parameterIndex) == ParameterKind::choice)
    {
        // Choices are 0-based, their boxes' item IDs 1-based. A choice beyond the box's
        // last item shows that item: the wah's fourth mode sounds as its third, "Manual".
        auto itemId = juce::roundToInt (value) + 1;
        for (auto* box : pluginUI->getBuiltControls().ofType<OrvCustomComboBox>())
            if (box->getComponentID() == id && box->getNumItems() > 0)
                itemId = juce::jmin (itemId, highestItemId (*box));
        value = itemId;
    }

    pluginUI->setControlValue (id, value);
}

void VelmoraAudioProcessorEditor::showProgramInSelector()
{
    if (programSelector == nullptr)
        return;

    const auto current = audioProcessor.getCurrentProgram();
    const auto count = audioProcessor.getProgramBank().getNumPrograms();

    if (juce::isPositiveAndBelow (current, count))
        programSelector->setSelectedId (current + 1);
    else
        programSelector->setDisplayedText (ProgramBank::emptyProgramName);
}
