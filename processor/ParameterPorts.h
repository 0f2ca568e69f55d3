#pragma once

/** A parameter as an LV2 host holds it on a control port: in the unit it reads in, so that
    the host's own controls show and set what the window shows. A percentage from 0 to
    100, a number in its unit (milliseconds, hertz) as its text gives it, a toggle as 0 or
    1, a choice as its item's number. Any thread, the audio thread included.
*/
namespace ParameterPorts
{
/** The value on row `index`'s port for the parameter's normalised value (a continuous
    row's taken to its step, as the parameter keeps it). */
float portValue (int index, float normalisedValue) noexcept;

/** The normalised value (0..1) that a value on row `index`'s port stands for; values
    outside the port's range stand for its ends. */
float normalisedValue (int index, float portValue) noexcept;

/** The name of the port's unit in LV2's units vocabulary ("pc", "ms", "hz"), or an empty
    text for a toggle or a choice. */
const char* unitName (int index) noexcept;
} // namespace ParameterPorts
