#pragma once

#include <juce_core/juce_core.h>

/** The IDs of the controls the editor acts on besides the sound parameters (those come
    from the parameter table, whose rows say what kind each is), as the instrument's UI
    description names them. */
namespace ControlId
{
// Panels.
inline const juce::String settings{"btn_Settings"};
inline const juce::String openDeviceSettings{"btn_OpenDeviceSettings"};
inline const juce::String closeSettings{"btn_Settings_close"};
inline const juce::String closeDeviceSettings{"btn_CloseAudioMidiSettingsPanel"};

// The manual: the help icon and, by their endings, the help panel's icons.
inline const juce::String helpPrefix{"btn_Help"};
inline const juce::String helpCloseEnding{"close"};
inline const juce::String helpSearchEnding{"search"};
inline const juce::String helpNextEnding{"next"};
inline const juce::String helpBackEnding{"back"};
inline const juce::String helpText{"text_Help"};

// Global settings.
inline const juce::String globalTuning{"cmb_GlobalTuning"};
inline const juce::String midiChannel{"cmb_MidiChannel"};
inline const juce::String wahControl{"cmb_WahControl"};
inline const juce::String octaveShift{"cmb_OctaveShift"};
inline const juce::String receiveProgramChange{"btn_ReceiveMidiPC"};
inline const juce::String useAftertouch{"btn_UseAftertouch"};
inline const juce::String usePitchBend{"btn_UsePitchBend"};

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
