#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

/** Mends of the LV2 description that the framework's plug-in writes (manifest.ttl,
    dsp.ttl, ui.ttl), and the presets that take the place of its own.

    The framework's templates break the LV2 schemas in a few places, label the choices'
    scale points with numbers, and make presets that select a program by its position in
    the user's bank, which need not be the factory program the preset is named after.

    Every mend replaces text the framework is known to write, and expects to find it
    exactly where and as often as it is written. Text it does not find is an error: a
    framework whose templates changed stops the build instead of shipping a description
    that was only half mended.
*/
namespace TurtleMends
{
/** A text that is edited only where the expected text is found; what was not found is
    collected as errors. */
class CheckedText
{
public:
    CheckedText (juce::String text, juce::String fileName);

    /** Whether `part` occurs exactly `count` times; an error when not. */
    bool expect (const juce::String& part, int count);

    /** Replaces `from` with `to`; `from` must occur exactly `count` times. */
    void replace (const juce::String& from, const juce::String& to, int count = 1);

    /** Applies `edit` to the statement about `subject` (from the line that begins with it
        up to the " ." that ends it) alone. */
    void editStatement (const juce::String& subject, const std::function<void (CheckedText&)>& edit);

    /** Cuts everything from `marker` (which must occur once) to the end. */
    void cutFrom (const juce::String& marker);

    /** Cuts the statement about `subject` (as editStatement finds it) with its " ." and
        the empty line after it. */
    void cutStatement (const juce::String& subject);

    /** Cuts from `from` (which must occur once) up to and including the first `to` after it. */
    void cutBetween (const juce::String& from, const juce::String& to);

    void append (const juce::String& more) { text << more; }

    const juce::String& getText() const noexcept { return text; }
    const juce::StringArray& getErrors() const noexcept { return errors; }

private:
    /** Where the statement about `subject` starts (at the start of its line) and where its
        closing " .\n" is; an error and nothing when there is none. */
    std::optional<juce::Range<int>> findStatement (const juce::String& subject);

    juce::String text, fileName;
    juce::StringArray errors;
};

/** A parameter's input control port, as a host shows it: values in the unit the
    parameter reads in. */
struct ControlPort
{
    enum class Kind
    {
        continuous,
        toggle,
        choice
    };

    juce::String parameterId; // the port's symbol
    juce::String name;
    Kind kind = Kind::continuous;
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    juce::String unit;            // in LV2's units vocabulary ("ms"); empty for none
    juce::StringArray valueNames; // a choice's: one per value, lowest first
};

/** A preset: its name, the plug-in state block that restores it, and the value of each
    parameter's port (in port order). */
struct Preset
{
    juce::String name;
    juce::MemoryBlock state;
    std::vector<float> portValues;
};

/** A string as a Turtle literal, quotes included. */
juce::String literal (const juce::String& text);

/** A float as a Turtle number that reads back as the same float. */
juce::String number (float value);

/** dsp.ttl: the parameters as input control ports (`ports`, numbered right after the
    client's last fixed port, its "enabled" switch) instead of patch properties, the
    plug-in typed as the project its maker data describe, no empty e-mail address, and its
    licence. */
void mendPluginDescription (CheckedText& dsp, const juce::String& pluginUri,
                            const std::vector<ControlPort>& ports);

/** ui.ttl: no feature listed as extension data, no extension data listed as a feature. */
void mendUiDescription (CheckedText& ui);

/** manifest.ttl: the framework's program presets taken out, `presets` listed instead,
    their states in presets.ttl. */
void replacePresets (CheckedText& manifest, const juce::String& pluginUri,
                     const std::vector<Preset>& presets);

/** presets.ttl: each preset's state and port values, and the state property the states use. */
juce::String presetStates (const juce::String& pluginUri, const std::vector<Preset>& presets,
                           const std::vector<ControlPort>& ports);

/** The URI of the preset at that position, as the framework names its own. */
juce::String presetUri (const juce::String& pluginUri, int index);

/** The state property under which the framework's plug-in keeps its state block. */
juce::String stateProperty (const juce::String& pluginUri);
} // namespace TurtleMends
