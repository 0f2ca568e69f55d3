#include "ExternalDocument.h"
#include "HostileInput.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <pluginterfaces/base/funknown.h>
#include <pluginterfaces/base/ipluginbase.h>

#include <dlfcn.h>

#include <cstring>

// These tests load the built Velmora.vst3 as a host does: once through the SDK's factory
// interfaces, to read the identity a host stores in its projects, and once through the
// framework's VST3 hosting, to play it.
namespace
{
juce::File getBundle()
{
    // <bundle>/Contents/x86_64-linux/Velmora.so
    return juce::File (VELMORA_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::String idText (const Steinberg::TUID id)
{
    Steinberg::char8 text[40]{};
    Steinberg::FUID::fromTUID (id).toString (text);
    return text;
}

// The bundle as a host creates it: the framework's VST3 hosting, at 48 kHz.
std::unique_ptr<juce::AudioPluginInstance> createInstance()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, getBundle().getFullPathName());

    if (types.size() != 1)
        return nullptr;

    juce::String error;
    return format.createInstanceFromDescription (*types[0], 48000.0, 512, error);
}

// What the framework's host keeps for a VST3 plug-in: the component's own state block,
// as base 64 inside a small document of its own. `componentState` reaches the plug-in's
// setStateInformation byte for byte.
juce::MemoryBlock hostStateHolding (const std::string& componentState)
{
    juce::XmlElement state ("VST3PluginState");
    state.createNewChildElement ("IComponent")
        ->addTextElement (
            juce::MemoryBlock (componentState.data(), componentState.size()).toBase64Encoding());

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (state, block);
    return block;
}

// The plug-in's own state block (current program and every value), read back through the host.
juce::String pluginStateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock hostState;
    instance.getStateInformation (hostState);

    const auto head = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
        return {};

    juce::MemoryBlock component;
    if (!component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
        return {};

    const auto document = ExternalDocument::readStateBlock (component.getData(), (int) component.getSize());
    return document != nullptr ? document->toString() : juce::String();
}

bool sameId (const Steinberg::TUID a, const Steinberg::TUID b)
{
    return std::memcmp (a, b, sizeof (Steinberg::TUID)) == 0;
}

// The module, opened and entered as a host opens it.
class OpenedModule
{
public:
    OpenedModule() : handle (dlopen (VELMORA_VST3_BINARY, RTLD_NOW | RTLD_LOCAL))
    {
        if (handle == nullptr)
            return;

        using EntryFunction = bool (*) (void*);
        using FactoryFunction = Steinberg::IPluginFactory* (*) ();

        if (auto entry = reinterpret_cast<EntryFunction> (dlsym (handle, "ModuleEntry")))
            entered = entry (handle);

        if (auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (handle, "GetPluginFactory")))
            factory = getFactory();
    }

    ~OpenedModule()
    {
        if (factory != nullptr)
            factory->release();

        using ExitFunction = bool (*)();

        if (entered)
            if (auto exitModule = reinterpret_cast<ExitFunction> (dlsym (handle, "ModuleExit")))
                exitModule();

        if (handle != nullptr)
            dlclose (handle);
    }

    void* handle;
    bool entered = false;
    Steinberg::IPluginFactory* factory = nullptr;
};
} // namespace

