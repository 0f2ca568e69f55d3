#pragma once

#include "StandalonePluginHolder.h"

namespace OrvStandalone
{
/** The standalone program's one window: it owns the plug-in holder and shows the
    processor's editor at the editor's own size, with only a minimise and a close button.
    It keeps its position in the program's settings file ("windowX", "windowY").
    Message thread only. */
class StandaloneFilterWindow : public juce::DocumentWindow
{
public:
    /** Settings are not owned and may be null (nothing is then read or written). */
    StandaloneFilterWindow (const juce::String& title, juce::Colour backgroundColour,
                            juce::PropertySet* settingsToUse, const juce::String& preferredDefaultDeviceName,
                            const juce::Array<StandalonePluginHolder::PluginInOuts>& channels);
    ~StandaloneFilterWindow() override;

    void resized() override;
    void closeButtonPressed() override;

    virtual StandalonePluginHolder* getPluginHolder() { return pluginHolder.get(); }

    /** Stores the window's position in the settings, as its destruction does. */
    void storePosition();

    /** Where the window goes when no position was stored. */
    static constexpr int absentPosition = -100;

    /** Makes the window as large as its editor's own size but no larger than the usable
        area of a screen, in the editor's proportions; a screen too small for the whole
        window (a small laptop screen at a high desktop scale) gets it smaller. */
    void fitInto (juce::Rectangle<int> usableArea);

    class MainContentComponent;

private:
    juce::PropertySet* settings = nullptr;
    std::unique_ptr<StandalonePluginHolder> pluginHolder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterWindow)
};

//==============================================================================
/** The window's content: the processor's editor, followed in size by the window. */
class StandaloneFilterWindow::MainContentComponent : public juce::Component, private juce::ComponentListener
{
public:
    explicit MainContentComponent (StandaloneFilterWindow& ownerWindow);
    ~MainContentComponent() override;

    void resized() override;

    /** The editor's bounds in this component's space; empty without an editor. */
    juce::Rectangle<int> getSizeToContainEditor() const;

    juce::AudioProcessorEditor* getEditor() const noexcept { return editor.get(); }

    /** Gives the editor the largest size within `space` (in this component's space) in
        the proportions of the size it opened at, never larger than that size. */
    void fitEditorInto (juce::Rectangle<int> space);

    // Below this the surface's text can no longer be read: a screen smaller still gets a
    // window larger than itself, which can be moved to show each part.
    static constexpr double smallestScale = 0.25;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;

    StandaloneFilterWindow& owner;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    juce::Rectangle<int> naturalSize;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainContentComponent)
};
} // namespace OrvStandalone
