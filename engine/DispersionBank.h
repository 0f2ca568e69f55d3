#pragma once

#include "StringDispersionTable.h"

// The dispersion all-pass states of the engine's sixty strings, laid out section by
// section ([section][string]) so one section of many strings runs as one vectorisable
// loop. The dispersion table never gives a higher string more sections than a lower one,
// so the strings taking part in section k are always a prefix 0..n_k-1 of the strings.
//
// Each string's own arithmetic is exactly that of StringWaveguide::runDispersion, in the
// same order; only the layout and the interleaving of independent strings differ, so the
// results do not change by a bit. A string that is not sounding has all-zero states, and
// a zero input leaves them exactly zero, so silent strings inside the range run along
// without effect.
class DispersionBank
{
public:
    static constexpr int stride = 64; // strings per section row, padded

    DispersionBank();

    // Runs strings first..last (inclusive): value[i] holds string i's input (0 for a silent
    // string) and receives its output. audio thread
    void run (int first, int last);

    // Zeroes the states of one string.
    void clearString (int string);

    alignas (64) float states[maxDispersionStages][stride] = {};
    alignas (64) float coefficient[stride] = {};
    alignas (64) float value[stride] = {};
    int stringsInSection[maxDispersionStages] = {}; // n_k: strings that have section k

    // Sections of each string; the padding past the last string repeats its count (those
    // rows never sound, and zero input keeps their zero states zero).
    alignas (64) int sectionsOfString[stride] = {};
};
