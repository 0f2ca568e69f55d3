/*
 * Turns the settings file's text values into values the program can use. Device-setup documents
 * get their rate, buffer size and channel masks re-read or dropped, and state blocks are checked
 * before base-64 decoding. Switches and coordinates take the leading number of their text, and a
 * stored window position is kept inside the area getAllDisplaysArea returns.
 */
#include "StoredSettings.h"

#include "ExternalDocument.h"
#include "SafeNumberReader.h"

#include <cmath>

namespace OrvStandalone
{
namespace StoredSettings
{
namespace
{
// Channel masks are binary digit strings; far more digits than any device has channels
// means the value is damaged.
constexpr int maxChannelMaskDigits = 256;

// A mask longer than 256 digits, or holding any character but 0 and 1, is removed so the device
// manager chooses the channels itself; a valid mask stays as written.
void rewriteChannelMask (juce::XmlElement& setup, const char* name)
{
    if (!setup.hasAttribute (name))
        return;

    const auto mask = setup.getStringAttribute (name);
    if (mask.length() > maxChannelMaskDigits || !mask.containsOnly ("01"))
        setup.removeAttribute (name);
}
} // namespace

juce::StringArray allKeys()
{
    return {audioSetupKey, shouldMuteInputKey, filterStateKey, windowXKey, windowYKey};
}

std::unique_ptr<juce::XmlElement> readDeviceSetup (const juce::String& text)
{
    // The device manager hands back what it was given when its state is stored, written
    // on one line.
    auto setup = ExternalDocument::parse (text);
    // A document that fails the one-line check is rejected whole rather than repaired.
    if (setup == nullptr || !ExternalDocument::isSafeToWriteOnOneLine (*setup))
        return {};

    if (setup->hasAttribute ("audioDeviceRate"))
    {
        const auto rate = SafeNumberReader::parseDouble (setup->getStringAttribute ("audioDeviceRate"));

        // Zero, negative and unreadable rates are removed; a readable rate is set back as a
        // number, so the attribute holds the framework's own formatting of it.
        if (rate.has_value() && *rate > 0.0)
            setup->setAttribute ("audioDeviceRate", *rate);
        else
            setup->removeAttribute ("audioDeviceRate");
    }

    if (setup->hasAttribute ("audioDeviceBufferSize"))
    {
        const auto size = SafeNumberReader::parseInt (setup->getStringAttribute ("audioDeviceBufferSize"));

        if (size.has_value() && *size > 0)
            setup->setAttribute ("audioDeviceBufferSize", *size);
        else
            setup->removeAttribute ("audioDeviceBufferSize");
    }

    rewriteChannelMask (*setup, "audioDeviceInChans");
    rewriteChannelMask (*setup, "audioDeviceOutChans");
    return setup;
}

bool readStateBlock (const juce::String& text, juce::MemoryBlock& data)
{
    // Example: "12.abcdefghijklmnop" has its dot at 2; its 16 characters carry at most 16 * 6 / 8
    // = 12 bytes, so a count of 12 passes and 13 fails. A dot at 0 or none at all means no count.
    const auto dot = text.indexOfChar ('.');

    if (dot <= 0)
        return false;

    const auto countText = text.substring (0, dot);
    const auto byteCount = SafeNumberReader::parseInt (countText);

    // The count must be digits only, whatever else parseInt accepts.
    if (!countText.containsOnly ("0123456789") || !byteCount.has_value())
        return false;

    // Done in 64 bits so characterCount * 6 cannot overflow for long text.
    const auto characterCount = (juce::int64) text.length() - dot - 1;

    if (*byteCount <= 0 || (juce::int64) *byteCount > characterCount * 6 / 8)
        return false;

    return data.fromBase64Encoding (text) && data.getSize() > 0;
}

bool readSwitch (const juce::PropertySet& settings, const juce::String& key, bool fallback)
{
    if (!settings.containsKey (key))
        return fallback;

    // A run of digits too long for an int is still not zero.
    const auto text = settings.getValue (key);
    // A stored number is the leading number of its text, as the settings were always read.
    constexpr auto leading = SafeNumberReader::Rest::anything;
    const auto value = SafeNumberReader::parseInt (text, leading);
    return value.has_value() ? *value != 0
                             : SafeNumberReader::parseDouble (text, leading).value_or (0.0) != 0.0;
}

std::optional<int> readCoordinate (const juce::PropertySet& settings, const juce::String& key)
{
    if (!settings.containsKey (key))
        return std::nullopt;

    return SafeNumberReader::parseInt (settings.getValue (key), SafeNumberReader::Rest::anything);
}

juce::Point<int> limitToDisplays (juce::Point<int> position, juce::Rectangle<int> size,
                                  juce::Rectangle<int> displayArea)
{
    // The upper limit is raised to the area's left or top edge when the window is larger than the
    // area, which pins it there. Example: area x 0, width 1920, window width 800, stored x 1500:
    // right is 1120, so x becomes 1120.
    const auto limit = [] (juce::int64 value, juce::int64 low, juce::int64 high)
    { return (int) juce::jmax (low, juce::jmin (value, high)); };

    const auto right = (juce::int64) displayArea.getX() + displayArea.getWidth() - size.getWidth();
    const auto bottom = (juce::int64) displayArea.getY() + displayArea.getHeight() - size.getHeight();

    return {limit (position.x, displayArea.getX(), juce::jmax ((juce::int64) displayArea.getX(), right)),
            limit (position.y, displayArea.getY(), juce::jmax ((juce::int64) displayArea.getY(), bottom))};
}

juce::Rectangle<int> getAllDisplaysArea()
{
    juce::Rectangle<int> area;

    // With no displays listed the result stays an empty rectangle.
    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        area = area.isEmpty() ? display.userArea : area.getUnion (display.userArea);

    return area;
}
} // namespace StoredSettings
} // namespace OrvStandalone
