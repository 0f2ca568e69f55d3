#include "DeviceSettingsFactory.h"

namespace DeviceSettingsFactory
{
namespace
{
Maker& installedMaker()
{
    static Maker maker;
    return maker;
}
} // namespace

void install (Maker maker)
{
    JUCE_ASSERT_MESSAGE_THREAD
    installedMaker() = std::move (maker);
}

std::unique_ptr<juce::Component> create()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& maker = installedMaker();
    return maker ? maker() : nullptr;
}
} // namespace DeviceSettingsFactory
