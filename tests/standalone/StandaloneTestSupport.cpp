#include "StandaloneTestSupport.h"

#include <cmath>
#include <cstdlib>

namespace juce
{
// The framework's own step of its message loop (its plug-in message thread declares it
// the same way). Modal loops are switched off in this build, so this is how a test lets
// queued messages, timers and X events run.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace velmora::test
{
//==============================================================================
TestAudioDevice::TestAudioDevice (const TestDeviceSpec& specToUse, const juce::String& typeName)
    : juce::AudioIODevice (specToUse.name, typeName), spec (specToUse),
      sampleRate (specToUse.defaultSampleRate), bufferSize (specToUse.defaultBufferSize)
{
}

TestAudioDevice::~TestAudioDevice()
{
    // Closing here stops any running callback, so it gets audioDeviceStopped before the device is
    // destroyed.
    close();
}

juce::StringArray TestAudioDevice::getOutputChannelNames()
{
    juce::StringArray names;

    for (int i = 1; i <= spec.numOutputs; ++i)
        names.add ("Output " + juce::String (i));

    return names;
}

juce::StringArray TestAudioDevice::getInputChannelNames()
{
    juce::StringArray names;

    for (int i = 1; i <= spec.numInputs; ++i)
        names.add ("Input " + juce::String (i));

    return names;
}

juce::String TestAudioDevice::open (const juce::BigInteger& inputChannels,
                                    const juce::BigInteger& outputChannels, double newSampleRate,
                                    int newBufferSize)
{
    // Opening again first stops a running callback, so a reopened device never keeps the old one.
    close();

    activeInputs = inputChannels;
    // Clears requested bits at and above the device's input count: with numInputs 2 and bits 0 to
    // 4 asked for, setRange (2, 3, false) leaves bits 0 and 1; jmax keeps the length at 0 when
    // nothing is out of range.
    activeInputs.setRange (spec.numInputs, juce::jmax (0, activeInputs.getHighestBit() + 1 - spec.numInputs),
                           false);
    activeOutputs = outputChannels;
    activeOutputs.setRange (spec.numOutputs,
                            juce::jmax (0, activeOutputs.getHighestBit() + 1 - spec.numOutputs), false);
    // A zero or negative request falls back to the spec's default; any positive value is taken as
    // is, even one not in the available lists.
    sampleRate = newSampleRate > 0.0 ? newSampleRate : spec.defaultSampleRate;
    bufferSize = newBufferSize > 0 ? newBufferSize : spec.defaultBufferSize;
    opened = true;
    // An empty error string tells the device manager the open succeeded.
    return {};
}

void TestAudioDevice::close()
{
    stop();
    opened = false;
}

void TestAudioDevice::start (juce::AudioIODeviceCallback* newCallback)
{
    // Ignored until the device is open, for a null callback, and while another callback runs, so a
    // second start never replaces the first.
    if (!opened || newCallback == nullptr || callback != nullptr)
        return;

    // The callback is prepared before it is stored, so renderBlock never reaches an unprepared
    // callback.
    newCallback->audioDeviceAboutToStart (this);
    callback = newCallback;
}

void TestAudioDevice::stop()
{
    // The field is cleared before audioDeviceStopped, so a second stop does nothing.
    if (auto* previous = std::exchange (callback, nullptr))
        previous->audioDeviceStopped();
}

juce::AudioBuffer<float> TestAudioDevice::renderBlock (int numSamples, float inputLevel)
{
    // Zero or a negative count means one block of the current buffer size.
    if (numSamples <= 0)
        numSamples = bufferSize;

    // Buffers have as many channels as active bits; with no active inputs the input buffer has
    // none.
    juce::AudioBuffer<float> inputs (activeInputs.countNumberOfSetBits(), numSamples);
    juce::AudioBuffer<float> outputs (activeOutputs.countNumberOfSetBits(), numSamples);

    for (int channel = 0; channel < inputs.getNumChannels(); ++channel)
        juce::FloatVectorOperations::fill (inputs.getWritePointer (channel), inputLevel, numSamples);

    // Devices hand over whatever their buffers held before; the callback must overwrite it.
    for (int channel = 0; channel < outputs.getNumChannels(); ++channel)
        juce::FloatVectorOperations::fill (outputs.getWritePointer (channel), 0.25f, numSamples);

    // Without a started callback the outputs come back holding 0.25 everywhere, which tells an
    // untouched block from one the callback silenced.
    if (callback != nullptr)
        callback->audioDeviceIOCallbackWithContext (inputs.getArrayOfReadPointers(), inputs.getNumChannels(),
                                                    outputs.getArrayOfWritePointers(),
                                                    outputs.getNumChannels(), numSamples, {});
    return outputs;
}

//==============================================================================
TestAudioDeviceType::TestAudioDeviceType (juce::Array<TestDeviceSpec> devicesToOffer)
    : juce::AudioIODeviceType (typeName), devices (std::move (devicesToOffer))
{
}

// Inputs and outputs share one list, in the order the specs were given.
juce::StringArray TestAudioDeviceType::getDeviceNames (bool) const
{
    juce::StringArray names;

    for (const auto& device : devices)
        names.add (device.name);

    return names;
}

int TestAudioDeviceType::getIndexOfDevice (juce::AudioIODevice* device, bool) const
{
    // Found by name, so of two specs with the same name the first one's index is returned.
    return device != nullptr ? getDeviceNames (false).indexOf (device->getName()) : -1;
}

juce::AudioIODevice* TestAudioDeviceType::createDevice (const juce::String& outputDeviceName,
                                                        const juce::String& inputDeviceName)
{
    // The output name decides; only an empty output name falls back to the input name. The caller
    // owns the returned device.
    for (const auto& device : devices)
        if (device.name == outputDeviceName || (outputDeviceName.isEmpty() && device.name == inputDeviceName))
            return new TestAudioDevice (device, typeName);

    return nullptr;
}

//==============================================================================
TestAudioDevice* currentTestDevice (OrvStandalone::StandalonePluginHolder& holder)
{
    // Null both when no device is open and when the open device belongs to another type.
    return dynamic_cast<TestAudioDevice*> (holder.getDeviceManager().getCurrentAudioDevice());
}

TestAudioDevice* useTestDevices (OrvStandalone::StandalonePluginHolder& holder,
                                 const juce::Array<TestDeviceSpec>& devices, bool enableAudioInput)
{
    auto& manager = holder.getDeviceManager();
    manager.addAudioDeviceType (std::make_unique<TestAudioDeviceType> (devices));

    // Whatever the machine's own devices are, the test type is the one the holder sees.
    manager.setCurrentAudioDeviceType (TestAudioDeviceType::typeName, false);
    // Closed so that the reload below is what opens a device, from the holder's saved settings.
    manager.closeAudioDevice();

    holder.reloadAudioDeviceState (enableAudioInput, {}, nullptr);
    return currentTestDevice (holder);
}

juce::String savedDeviceSetup (const juce::String& rootTag, const juce::String& deviceName,
                               const juce::String& extraAttributes)
{
    // For rootTag "DEVICESETUP" and deviceName "Test Output" this gives <DEVICESETUP
    // deviceType="Velmora Test" audioOutputDeviceName="Test Output" audioInputDeviceName="Test
    // Output" /> with extraAttributes placed before "/>", unescaped.
    return "<" + rootTag + " deviceType=\"" + TestAudioDeviceType::typeName + "\" audioOutputDeviceName=\"" +
           deviceName + "\" audioInputDeviceName=\"" + deviceName + "\" " + extraAttributes + "/>";
}

//==============================================================================
juce::Array<OrvStandalone::StandalonePluginHolder::PluginInOuts> programChannels()
{
    return {OrvStandalone::StandalonePluginHolder::PluginInOuts{0, 2}};
}

ScopedWrapperType::ScopedWrapperType (juce::AudioProcessor::WrapperType type)
    : previous (juce::PluginHostType::jucePlugInClientCurrentWrapperType)
{
    // The earlier type is saved first and restored by the destructor, so nested scopes unwind in
    // reverse order.
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = type;
}

ScopedWrapperType::~ScopedWrapperType()
{
    juce::PluginHostType::jucePlugInClientCurrentWrapperType = previous;
}

std::vector<float> parameterValues (const juce::AudioProcessor& processor)
{
    std::vector<float> values;

    // Values follow the processor's parameter order.
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());

    return values;
}

float peakOf (const juce::AudioBuffer<float>& buffer)
{
    // Starts at zero, so a buffer without channels or samples gives 0.
    float peak = 0.0f;

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        peak = juce::jmax (peak, buffer.getMagnitude (channel, 0, buffer.getNumSamples()));

    return peak;
}

bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (!condition())
    {
        // Past the deadline the condition is asked once more, so one met by the last dispatched
        // message still counts.
        if (juce::Time::getMillisecondCounter() > deadline)
            return condition();

        // With nothing queued the loop sleeps 2 ms rather than spinning.
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    }

    return true;
}

bool hasDisplay()
{
    const char* display = std::getenv ("DISPLAY");

    // An unset or empty DISPLAY answers false before the desktop's displays are asked.
    if (display == nullptr || *display == 0)
        return false;

    const auto* primary = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    // A primary display whose total area is empty counts as no display.
    return primary != nullptr && !primary->totalArea.isEmpty();
}
} // namespace velmora::test
