#pragma once

#include <cstdint>

// The escape-step rows of JuliaEscapeSteps, one unit per instruction set (see
// JuliaEscapeStepsKernel.h). re: every column's real part; steps: the whole grid.
void juliaEscapeRowsSse2 (const double* re, double imaginaryPart, int firstRow, int lastRow,
                          std::uint8_t* steps);
void juliaEscapeRowsAvx2 (const double* re, double imaginaryPart, int firstRow, int lastRow,
                          std::uint8_t* steps);
void juliaEscapeRowsAvx512 (const double* re, double imaginaryPart, int firstRow, int lastRow,
                            std::uint8_t* steps);
