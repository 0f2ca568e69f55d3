#pragma once

#include "ParameterTable.h"

/** One program of the bank as the in-memory list keeps it (names, IDs and counts).

    The bank file stays the truth for values: selecting a program reads them from the
    file again, never from `parameters`.
*/
struct ProgramInfo
{
    int id = 0; // identity in the bank file
    juce::String name;
    juce::String description;
    int auxInt = 0; // not stored in the bank file
    bool favorite = false;
    int programChange = -1;                // MIDI program number, -1 for none; stored, acted on nowhere
    juce::Array<ParameterInfo> parameters; // one record per "Parameter" element, in file order
};