TEST (PlugInLoad, FactoryAnnouncesOneInstrumentWithFixedClassIds)
{
    OpenedModule module;
    ASSERT_NE (module.handle, nullptr) << dlerror();
    ASSERT_TRUE (module.entered);
    ASSERT_NE (module.factory, nullptr);

    Steinberg::PFactoryInfo factoryInfo{};
    ASSERT_EQ (module.factory->getFactoryInfo (&factoryInfo), Steinberg::kResultOk);
    EXPECT_STREQ (factoryInfo.vendor, "Orvane");
    EXPECT_STREQ (factoryInfo.email, "");
    EXPECT_STRNE (factoryInfo.url, "");

    ASSERT_EQ (module.factory->countClasses(), 2);

    // The patterns the hosts know the plug-in by, completed with "Orv0" and "Vlm1".
    // Each platform stores the 16 bytes in its own order; the text form is the same
    // everywhere.
    const Steinberg::TUID componentId = INLINE_UID (0xABCDEF01, 0x9182FAEB, 0x4F727630, 0x566C6D31);
    const Steinberg::TUID controllerId = INLINE_UID (0xABCDEF01, 0x1234ABCD, 0x4F727630, 0x566C6D31);

    Steinberg::PClassInfo component{};
    Steinberg::PClassInfo controller{};
    ASSERT_EQ (module.factory->getClassInfo (0, &component), Steinberg::kResultOk);
    ASSERT_EQ (module.factory->getClassInfo (1, &controller), Steinberg::kResultOk);

    EXPECT_STREQ (component.category, "Audio Module Class");
    EXPECT_STREQ (component.name, "Velmora");
    EXPECT_EQ (component.cardinality, Steinberg::PClassInfo::kManyInstances);
    EXPECT_TRUE (sameId (component.cid, componentId));
    EXPECT_EQ (idText (component.cid), "ABCDEF019182FAEB4F727630566C6D31");

    EXPECT_STREQ (controller.category, "Component Controller Class");
    EXPECT_STREQ (controller.name, "Velmora");
    EXPECT_EQ (controller.cardinality, Steinberg::PClassInfo::kManyInstances);
    EXPECT_TRUE (sameId (controller.cid, controllerId));
    EXPECT_EQ (idText (controller.cid), "ABCDEF011234ABCD4F727630566C6D31");

    Steinberg::IPluginFactory2* factory2 = nullptr;
    ASSERT_EQ (
        module.factory->queryInterface (Steinberg::IPluginFactory2_iid, reinterpret_cast<void**> (&factory2)),
        Steinberg::kResultOk);
    ASSERT_NE (factory2, nullptr);

    for (Steinberg::int32 index = 0; index < 2; ++index)
    {
        Steinberg::PClassInfo2 info{};
        ASSERT_EQ (factory2->getClassInfo2 (index, &info), Steinberg::kResultOk);
        EXPECT_STREQ (info.subCategories, "Instrument|Synth") << index;
        EXPECT_STREQ (info.vendor, "Orvane") << index;
        EXPECT_STREQ (info.version, "1.0.0") << index;
        EXPECT_STREQ (info.sdkVersion, "VST 3.7.2") << index;

        if (index == 0)
        {
            EXPECT_EQ (info.classFlags, 2u); // simple mode supported
        }
    }

    factory2->release();
}

TEST (PlugInLoad, HostPlaysTheInstrumentAndRestoresItsState)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, getBundle().getFullPathName());

    ASSERT_EQ (types.size(), 1);
    const auto& description = *types[0];
    EXPECT_EQ (description.name, "Velmora");
    EXPECT_EQ (description.manufacturerName, "Orvane");
    EXPECT_EQ (description.category, "Instrument|Synth");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_TRUE (description.isInstrument);
    EXPECT_EQ (description.numInputChannels, 0);
    EXPECT_EQ (description.numOutputChannels, 2);

    juce::String error;
    auto instance = format.createInstanceFromDescription (description, 48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;

    EXPECT_EQ (instance->getBusCount (true), 0);
    ASSERT_EQ (instance->getBusCount (false), 1);
    EXPECT_EQ (instance->getChannelCountOfBus (false, 0), 2);
    EXPECT_TRUE (instance->acceptsMidi());
    EXPECT_FALSE (instance->producesMidi());
    // Besides the instrument's own parameters the framework's VST3 client adds a bypass
    // switch and, hidden from automation, one parameter per MIDI controller and channel
    // (VST3 hosts deliver controllers that way).
    const auto& parameters = instance->getParameters();
    ASSERT_GE (parameters.size(), 32);
    EXPECT_EQ (parameters[0]->getName (100), "Volume");
    EXPECT_EQ (parameters[31]->getName (100), "Reverb Size");
    int automatable = 0;
    for (auto* parameter : parameters)
        if (parameter->isAutomatable() && parameter->getName (100) != "Bypass")
            ++automatable;
    EXPECT_EQ (automatable, 32);

    instance->prepareToPlay (48000.0, 512);

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 110), 0);
    float peakLeft = 0.0f;
    float peakRight = 0.0f;

    for (int block = 0; block < 20; ++block)
    {
        juce::AudioBuffer<float> buffer (2, 512);
        buffer.clear();
        instance->processBlock (buffer, midi);
        midi.clear();
        peakLeft = juce::jmax (peakLeft, buffer.getMagnitude (0, 0, 512));
        peakRight = juce::jmax (peakRight, buffer.getMagnitude (1, 0, 512));
    }

    EXPECT_GT (peakLeft, 1.0e-4f);
    EXPECT_GT (peakRight, 1.0e-4f);

    // State: edit two values, save, disturb them, restore.
    auto* volume = instance->getParameters()[0];
    auto* decay = instance->getParameters()[29];
    volume->setValueNotifyingHost (0.25f);
    decay->setValueNotifyingHost (0.75f);

    juce::MemoryBlock state;
    instance->getStateInformation (state);
    ASSERT_GT (state.getSize(), 9u);

    volume->setValueNotifyingHost (0.9f);
    decay->setValueNotifyingHost (0.1f);
    instance->setStateInformation (state.getData(), (int) state.getSize());

    EXPECT_NEAR (volume->getValue(), 0.25f, 1.0e-3f);
    EXPECT_NEAR (decay->getValue(), 0.75f, 1.0e-3f);

    instance->releaseResources();
}

