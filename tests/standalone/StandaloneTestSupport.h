#pragma once

#include "StandalonePluginHolder.h"
#include "common/RequiredTools.h"

#include <gtest/gtest.h>

#include <functional>

// Helpers shared by the standalone tests. Every test runs on the message thread of a
// framework application (main.cpp), with HOME in a temporary folder.
namespace velmora::test
{
//==============================================================================
/** What a test device offers. */
struct TestDeviceSpec
{
    juce::String name = "Test Output";
    int numInputs = 0;
    int numOutputs = 2;
    double defaultSampleRate = 48000.0;
    int defaultBufferSize = 256;
};

/** An audio device of our own: no hardware and no thread. The test renders each block by
    calling renderBlock, which hands it to the callback exactly as a device's thread does. */
class TestAudioDevice final : public juce::AudioIODevice
{
public:
    TestAudioDevice (const TestDeviceSpec& spec, const juce::String& typeName);
    ~TestAudioDevice() override;

    juce::StringArray getOutputChannelNames() override;
    juce::StringArray getInputChannelNames() override;
    juce::Array<double> getAvailableSampleRates() override { return {44100.0, 48000.0, 96000.0}; }
    juce::Array<int> getAvailableBufferSizes() override { return {128, 256, 512, 1024}; }
    int getDefaultBufferSize() override { return spec.defaultBufferSize; }

    juce::String open (const juce::BigInteger& inputChannels, const juce::BigInteger& outputChannels,
                       double sampleRate, int bufferSizeSamples) override;
    void close() override;
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* callback) override;
    void stop() override;
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }

    int getCurrentBufferSizeSamples() override { return bufferSize; }
    double getCurrentSampleRate() override { return sampleRate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOutputs; }
    juce::BigInteger getActiveInputChannels() const override { return activeInputs; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    /** One block of numSamples (the current block size when 0) into a buffer holding the
        active output channels; the active inputs carry `inputLevel` everywhere. */
    juce::AudioBuffer<float> renderBlock (int numSamples = 0, float inputLevel = 0.5f);

private:
    TestDeviceSpec spec;
    bool opened = false;
    double sampleRate;
    int bufferSize;
    juce::BigInteger activeInputs, activeOutputs;
    juce::AudioIODeviceCallback* callback = nullptr;
};

/** The device type "Velmora Test", offering the given devices (the first is the default). */
class TestAudioDeviceType final : public juce::AudioIODeviceType
{
public:
    static constexpr const char* typeName = "Velmora Test";

    explicit TestAudioDeviceType (juce::Array<TestDeviceSpec> devices);

    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool wantInputNames) const override;
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* device, bool asInput) const override;
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String& outputDeviceName,
                                       const juce::String& inputDeviceName) override;

private:
    juce::Array<TestDeviceSpec> devices;
};

/** Registers the test devices with the holder's device manager, makes them the current
    type and opens the devices again from the saved settings, as at start-up. Returns the
    device that is open afterwards (null when none is). */
TestAudioDevice* useTestDevices (OrvStandalone::StandalonePluginHolder& holder,
                                 const juce::Array<TestDeviceSpec>& devices = {TestDeviceSpec()},
                                 bool enableAudioInput = false);

/** The open test device of a holder, or null. */
TestAudioDevice* currentTestDevice (OrvStandalone::StandalonePluginHolder& holder);

/** A saved device state naming a test device: <root deviceType=... audioOutputDeviceName=.../>. */
juce::String savedDeviceSetup (const juce::String& rootTag, const juce::String& deviceName,
                               const juce::String& extraAttributes = {});

//==============================================================================
/** The program's single channel configuration: no input, two outputs. */
juce::Array<OrvStandalone::StandalonePluginHolder::PluginInOuts> programChannels();

/** Sets the framework's wrapper type for the scope. */
class ScopedWrapperType
{
public:
    explicit ScopedWrapperType (juce::AudioProcessor::WrapperType type);
    ~ScopedWrapperType();

private:
    juce::AudioProcessor::WrapperType previous;
};

/** The 32 normalised parameter values of a processor. */
std::vector<float> parameterValues (const juce::AudioProcessor& processor);

/** Largest absolute sample of a buffer. */
float peakOf (const juce::AudioBuffer<float>& buffer);

/** Runs the message loop until the condition holds or the deadline passes; returns the
    condition's last result. The deadline is generous: it only stops a hung test. */
bool pumpMessagesUntil (const std::function<bool()>& condition, int timeoutMilliseconds = 60000);

/** Whether an X display is there to open windows on. */
bool hasDisplay();
} // namespace velmora::test

#define VELMORA_REQUIRE_DISPLAY() VELMORA_REQUIRE_TOOL (velmora::test::hasDisplay(), "an X display")
