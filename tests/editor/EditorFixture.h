#pragma once

// A real processor in a settings folder of its own and the instrument's window on it,
// headless, with the controls' delayed calls held in a queue the test steps by hand.

#include "EditorTestSupport.h"
#include "common/TuningCacheSharing.h"
#include "common/UniqueTemporaryFolder.h"
#include "common/HeadlessUi.h"

#include "ParameterTable.h"
#include "VelmoraAudioProcessor.h"
#include "VelmoraAudioProcessorEditor.h"

#include <functional>
#include <memory>

namespace editortest
{
/** A small manual served in place of the embedded one: "help.htm" links to "a.htm",
    "a-b.htm" and "missing.htm"; "ab_htm" is what a dash-named page is looked up as. */
void putManualPages();

/** The test pictures and manual first, then the instrument's embedded resources (its
    description among them); with `embeddedFirst` the other way round, so that a window
    shows the instrument's own artwork and manual wherever the build has them. */
UiEnvironment editorEnvironment (Deliverable deliverable, bool embeddedFirst = false);

struct OpenEditor
{
    /** prepare runs on the empty settings folder before the processor starts (a bank or a
        ".globals" file of the test's). */
    explicit OpenEditor (Deliverable deliverable = Deliverable::plugIn,
                         const std::function<void (const juce::File&)>& prepare = {},
                         bool embeddedFirst = false);
    ~OpenEditor();

    PluginUI& ui() { return editor->getPluginUI(); }
    juce::Component& control (const juce::String& panelName, const juce::String& id);

    template<typename ControlType>
    ControlType& controlOfType (const juce::String& panelName, const juce::String& id)
    {
        auto* found = dynamic_cast<ControlType*> (&control (panelName, id));
        if (found == nullptr)
            throw std::runtime_error (("wrong type: " + id).toStdString());
        return *found;
    }

    /** A user's change of a control, as the window reports it. */
    void change (const juce::String& id, double value) { editor->handleControlChange ("ORVT", id, value); }

    /** Delivers the messages already posted (the processor's and the editor's own). */
    void deliver();

    float parameter (int index) const { return processor->getParameters()[index]->getValue(); }
    void setParameter (int index, float normalised);

    /** The name of the tab on show. */
    juce::String currentPanel();

    /** Renders one block, so that requests handed to the audio thread are done. */
    juce::AudioBuffer<float> playBlock (const juce::MidiBuffer& midi = {}, int samples = 512);

    /** The global setting's stored text (what the ".globals" file gets). */
    juce::String storedSetting (const juce::String& key);

    /** Closes the window and the processor, which writes its settings file. */
    void close();

    UniqueTemporaryFolder folder;
    headless::ManualDelayedCalls delayedCalls;
    std::unique_ptr<VelmoraAudioProcessor> processor;
    std::unique_ptr<VelmoraAudioProcessorEditor> editor;
};

/** The value a ".globals" file holds for a key; empty when it has none. */
juce::String settingInFile (const juce::File& settingsFolder, const juce::String& key);

/** A bank file of the named programs (IDs 0, 1, 2...); the values are the defaults. */
void writeBank (const juce::File& settingsFolder, const juce::StringArray& names,
                const juce::Array<bool>& favourites = {});
} // namespace editortest
