// Arbitrary bytes as the standalone program's settings file when it starts. The check
// must keep anything it replaces, the framework's property file must then read and save
// the file without harm, every value the program reads from it must come out usable, and
// a file the framework has saved must pass the check as it is.
#include "FuzzSupport.h"
#include "KeptCopy.h"
#include "SafeSettingsFile.h"
#include "StoredSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

using namespace velmora::fuzz;

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const WorkFolder work{"velmora-settings-fuzz-", WorkFolder::Backing::memoryWherePossible};
    const auto& folder = work.folder;
    folder.deleteRecursively();
    require (folder.createDirectory().wasOk());

    const auto file = folder.getChildFile ("Velmora.settings");
    const std::string original (reinterpret_cast<const char*> (data), size);
    require (size == 0 ? file.create().wasOk() : file.replaceWithData (data, size));

    using namespace OrvStandalone;
    const auto check = SafeSettingsFile::check (file, StoredSettings::allKeys());
    require (check == SafeSettingsFile::Check::sound || check == SafeSettingsFile::Check::repaired);

    if (check == SafeSettingsFile::Check::repaired)
        require (bytesOf (KeptCopy::nameFor (file, SafeSettingsFile::keptCopySuffix, 1)) == original);
    else
        require (bytesOf (file) == original);

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (file, options);

    (void) StoredSettings::readDeviceSetup (settings.getValue ("audioSetup"));
    juce::MemoryBlock state;
    if (StoredSettings::readStateBlock (settings.getValue ("filterState"), state))
        require (state.getSize() > 0);
    (void) StoredSettings::readSwitch (settings, "shouldMuteInput", true);

    const juce::Rectangle<int> display (0, 0, 1920, 1080);
    const juce::Rectangle<int> window (0, 0, 1024, 600);
    const auto x = StoredSettings::readCoordinate (settings, "windowX");
    const auto y = StoredSettings::readCoordinate (settings, "windowY");
    if (x.has_value() && y.has_value())
        require (display.contains (window + StoredSettings::limitToDisplays ({*x, *y}, window, display)));

    // The framework parses every value again as it saves: what it writes must be sound.
    settings.setValue ("windowX", 10);
    require (settings.save());
    require (SafeSettingsFile::check (file, StoredSettings::allKeys()) == SafeSettingsFile::Check::sound);
    return 0;
}
