#include "JuliaEscapeSteps.h"

#include "JuliaEscapeStepsPaths.h"

namespace JuliaEscapeSteps
{
namespace
{
struct Columns
{
    double re[width];

    Columns()
    {
        for (int j = 0; j < width; ++j)
            re[j] = (2.0 * j / width - 1.0) * 1.5;
    }
};

const Columns& columns()
{
    static const Columns instance;
    return instance;
}

double rowImaginary (int i)
{
    return 2.0 * i / height - 1.0;
}

std::uint8_t stepsOfPoint (double re, double im, double imaginaryPart)
{
    for (int k = 0; k < maxSteps; ++k)
    {
        const double nextRe = re * re - im * im - 0.7;
        const double nextIm = 2.0 * re * im + imaginaryPart;
        re = nextRe;
        im = nextIm;

        if (re * re + im * im > 4.0)
            return (std::uint8_t) k;
    }
    return (std::uint8_t) maxSteps;
}

using Rows = void (*) (const double*, double, int, int, std::uint8_t*);

Rows rowsFor (InstructionSet set)
{
    constexpr InstructionSetBuilds<Rows> builds{juliaEscapeRowsSse2,
                                                VELMORA_WIDER_BUILD (juliaEscapeRowsAvx2),
                                                VELMORA_WIDER_BUILD (juliaEscapeRowsAvx512)};
    return builds.pick (set);
}
} // namespace

void compute (double imaginaryPart, std::uint8_t* steps, InstructionSet set)
{
    const double* re = columns().re;

    // Rows 0 to height / 2 in full; below them every point but column 0 mirrors the point
    // of row height - i and column width - j.
    rowsFor (set) (re, imaginaryPart, 0, height / 2, steps);

    for (int i = height / 2 + 1; i < height; ++i)
    {
        std::uint8_t* row = steps + i * width;
        const std::uint8_t* mirror = steps + (height - i) * width;
        row[0] = stepsOfPoint (re[0], rowImaginary (i), imaginaryPart);
        for (int j = 1; j < width; ++j)
            row[j] = mirror[width - j];
    }
}

void computePointByPoint (double imaginaryPart, std::uint8_t* steps)
{
    for (int i = 0; i < height; ++i)
        for (int j = 0; j < width; ++j)
            steps[i * width + j] =
                stepsOfPoint ((2.0 * j / width - 1.0) * 1.5, rowImaginary (i), imaginaryPart);
}
} // namespace JuliaEscapeSteps
