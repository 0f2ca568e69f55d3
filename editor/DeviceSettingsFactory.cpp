#include "DeviceSettingsFactory.h"

namespace DeviceSettingsFactory
{
void install (Maker maker)
{
    JUCE_ASSERT_MESSAGE_THREAD
    Installed::install (std::move (maker));
}

std::unique_ptr<juce::Component> create()
{
    JUCE_ASSERT_MESSAGE_THREAD
    const auto& maker = Installed::get();
    return maker ? maker() : nullptr;
}
} // namespace DeviceSettingsFactory
