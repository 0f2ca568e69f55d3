#include "ProcessorRenderer.h"

#include "ParameterTable.h"
#include "VelmoraAudioProcessor.h"

#include <cmath>
#include <cstring>

namespace
{
bool midiByte (const std::string& text, juce::uint8& value)
{
    if (text.empty() || text.size() > 2)
        return false;

    unsigned result = 0;
    for (char c : text)
    {
        const auto digit = juce::CharacterFunctions::getHexDigitValue ((juce::juce_wchar) c);
        if (digit < 0)
            return false;
        result = result * 16 + (unsigned) digit;
    }

    value = (juce::uint8) result;
    return true;
}

bool wholeNumberIn (const std::string& text, int low, int high, int& value)
{
    double v = 0.0;
    if (!RenderScript::readNumber (text, v) || v != std::floor (v) || v < low || v > high)
        return false;
    value = (int) v;
    return true;
}

// The MIDI bytes of an event, for the commands that are MIDI; false when the event is
// no MIDI command. error is set when it is one but malformed.
bool midiBytesOf (const RenderScript::Event& event, std::vector<juce::uint8>& bytes, std::string& error)
{
    const auto& a = event.arguments;
    bytes.clear();
    int key = 0, velocity = 0, channel = 1;

    auto channelArgument = [&] (size_t index)
    { return a.size() <= index || wholeNumberIn (a[index], 1, 16, channel); };

    if (event.command == "midi")
    {
        if (a.empty() || a.size() > 3)
            return error = "midi takes one to three hex bytes", true;
        for (const auto& text : a)
        {
            juce::uint8 byte = 0;
            if (!midiByte (text, byte))
                return error = "not a hex byte: " + text, true;
            bytes.push_back (byte);
        }
        return true;
    }

    if (event.command == "noteon")
    {
        if (a.size() < 2 || a.size() > 3 || !wholeNumberIn (a[0], 0, 127, key) ||
            !wholeNumberIn (a[1], 0, 127, velocity) || !channelArgument (2))
            return error = "noteon takes key velocity [channel]", true;
        bytes = {(juce::uint8) (0x90 | (channel - 1)), (juce::uint8) key, (juce::uint8) velocity};
        return true;
    }

    if (event.command == "noteoff")
    {
        if (a.empty() || a.size() > 2 || !wholeNumberIn (a[0], 0, 127, key) || !channelArgument (1))
            return error = "noteoff takes key [channel]", true;
        bytes = {(juce::uint8) (0x80 | (channel - 1)), (juce::uint8) key, 0};
        return true;
    }

    if (event.command == "bend")
    {
        double bend = 0.0;
        if (a.size() != 1 || !RenderScript::readNumber (a[0], bend) || bend < -0.5 || bend > 0.5)
            return error = "bend takes -0.5..0.5", true;
        const auto value = (int) std::lround ((bend + 0.5) * 16383.0);
        bytes = {0xE0, (juce::uint8) (value & 0x7F), (juce::uint8) (value >> 7)};
        return true;
    }

    if (event.command == "pressure")
    {
        double pressure = 0.0;
        if (a.size() != 1 || !RenderScript::readNumber (a[0], pressure) || pressure < 0.0 || pressure > 1.0)
            return error = "pressure takes 0..1", true;
        bytes = {0xD0, (juce::uint8) std::lround (pressure * 127.0)};
        return true;
    }

    return false;
}

bool checkEvent (const RenderScript::Event& event, std::string& error)
{
    std::vector<juce::uint8> bytes;
    if (midiBytesOf (event, bytes, error))
        return error.empty();

    const auto& a = event.arguments;
    double value = 0.0;
    int index = 0;

    if (event.command == "param")
    {
        if (a.size() != 2 || findParameterIndex (a[0]) < 0 || !RenderScript::readNumber (a[1], value) ||
            value < 0.0 || value > 1.0)
            return error = "param takes a parameter ID and a normalised value 0..1", false;
        return true;
    }

    if (event.command == "global")
    {
        if (a.size() != 2)
            return error = "global takes a key and a value", false;
        return true;
    }

    if (event.command == "program")
    {
        if (a.size() != 1 || !wholeNumberIn (a[0], 0, 1000, index))
            return error = "program takes a program position", false;
        return true;
    }

    if (event.command == "special" && a.empty())
        return true;

    return error = "unknown command '" + event.command + "'", false;
}

void copyTuningFiles (const juce::File& from, const juce::File& to)
{
    if (from.existsAsFile())
    {
        (void) from.copyFileTo (to.getChildFile ("ClaviTuning.bin"));
        return;
    }

    for (const auto& file : from.findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
        (void) file.copyFileTo (to.getChildFile (file.getFileName()));
}

void keepTuningFiles (const juce::File& from, const juce::File& to)
{
    if (to.getFileName().endsWith (".bin") && !to.isDirectory())
    {
        (void) from.getChildFile ("ClaviTuning.bin").copyFileTo (to);
        return;
    }

    (void) to.createDirectory();
    for (const auto& file : from.findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
        (void) file.copyFileTo (to.getChildFile (file.getFileName()));
}

void applyBetweenBlocks (VelmoraAudioProcessor& processor, const RenderScript::Event& event)
{
    const auto& a = event.arguments;

    if (event.command == "param")
    {
        processor.getParameters()[findParameterIndex (a[0])]->setValueNotifyingHost (std::stof (a[1]));
    }
    else if (event.command == "global")
    {
        processor.setGlobalSetting (a[0], a[1]);
        // A render is repeatable only if a retune finishes where the script says.
        processor.waitForRetune();
    }
    else if (event.command == "program")
    {
        processor.setCurrentProgram (std::stoi (a[0]));
    }
    else if (event.command == "special")
    {
        processor.triggerSpecialSample();
    }
}
} // namespace

namespace ProcessorRenderer
{
bool check (const RenderScript& script, std::string& error)
{
    for (const auto& event : script.events)
    {
        if (!checkEvent (event, error))
        {
            error = "line " + std::to_string (event.line) + ": " + error;
            return false;
        }
    }
    return true;
}

bool render (const RenderScript& script, const Options& options, std::vector<float>& left,
             std::vector<float>& right, std::string& error)
{
    if (!check (script, error))
        return false;

    if (options.blockSize < 1 || options.blockSize > 1 << 20)
        return error = "block size out of range", false;

    const juce::ScopedJuceInitialiser_GUI framework;

    const bool temporary = options.settingsFolder.empty();
    const auto folder = temporary ? juce::File::createTempFile ("velmora-render")
                                  : juce::File (juce::String (options.settingsFolder.string()));
    (void) folder.createDirectory();

    const auto tuning = juce::File (juce::String (options.tuningCache.string()));
    if (!options.tuningCache.empty())
        copyTuningFiles (tuning, folder);

    {
        VelmoraAudioProcessor processor (folder);

        if (script.referencePitch != processor.getGlobalTuning())
        {
            processor.setGlobalSetting ("GlobalTuning",
                                        juce::String ((int) std::lround (script.referencePitch) - 429));
            processor.waitForRetune();
        }

        const double hostRate = script.sampleRate;
        processor.setPlayConfigDetails (0, 2, hostRate, options.blockSize);
        processor.prepareToPlay (hostRate, options.blockSize);

        const auto total = script.samplesToRender();
        left.assign ((size_t) total, 0.0f);
        right.assign ((size_t) total, 0.0f);

        juce::AudioBuffer<float> buffer (2, options.blockSize);
        juce::MidiBuffer midi;
        size_t next = 0;
        std::string ignored;

        for (long long start = 0; start < total; start += options.blockSize)
        {
            const auto length = (int) std::min<long long> (options.blockSize, total - start);
            midi.clear();

            // Events up to the end of this block: the non-MIDI ones act before the block,
            // the MIDI ones ride in it at their offsets.
            while (next < script.events.size() && script.events[next].at < start + length)
            {
                const auto& event = script.events[next++];
                std::vector<juce::uint8> bytes;

                if (midiBytesOf (event, bytes, ignored))
                    midi.addEvent (bytes.data(), (int) bytes.size(),
                                   (int) juce::jmax (0LL, event.at - start));
                else
                    applyBetweenBlocks (processor, event);
            }

            buffer.setSize (2, length, false, false, true);
            processor.processBlock (buffer, midi);
            std::memcpy (left.data() + start, buffer.getReadPointer (0), sizeof (float) * (size_t) length);
            std::memcpy (right.data() + start, buffer.getReadPointer (1), sizeof (float) * (size_t) length);

            // What the processor's timer would do between blocks.
            processor.runMessageThreadWork();
        }

        processor.releaseResources();
    }

    if (!options.tuningCache.empty())
        keepTuningFiles (folder, tuning);

    if (temporary)
        (void) folder.deleteRecursively();

    return true;
}

} // namespace ProcessorRenderer
