#include "StandaloneFilterWindow.h"

#include "StoredSettings.h"

#include <cmath>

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

    const auto storedCoordinate = [this] (const juce::String& key)
    {
        return settings != nullptr ? StoredSettings::readCoordinate (*settings, key).value_or (absentPosition)
                                   : absentPosition;
    };
    const auto x = storedCoordinate (StoredSettings::windowXKey);
    const auto y = storedCoordinate (StoredSettings::windowYKey);

    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (x == absentPosition || y == absentPosition)
    {
        if (const auto* display = displays.getPrimaryDisplay())
            fitInto (display->userArea);

        centreWithSize (getWidth(), getHeight());
    }
    else
    {
        // A stored position may be anything; the framework's display lookup overflows on
        // coordinates near the ends of the int range, so it only ever sees one that lies
        // on the displays.
        auto position =
            StoredSettings::limitToDisplays ({x, y}, getLocalBounds(), StoredSettings::getAllDisplaysArea());

        if (const auto* display = displays.getDisplayForPoint (position))
        {
            fitInto (display->userArea);
            position = StoredSettings::limitToDisplays (position, getLocalBounds(), display->userArea);
        }

        setBoundsConstrained ({position.x, position.y, getWidth(), getHeight()});
    }
}

void StandaloneFilterWindow::fitInto (juce::Rectangle<int> usableArea)
{
    auto* content = dynamic_cast<MainContentComponent*> (getContentComponent());
    if (content == nullptr || usableArea.isEmpty())
        return;

    const auto border = getContentComponentBorder();
    content->fitEditorInto ({usableArea.getWidth() - border.getLeftAndRight(),
                             usableArea.getHeight() - border.getTopAndBottom()});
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

    naturalSize = {editor->getWidth(), editor->getHeight()};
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

void StandaloneFilterWindow::MainContentComponent::fitEditorInto (juce::Rectangle<int> space)
{
    // The instrument's editor scales its whole surface to any size it is given.
    if (editor == nullptr || naturalSize.isEmpty())
        return;

    const auto natural = getLocalArea (editor.get(), naturalSize);
    const auto scale = juce::jlimit (smallestScale, 1.0,
                                     juce::jmin ((double) space.getWidth() / natural.getWidth(),
                                                 (double) space.getHeight() / natural.getHeight()));

    // Height from width, so that the surface keeps its proportions to the pixel.
    const auto width = (int) std::floor (naturalSize.getWidth() * scale);
    const auto height = juce::roundToInt (width * (double) naturalSize.getHeight() / naturalSize.getWidth());
    editor->setSize (width, height);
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
