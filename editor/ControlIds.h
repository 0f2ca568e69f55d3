#pragma once

#include <juce_core/juce_core.h>

/** The IDs of the controls the editor acts on besides the sound parameters and the
    global settings (those come from their tables, whose rows say what each control
    does), as the instrument's UI description names them. */
namespace ControlId
{
// Panels.
inline const juce::String settings{"btn_Settings"};
inline const juce::String openDeviceSettings{"btn_OpenDeviceSettings"};
inline const juce::String closeSettings{"btn_Settings_close"};
inline const juce::String closeDeviceSettings{"btn_CloseAudioMidiSettingsPanel"};

// The manual: the help icon, the help panel's icons and its page.
inline const juce::String openHelp{"btn_Help"};
inline const juce::String closeHelp{"btn_Help_close"};
inline const juce::String searchHelp{"btn_Help_search"};
inline const juce::String nextSearchHit{"btn_Help_next"};
inline const juce::String helpBack{"btn_Help_back"};
inline const juce::String helpText{"text_Help"};

// Programs.
inline const juce::String previousProgram{"btn_Prev"};
inline const juce::String nextProgram{"btn_Next"};
inline const juce::String writeProgram{"btn_Write"};
inline const juce::String selectProgram{"cmb_SelectProgram"};
inline const juce::String fileMenu{"cmb_FileMenu"};

// The hidden corner that plays the special sample.
inline const juce::String specialSample{"btn_Cowbell"};

inline const juce::String versionInfo{"lbl_VersionInfo"};
} // namespace ControlId

/** The names of the panels (tabs) the editor switches between, as the description names
    them. */
namespace PanelName
{
inline const juce::String main{"MAIN"};
inline const juce::String settings{"SETTINGS"};
inline const juce::String help{"HELP"};
inline const juce::String deviceSettings{"DEVICE SETTINGS"};
} // namespace PanelName

/** The file menu's commands by item ID; the texts are the description's. */
namespace FileMenuItem
{
enum : int
{
    initialiseProgram = 1,
    deleteProgram = 2,
    reloadFactoryBank = 3,
    usersManual = 10,
    about = 11
};
} // namespace FileMenuItem
