#pragma once

#include "HelpViewer.h"
#include "ParameterGestures.h"
#include "PluginUI.h"
#include "UiEnvironment.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <map>
#include <memory>

class COrvLogo;
class MobileStyleTextEditor;
class OrvAnimatedAboutScreen;
class OrvCustomComboBox;
class OrvDialogWindow;
class VelmoraAudioProcessor;

/** The instrument's window: the design surface built from the embedded description, the
    overlays it lays over it (dialog, logo, value bubble, text prompt, about screen), and
    the glue between its controls and the processor. User changes of controls become
    parameter, setting and program changes; the processor's messages move the controls
    back without reporting them again.

    The work is split by concern: this file pair holds construction, layout, the timer and
    the processor's messages; EditorCommands.cpp the table of what each control that is not
    a sound parameter does; EditorControlChanges.cpp the parameter changes and the value
    bubble; EditorPrograms.cpp the program selector and file menu; EditorSettingsPage.cpp
    the global settings; EditorHelpCommands.cpp the manual.

    Everything here runs on the message thread. Nothing the editor holds is shared with
    another thread: the output level comes from the processor's published peak and every
    request that acts on the sound goes through the processor's hand-over to its audio
    thread.
*/
class VelmoraAudioProcessorEditor : public juce::AudioProcessorEditor,
                                    public juce::KeyListener,
                                    public juce::Timer,
                                    public juce::ActionListener,
                                    public juce::ActionBroadcaster
{
public:
    /** The window of the running program. */
    explicit VelmoraAudioProcessorEditor (VelmoraAudioProcessor& processor);

    /** The window built in a given environment (its resources and deliverable). */
    VelmoraAudioProcessorEditor (VelmoraAudioProcessor& processor, UiEnvironment environment);

    ~VelmoraAudioProcessorEditor() override;

    // The design surface's size; the window scales it to whatever size it is given.
    static constexpr int designWidth = 1024;
    static constexpr int designHeight = 512;

    // How often the logo follows the output level, the about screen animates and input
    // that waits unread is fetched (see WaitingWindowInput.h).
    static constexpr int timerIntervalMs = 33;

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    using juce::Component::keyPressed;
    bool keyPressed (const juce::KeyPress& key, juce::Component* originatingComponent) override;
    void timerCallback() override;
    void actionListenerCallback (const juce::String& message) override;

    /** Every user change of a control of the design surface: a command when the control
        has one, else a parameter change when it is a parameter's. productCode is not used. */
    void handleControlChange (const juce::String& productCode, const juce::String& controlID, double value);

    /** The IDs of the controls that are commands (EditorCommands.cpp), for tests. */
    static juce::StringArray getCommandIds();

    /** Shows the value of the parameter of row `index` (in the table's units) in the
        bubble above the control pressed last; nothing for parameters without a value text. */
    void showValueBubble (int index, double value);

    /** Refills the program selector from the bank and posts "ProgramChanged" to itself. */
    void refreshProgramList();

    /** Moves the settings page's controls to the stored global settings, silently. */
    void loadGlobalSettingsIntoUI();

    /** Opens a new about screen over the design surface, replacing any earlier one. */
    void showAboutScreen();

    // For tests and the artwork generator: the pieces a user sees.
    PluginUI& getPluginUI() noexcept { return *pluginUI; }
    OrvDialogWindow& getDialog() noexcept { return *dialog; }
    COrvLogo& getLogo() noexcept { return *logo; }
    juce::BubbleMessageComponent& getValueBubble() noexcept { return *valueBubble; }
    OrvCustomComboBox* getProgramSelector() noexcept { return programSelector; }
    MobileStyleTextEditor* getTextPrompt() noexcept { return textPrompt.get(); }
    OrvAnimatedAboutScreen* getAboutScreen() noexcept { return aboutScreen.get(); }
    HelpViewer& getHelpViewer() noexcept { return helpViewer; }
    juce::Rectangle<int> getLastClickBounds() const noexcept { return lastClickBounds; }

    /** The text the value bubble shows last; empty before the first. */
    const juce::String& getLastBubbleText() const noexcept { return lastBubbleText; }

    /** The processor's notices about the user's files, if any wait: shown in the message
        dialog, once, unless the dialog is busy with something else (then at a later tick). */
    void showFileNotices();

    static const char* const fileNoticeTitle; // "NOTE!"

private:
    void createUI();
    void moveControlToParameter (int parameterIndex);
    void showProgramInSelector();

    // Control changes by concern (see the class comment for their files).
    using Command = void (*) (VelmoraAudioProcessorEditor& editor, const juce::String& controlID,
                              double value);
    static const std::map<juce::String, Command>& commands();
    static std::map<juce::String, Command> withGlobalSettings (std::map<juce::String, Command> table);
    void handleParameterChange (const juce::String& controlID, double value);
    void showMainPanel();
    void stepProgram (int step);
    void handleFileMenu (int itemId);
    void changeSetting (const juce::String& controlID, double value);
    void changeGlobalTuning (const juce::String& text);
    void showSavePrompt();
    void showSearchPrompt();
    void findNextSearchHit();
    void saveProgram (const juce::String& name);
    void deleteCurrentProgram();
    void restoreFactoryBank();
    MobileStyleTextEditor& newTextPrompt (int maxTextLength);

    VelmoraAudioProcessor& audioProcessor;
    UiEnvironment environment;
    std::unique_ptr<PluginUI> pluginUI;
    OrvCustomComboBox* programSelector = nullptr;
    std::unique_ptr<MobileStyleTextEditor> textPrompt;
    std::unique_ptr<OrvDialogWindow> dialog;
    std::unique_ptr<COrvLogo> logo;
    std::unique_ptr<OrvAnimatedAboutScreen> aboutScreen;
    std::unique_ptr<juce::BubbleMessageComponent> valueBubble;
    juce::Rectangle<int> lastClickBounds;
    juce::String lastBubbleText;
    HelpViewer helpViewer;
    ParameterGestures gestures;

    // The level the logo showed last: a silent instrument leaves the logo unpainted.
    float shownLevel = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessorEditor)
};
