#include "StartupSplash.h"

#include "EmbeddedResources.h"
#include "ProductInfo.h"

namespace OrvStandalone
{
juce::SplashScreen* showStartupSplash()
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("Velmora_Splash_png", size);

    if (data == nullptr || size <= 0)
        return nullptr;

    const auto image = juce::ImageCache::getFromMemory (data, size);

    if (!image.isValid())
        return nullptr;

    // It checks every 50 ms on the message thread, so it stays up at least until the
    // message loop runs and the main window exists.
    auto* splash = new juce::SplashScreen (ProductInfo::name, image, false);
    splash->deleteAfterDelay (juce::RelativeTime::seconds (0.5), false);
    return splash;
}
} // namespace OrvStandalone
