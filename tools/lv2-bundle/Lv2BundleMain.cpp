// Writes the description of the LV2 bundle beside its library:
//
//     velmora-lv2-bundle <bundle>/libVelmora.so
//
// The build runs it right after linking the LV2 library (see CMakeLists.txt), in the
// place of the framework's own helper. Like that helper it has the library's plug-in
// write manifest.ttl, dsp.ttl and ui.ttl; then it mends them (TurtleMends.h) and writes
// the factory programs as presets into presets.ttl.
//
// Writing the description creates an instrument, which reads and writes its files in
// the user's settings folder. So the library runs in a home of its own, made for the run
// and removed after it: the build leaves nothing in the home of whoever builds, and the
// presets are the factory programs, whatever bank the builder has.

#include "ParameterPorts.h"
#include "ParameterTable.h"
#include "ParameterText.h"
#include "ProductInfo.h"
#include "TurtleMends.h"
#include "VelmoraAudioProcessor.h"

#include <lv2/core/lv2.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The framework's extension through which its helper asks the plug-in for its description.
constexpr auto turtleRecallUri = "https://lv2-extensions.juce.com/turtle_recall";

struct TurtleRecall
{
    int (*writeDescription) (const char* libraryPath);
};

bool haveLibraryWriteItsDescription (const char* libraryPath)
{
    auto* library = dlopen (libraryPath, RTLD_NOW | RTLD_LOCAL);

    if (library == nullptr)
    {
        std::fprintf (stderr, "%s\n", dlerror());
        return false;
    }

    using DescriptorFunction = const LV2_Descriptor* (*) (uint32_t);
    const auto getDescriptor = reinterpret_cast<DescriptorFunction> (dlsym (library, "lv2_descriptor"));
    const auto* descriptor = getDescriptor != nullptr ? getDescriptor (0) : nullptr;
    const auto* recall = descriptor != nullptr && descriptor->extension_data != nullptr
                             ? static_cast<const TurtleRecall*> (descriptor->extension_data (turtleRecallUri))
                             : nullptr;

    // The library stays loaded: the framework inside it may still have work queued for
    // its own shutdown at exit.
    return recall != nullptr && recall->writeDescription (libraryPath) == 0;
}

// A fresh home for the run; empty when none could be made.
std::string makeTemporaryHome()
{
    const auto* folder = std::getenv ("TMPDIR");
    std::string pattern =
        std::string (folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/velmora-lv2-home-XXXXXX";

    if (mkdtemp (pattern.data()) == nullptr)
        return {};

    setenv ("HOME", pattern.c_str(), 1);
    setenv ("XDG_CONFIG_HOME", (pattern + "/.config").c_str(), 1);
    return pattern;
}

// Each parameter's control port: its range, default and unit as the port holds them
// (ParameterPorts), a choice's values named as a VST3 host names them.
std::vector<TurtleMends::ControlPort> readControlPorts()
{
    std::vector<TurtleMends::ControlPort> result;

    for (int index = 0; index < parameterCount; ++index)
    {
        const auto& row = parameterTable[index];
        TurtleMends::ControlPort port;
        port.parameterId = row.id;
        port.name = row.name;
        port.kind = parameterKind (index) == ParameterKind::continuous
                        ? TurtleMends::ControlPort::Kind::continuous
                    : parameterKind (index) == ParameterKind::toggle ? TurtleMends::ControlPort::Kind::toggle
                                                                     : TurtleMends::ControlPort::Kind::choice;
        port.minimum = ParameterPorts::portValue (index, 0.0f);
        port.maximum = ParameterPorts::portValue (index, 1.0f);
        port.defaultValue = ParameterPorts::portValue (index, normaliseParameterValue (row.id, row.value));
        port.unit = ParameterPorts::unitName (index);

        if (port.kind == TurtleMends::ControlPort::Kind::choice)
            for (int value = 0; value <= (int) row.maxValue; ++value)
                port.valueNames.add (ParameterText::hostText (index, value, false));

        result.push_back (port);
    }

    return result;
}

// The factory programs as their state blocks: what the plug-in gives a host to keep when
// one of them is current. A program that names no value for a parameter leaves it as it
// was; in its preset the parameter has its default, as in an instrument just made.
std::vector<TurtleMends::Preset> readFactoryPresets()
{
    std::vector<TurtleMends::Preset> presets;
    VelmoraAudioProcessor processor;
    processor.stopMessageThreadTimer();

    const auto count = processor.getProgramBank().getNumPrograms();
    for (int index = 0; index < count; ++index)
    {
        processor.getProgramBank().initialiseProgram();
        processor.setCurrentProgram (index);
        TurtleMends::Preset preset{processor.getProgramName (index), {}, {}};
        processor.getStateInformation (preset.state);

        for (auto* parameter : processor.getParameters())
            preset.portValues.push_back (
                ParameterPorts::portValue (parameter->getParameterIndex(), parameter->getValue()));
        presets.push_back (std::move (preset));
    }

    processor.waitForRetune();
    return presets;
}

bool writeIfMended (const TurtleMends::CheckedText& text, const juce::File& file, juce::StringArray& errors)
{
    errors.addArray (text.getErrors());
    return text.getErrors().isEmpty() && file.replaceWithText (text.getText());
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf (stderr, "usage: %s <bundle>/<library>.so\n", argv[0]);
        return 2;
    }

    const auto home = makeTemporaryHome();
    if (home.empty())
    {
        std::perror ("no temporary home");
        return 1;
    }

    int status = 1;

    if (!haveLibraryWriteItsDescription (argv[1]))
    {
        std::fprintf (stderr, "%s wrote no description\n", argv[1]);
    }
    else
    {
        const juce::ScopedJuceInitialiser_GUI framework;
        const juce::String pluginUri{VELMORA_LV2_URI};
        const auto bundle = juce::File (argv[1]).getParentDirectory();
        juce::StringArray errors;

        TurtleMends::CheckedText manifest (bundle.getChildFile ("manifest.ttl").loadFileAsString(),
                                           "manifest.ttl");
        TurtleMends::CheckedText dsp (bundle.getChildFile ("dsp.ttl").loadFileAsString(), "dsp.ttl");
        TurtleMends::CheckedText ui (bundle.getChildFile ("ui.ttl").loadFileAsString(), "ui.ttl");

        const auto presets = readFactoryPresets();
        const auto ports = readControlPorts();

        TurtleMends::mendPluginDescription (dsp, pluginUri, ports);
        TurtleMends::mendUiDescription (ui);
        TurtleMends::replacePresets (manifest, pluginUri, presets);

        const auto written = writeIfMended (dsp, bundle.getChildFile ("dsp.ttl"), errors) &&
                             writeIfMended (ui, bundle.getChildFile ("ui.ttl"), errors) &&
                             writeIfMended (manifest, bundle.getChildFile ("manifest.ttl"), errors) &&
                             bundle.getChildFile ("presets.ttl")
                                 .replaceWithText (TurtleMends::presetStates (pluginUri, presets, ports));

        for (const auto& error : errors)
            std::fprintf (stderr, "%s\n", error.toRawUTF8());

        status = written && errors.isEmpty() ? 0 : 1;
    }

    juce::File (home).deleteRecursively();
    return status;
}
