#pragma once

#include <juce_core/juce_core.h>

/** The texts the processor sends its editor through the action broadcaster, and the two
    the editor hands itself. Both sides and the tests use these names, so a message can
    never be sent under one spelling and awaited under another.

    Messages arrive on the message thread. The helpers below run on any thread.
*/
namespace EditorMessages
{
/** A parameter changed; the index of its row follows the "=" in decimal digits. */
inline constexpr const char* updateParameterPrefix = "UpdateParameter=";

/** The current program changed: the editor re-reads its name and list. */
inline constexpr const char* programChanged = "ProgramChanged";

/** A retune finished: the editor closes its waiting dialog. */
inline constexpr const char* closeDialog = "CloseDialog";

/** The editor has built its controls and now sets them from the parameters. */
inline constexpr const char* updateUI = "UpdateUI";

/** "UpdateParameter=<index>". */
juce::String updateParameter (int parameterIndex);

/** The parameter index an "UpdateParameter=" message names, or -1 when the text is any
    other message, has anything but decimal digits after the "=", or names no row of the
    parameter table. */
int parseUpdateParameter (const juce::String& message);
} // namespace EditorMessages
