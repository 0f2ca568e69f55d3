#include "UiEnvironment.h"

#include "DeviceSettingsFactory.h"
#include "EmbeddedResources.h"
#include "FontFileCheck.h"
#include "UiDocument.h"
#include "UiPlatform.h"

UiEnvironment UiEnvironment::ofThisProgram()
{
    UiEnvironment environment;
    environment.isStandaloneProgram = juce::JUCEApplicationBase::isStandaloneApp();
    environment.operatingSystem = juce::SystemStats::getOperatingSystemType();
    environment.resources = [] (const char* name, int& size)
    { return EmbeddedResources::getNamedResource (name, size); };
    environment.createSettingsComponent = [] { return DeviceSettingsFactory::create(); };
    return environment;
}

juce::String UiEnvironment::platformTags() const
{
    return UiPlatform::tags (isStandaloneProgram, operatingSystem);
}

const char* UiEnvironment::findFile (const juce::String& fileName, int& dataSizeInBytes) const
{
    dataSizeInBytes = 0;
    if (fileName.isEmpty() || !resources)
        return nullptr;

    const auto* data =
        resources (UiDocument::Syntax::resourceNameForFile (fileName).toRawUTF8(), dataSizeInBytes);
    if (data == nullptr || dataSizeInBytes <= 0)
    {
        dataSizeInBytes = 0;
        return nullptr;
    }
    return data;
}

juce::Image UiEnvironment::picture (const juce::String& fileName) const
{
    int size = 0;
    const auto* data = findFile (fileName, size);
    return data != nullptr ? juce::ImageCache::getFromMemory (data, size) : juce::Image();
}

juce::Typeface::Ptr UiEnvironment::typeface (const juce::String& fileName) const
{
    int size = 0;
    const auto* data = findFile (fileName, size);
    if (data == nullptr || !isLoadableFontFile (data, (size_t) size))
        return nullptr;

    return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
}
