#include "HostileInput.h"
#include "ParameterTable.h"
#include "VelmoraAudioProcessor.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <cmath>

// These tests load the built Velmora.vst3 as a host does, through the SDK's interfaces
// only: the factory, to read the identity a host stores in its projects, then the
// component and its controller, to play the instrument and keep its state.
using Vst3TestHost::HostedInstrument;
using Vst3TestHost::idText;
using Vst3TestHost::OpenedModule;
using Vst3TestHost::sameId;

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
    using namespace Steinberg;
    using namespace Steinberg::Vst;

    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);

    // A MIDI input and one stereo output, nothing else.
    EXPECT_EQ (instrument.component->getBusCount (kAudio, kInput), 0);
    ASSERT_EQ (instrument.component->getBusCount (kAudio, kOutput), 1);
    EXPECT_EQ (instrument.component->getBusCount (kEvent, kInput), 1);
    EXPECT_EQ (instrument.component->getBusCount (kEvent, kOutput), 0);
    BusInfo output{};
    ASSERT_EQ (instrument.component->getBusInfo (kAudio, kOutput, 0, output), kResultOk);
    EXPECT_EQ (output.channelCount, 2);

    // Besides the instrument's own parameters the framework's VST3 client adds a bypass
    // switch and, hidden from automation, one parameter per MIDI controller and channel
    // (VST3 hosts deliver controllers that way).
    ASSERT_GE (instrument.controller->getParameterCount(), parameterCount);
    int automatable = 0;

    for (int32 index = 0; index < instrument.controller->getParameterCount(); ++index)
    {
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ (instrument.controller->getParameterInfo (index, info), kResultOk);

        if (index < parameterCount)
        {
            EXPECT_EQ (Vst3TestHost::asciiText (info.title), parameterTable[index].name.toStdString());
        }

        const auto flags = info.flags;

        if ((flags & Steinberg::Vst::ParameterInfo::kCanAutomate) != 0 &&
            (flags & Steinberg::Vst::ParameterInfo::kIsBypass) == 0)
            ++automatable;
    }

    EXPECT_EQ (automatable, parameterCount);

    // Play one note for twenty blocks of 512 samples at 48 kHz.
    constexpr int blockSize = 512;
    ASSERT_TRUE (instrument.startProcessing (48000.0, blockSize));

    Vst3TestHost::StereoOutput audio (blockSize);
    const auto& left = audio.left;
    const auto& right = audio.right;

    Vst3TestHost::EventList noteOn;
    noteOn.addNoteOn (60, 110.0f / 127.0f);
    Vst3TestHost::EventList nothing;
    float peakLeft = 0.0f, peakRight = 0.0f;

    for (int block = 0; block < 20; ++block)
    {
        auto data = Vst3TestHost::realtimeBlock (audio.bus, blockSize, block == 0 ? &noteOn : &nothing);
        ASSERT_EQ (instrument.processor->process (data), kResultOk);

        for (int i = 0; i < blockSize; ++i)
        {
            peakLeft = std::max (peakLeft, std::abs (left[(size_t) i]));
            peakRight = std::max (peakRight, std::abs (right[(size_t) i]));
        }
    }

    EXPECT_GT (peakLeft, 1.0e-4f);
    EXPECT_GT (peakRight, 1.0e-4f);

    instrument.stopProcessing();

    // State: edit two values through the controller, save, disturb them, restore, and
    // let the controller read them back as a host does after loading a project.
    const auto volume = instrument.parameterId (ParameterIndex::volume);
    const auto decay = instrument.parameterId (ParameterIndex::reverbDecay);
    (void) instrument.controller->setParamNormalized (volume, 0.25);
    (void) instrument.controller->setParamNormalized (decay, 0.75);

    Vst3TestHost::MemoryStream state;
    ASSERT_EQ (instrument.component->getState (&state), kResultOk);
    ASSERT_GT (state.bytes.size(), 9u);

    (void) instrument.controller->setParamNormalized (volume, 0.9);
    (void) instrument.controller->setParamNormalized (decay, 0.1);

    state.rewind();
    ASSERT_EQ (instrument.component->setState (&state), kResultOk);
    state.rewind();
    // The framework's controller answers "not implemented" after it has read the values.
    (void) instrument.controller->setComponentState (&state);

    EXPECT_NEAR (instrument.controller->getParamNormalized (volume), 0.25, 1.0e-3);
    EXPECT_NEAR (instrument.controller->getParamNormalized (decay), 0.75, 1.0e-3);
}

namespace
{
// What the plug-in keeps as its state, as a host stores it in a project.
std::string componentStateOf (HostedInstrument& instrument)
{
    Vst3TestHost::MemoryStream state;
    if (instrument.component->getState (&state) != Steinberg::kResultOk)
        return {};

    return std::string (state.bytes.begin(), state.bytes.end());
}

// Hands `bytes` to the plug-in the way a host hands back what it stored in a project.
void restoreComponentState (HostedInstrument& instrument, const std::string& bytes)
{
    Vst3TestHost::MemoryStream state;
    state.bytes.assign (bytes.begin(), bytes.end());
    (void) instrument.component->setState (&state);
    state.rewind();
    (void) instrument.controller->setComponentState (&state);
}
} // namespace

// The blocks that took a host down through the framework's own state reader, handed to
// the plug-in the way a host hands back what it stored in a project.
TEST (PlugInLoad, HostileStateBlocksLeaveTheHostedInstrumentAsItWas)
{
    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);

    const auto volume = instrument.parameterId (ParameterIndex::volume);
    (void) instrument.controller->setParamNormalized (volume, 0.3);
    const auto before = componentStateOf (instrument);
    ASSERT_NE (before.find ("ProgramIndex=\"0\""), std::string::npos);

    for (const auto& block : HostileInput::stateBlocks (0))
    {
        SCOPED_TRACE (block.what);
        restoreComponentState (instrument, block.bytes);
        EXPECT_EQ (componentStateOf (instrument), before);
        EXPECT_NEAR (instrument.controller->getParamNormalized (volume), 0.3, 1.0e-6);
    }

    restoreComponentState (instrument, HostileInput::stateBlock (HostileInput::stateWithValues ("0.75", 0)));
    EXPECT_NEAR (instrument.controller->getParamNormalized (volume), 0.75, 1.0e-6);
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

        {
            OpenedModule module;
            ASSERT_NE (module.factory, nullptr) << dlerror();
            HostedInstrument instrument (*module.factory);
            ASSERT_TRUE (instrument.ready);
        }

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
