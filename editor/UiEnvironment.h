#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

/** What the window builder takes from the program around it: which deliverable it runs
    in, where resources come from and who makes the device settings panel. The instrument
    uses ofThisProgram(); tests hand in their own pictures and answers.
*/
struct UiEnvironment
{
    /** Same contract as EmbeddedResources::getNamedResource: the bytes stay valid and
        unchanged for the whole run (the image cache keys decoded pictures by address). */
    using ResourceLookup = std::function<const char*(const char* resourceName, int& dataSizeInBytes)>;
    using SettingsMaker = std::function<std::unique_ptr<juce::Component>()>;

    bool isStandaloneProgram = false;
    juce::SystemStats::OperatingSystemType operatingSystem = juce::SystemStats::Linux;
    ResourceLookup resources;
    SettingsMaker createSettingsComponent;

    /** The running program: the framework's standalone test and operating system, the
        embedded resources, and the device settings maker the standalone program installs. */
    static UiEnvironment ofThisProgram();

    /** The tags that restrictions are matched against. */
    juce::String platformTags() const;

    /** The bytes of a resource by its file name ("menu.png"); null and 0 when there are
        none. */
    const char* findFile (const juce::String& fileName, int& dataSizeInBytes) const;

    /** The picture a file name names, decoded through the framework's image cache; an
        invalid image when there is none or it does not decode. */
    juce::Image picture (const juce::String& fileName) const;

    /** The typeface in a font file, or null when there is none or the bytes are not a
        font the framework can load. */
    juce::Typeface::Ptr typeface (const juce::String& fileName) const;
};