// The blocks that took a host down through the framework's own state reader, handed to
// the plug-in the way a host hands back what it stored in a project.
TEST (PlugInLoad, HostileStateBlocksLeaveTheHostedInstrumentAsItWas)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    instance->getParameters()[0]->setValueNotifyingHost (0.3f);
    const auto before = pluginStateOf (*instance);
    ASSERT_TRUE (before.contains ("ProgramIndex=\"0\""));

    for (const auto& block : HostileInput::stateBlocks (0))
    {
        SCOPED_TRACE (block.what);
        const auto hostState = hostStateHolding (block.bytes);
        instance->setStateInformation (hostState.getData(), (int) hostState.getSize());
        EXPECT_EQ (pluginStateOf (*instance), before);
    }

    const auto good = hostStateHolding (HostileInput::stateBlock (HostileInput::stateWithValues ("0.75", 0)));
    instance->setStateInformation (good.getData(), (int) good.getSize());
    EXPECT_NEAR (instance->getParameters()[0]->getValue(), 0.75f, 1.0e-6f);
}

// The plug-in reads the instrument's ".globals" when a host creates it; a damaged one is
// kept aside and the plug-in starts.
TEST (PlugInLoad, ADamagedGlobalSettingsFileIsKeptAsideAndThePlugInStarts)
{
    const auto folder = VelmoraAudioProcessor::getDefaultSettingsFolder();
    const auto globals = folder.getChildFile ("Velmora.globals");
    const auto kept = folder.getChildFile ("Velmora.globals.unreadable");
    ASSERT_TRUE (folder.createDirectory());
    juce::MemoryBlock previous;
    const bool hadGlobals = globals.loadFileAsData (previous);

    for (const auto& damaged : HostileInput::settingsFiles())
    {
        SCOPED_TRACE (damaged.what);
        (void) kept.deleteFile();
        ASSERT_TRUE (globals.replaceWithData (damaged.bytes.data(), damaged.bytes.size()));

        ASSERT_NE (createInstance(), nullptr);

        juce::MemoryBlock keptBytes;
        ASSERT_TRUE (kept.loadFileAsData (keptBytes));
        EXPECT_EQ (std::string (static_cast<const char*> (keptBytes.getData()), keptBytes.getSize()),
                   damaged.bytes);

        juce::PropertiesFile reread (globals, {});
        EXPECT_EQ (reread.getValue ("MidiChannel"), damaged.keepsValue ? "5" : "");
    }

    (void) kept.deleteFile();
    if (hadGlobals)
        (void) globals.replaceWithData (previous.getData(), previous.getSize());
    else
        (void) globals.deleteFile();
}
