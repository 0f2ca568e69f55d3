#include "StandaloneFilterWindow.h"

#include "StoredSettings.h"

namespace OrvStandalone
{
StandaloneFilterWindow::StandaloneFilterWindow (
    const juce::String& title, juce::Colour backgroundColour, juce::PropertySet* settingsToUse,
    const juce::String& preferredDefaultDeviceName,
    const juce::Array<StandalonePluginHolder::PluginInOuts>& channels)
    : juce::DocumentWindow (title, backgroundColour,
                            juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton, true),
      settings (settingsToUse)
{
    setTitleBarButtonsRequired (juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton,
                                false);

    pluginHolder = std::make_unique<StandalonePluginHolder> (settings, preferredDefaultDeviceName, channels);

    // The window is on the desktop and holds its holder by now, so an editor that looks
    // for the holder (for its device page) already finds it.
    setContentOwned (new MainContentComponent (*this), true);

    // Resizable or not before placing: a resizable window grows a border, and the
    // centring must see the final size.
    if (auto* processor = pluginHolder->getProcessor())
    {
        // The audio thread may hold this lock while it renders a block.
        const juce::ScopedLock lock (processor->getCallbackLock());

        if (auto* editor = processor->getActiveEditor())
            setResizable (editor->isResizable(), false);
    }

    const auto x = settings != nullptr
                       ? StoredSettings::readCoordinate (*settings, StoredSettings::windowXKey)
                       : std::nullopt;
    const auto y = settings != nullptr
                       ? StoredSettings::readCoordinate (*settings, StoredSettings::windowYKey)
                       : std::nullopt;

    if (!x.has_value() || !y.has_value() || *x == absentPosition || *y == absentPosition)
    {
        centreWithSize (getWidth(), getHeight());
    }
    else
    {
        // A stored position may be anything; the framework's display lookup overflows on
        // coordinates near the ends of the int range, so it only ever sees one that lies
        // on the displays.
        const auto position = StoredSettings::limitToDisplays ({*x, *y}, getLocalBounds(),
                                                               StoredSettings::getAllDisplaysArea());
        setBoundsConstrained ({position.x, position.y, getWidth(), getHeight()});
    }
}

StandaloneFilterWindow::~StandaloneFilterWindow()
{
    storePosition();

    pluginHolder->stopPlaying();
    clearContentComponent();
    pluginHolder.reset();
}

void StandaloneFilterWindow::storePosition()
{
    if (settings != nullptr)
    {
        settings->setValue (StoredSettings::windowXKey, getX());
        settings->setValue (StoredSettings::windowYKey, getY());
    }
}

void StandaloneFilterWindow::resized()
{
    juce::DocumentWindow::resized();
}

void StandaloneFilterWindow::closeButtonPressed()
{
    pluginHolder->savePluginState();
    juce::JUCEApplicationBase::quit();
}

//==============================================================================
StandaloneFilterWindow::MainContentComponent::MainContentComponent (StandaloneFilterWindow& ownerWindow)
    : owner (ownerWindow)
{
    if (auto* processor = owner.getPluginHolder()->getProcessor())
    {
        if (processor->hasEditor())
            editor.reset (processor->createEditorIfNeeded());
        else
            editor = std::make_unique<juce::GenericAudioProcessorEditor> (*processor);
    }

    if (editor == nullptr)
        return;

    editor->addComponentListener (this);
    componentMovedOrResized (*editor, false, true);
    addAndMakeVisible (*editor);

    if (auto* constrainer = editor->getConstrainer())
    {
        const auto border = owner.getContentComponentBorder();
        const auto extraWidth = border.getLeftAndRight();
        const auto extraHeight = border.getTopAndBottom();

        owner.setResizeLimits (juce::jmax (10, constrainer->getMinimumWidth() + extraWidth),
                               juce::jmax (10, constrainer->getMinimumHeight() + extraHeight),
                               constrainer->getMaximumWidth() + extraWidth,
                               constrainer->getMaximumHeight() + extraHeight);

        const auto size = getSizeToContainEditor();
        setSize (size.getWidth(), size.getHeight());
    }
}

StandaloneFilterWindow::MainContentComponent::~MainContentComponent()
{
    if (editor == nullptr)
        return;

    editor->removeComponentListener (this);
    editor->processor.editorBeingDeleted (editor.get());
    editor.reset();
}

void StandaloneFilterWindow::MainContentComponent::resized()
{
    if (editor == nullptr)
        return;

    // The editor may be scaled by a transform: place it so that, transformed, it covers
    // the whole content area.
    const auto area = getLocalBounds();
    const auto topLeft = area.getTopLeft().toFloat().transformedBy (editor->getTransform().inverted());
    const auto size = editor->getLocalArea (this, area);

    editor->setBoundsConstrained (size.withPosition (topLeft.roundToInt()));
}

juce::Rectangle<int> StandaloneFilterWindow::MainContentComponent::getSizeToContainEditor() const
{
    if (editor == nullptr)
        return {};

    return getLocalArea (editor.get(), editor->getLocalBounds());
}

void StandaloneFilterWindow::MainContentComponent::componentMovedOrResized (juce::Component&, bool, bool)
{
    if (editor == nullptr)
        return;

    const auto size = getSizeToContainEditor();
    setSize (size.getWidth(), size.getHeight());
}
} // namespace OrvStandalone
