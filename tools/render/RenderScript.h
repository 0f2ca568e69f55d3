#pragma once

#include <istream>
#include <string>
#include <vector>

// A render script: header lines (rate, pitch, length) and timed events
// "at <sample> <command> <arguments...>". The reader only checks the shape of each line;
// what a command means belongs to the renderer that runs it (see EngineRenderer), so new
// modes can add their own commands without touching the reader. See README.md.
struct RenderScript
{
    struct Event
    {
        long long at = 0; // sample index at the renderer's rate
        std::string command;
        std::vector<std::string> arguments;
        int line = 0;
    };

    float sampleRate = 44100.0f;
    float referencePitch = 440.0f;
    long long length = 0;      // samples to render; 0: last event + 2 s
    std::vector<Event> events; // sorted by time, stable (script order within a sample)

    // False with "line N: reason" in error.
    bool parse (std::istream& in, std::string& error);

    long long samplesToRender() const;

    // How every renderer reads an argument. A number is one whole word that reads as a
    // finite number ("60", "-0.5", "1e3"); a switch is "on" or "1", "off" or "0". False,
    // and no value, for anything else.
    static bool readNumber (const std::string& word, double& value);
    static bool readNumber (const std::string& word, float& value);
    static bool readSwitch (const std::string& word, bool& value);
};
