#pragma once

#include "FlagSet.h"
#include "ParameterTable.h"

#include <array>
#include <vector>

/** What selecting each program of the bank applies, read from the bank file at one moment
    and never changed afterwards: the audio thread selects programs from it without
    touching the file, allocating or waiting. ProgramBank makes one whenever it reads its
    list and whenever the file changed on disk. */
struct ProgramSnapshot
{
    /** The values one program gives its parameters, by row; where a program names a
        parameter twice, the later value. */
    struct Program
    {
        bool found = false; // false: the file held no program with this position's ID
        std::array<float, parameterCount> values{};
        FlagSet<parameterCount> given; // one flag per row that the program gives a value

        bool gives (int index) const noexcept { return given.isRaised (index); }
    };

    /** By position in the bank's list, as selections and MIDI program changes number them. */
    std::vector<Program> programs;

    int size() const noexcept { return (int) programs.size(); }
};
