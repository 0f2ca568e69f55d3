// Arbitrary bytes as the standalone program's settings file when it starts. The check
// must keep anything it replaces, the framework's property file must then read and save
// the file without harm, every value the program reads from it must come out usable, and
// a file the framework has saved must pass the check as it is.
#include "KeptCopy.h"
#include "SafeSettingsFile.h"
#include "StoredSettings.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{
void require (bool condition)
{
    if (!condition)
        std::abort();
}

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    (void) file.loadFileAsData (block);
    return std::string (static_cast<const char*> (block.getData()), block.getSize());
}

// One folder for the whole run, made atomically, emptied before every input and removed
// at exit; memory-backed where the system has such a folder, since every write ends in
// an fsync.
struct WorkFolder
{
    WorkFolder()
    {
        const juce::File memoryBacked ("/dev/shm");
        const auto base = memoryBacked.isDirectory() && memoryBacked.hasWriteAccess()
                              ? memoryBacked
                              : juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto pattern = base.getChildFile ("velmora-settings-fuzz-XXXXXX").getFullPathName().toStdString();
        require (mkdtemp (pattern.data()) != nullptr);
        folder = juce::File (pattern);
    }

    ~WorkFolder() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const WorkFolder work;
    const auto& folder = work.folder;
    folder.deleteRecursively();
    require (folder.createDirectory().wasOk());

    const auto file = folder.getChildFile ("Velmora.settings");
    const std::string original (reinterpret_cast<const char*> (data), size);
    require (size == 0 ? file.create().wasOk() : file.replaceWithData (data, size));

    const auto check = SafeSettingsFile::check (file);
    require (check == SafeSettingsFile::Check::sound || check == SafeSettingsFile::Check::repaired);

    if (check == SafeSettingsFile::Check::repaired)
        require (bytesOf (KeptCopy::nameFor (file, SafeSettingsFile::keptCopySuffix, 1)) == original);
    else
        require (bytesOf (file) == original);

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    juce::PropertiesFile settings (file, options);

    using namespace OrvStandalone;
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
    require (SafeSettingsFile::check (file) == SafeSettingsFile::Check::sound);
    return 0;
}
