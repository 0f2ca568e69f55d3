#pragma once

#include "Vst3TestHost.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivstmessage.h>

#include <dlfcn.h>

#include <cstdlib>
#include <string>

// The built Velmora.vst3 loaded as a host loads it, through the SDK's interfaces only.
namespace Vst3TestHost
{
// An interface pointer the plug-in handed out, released when it goes.
template<class Interface>
class Held
{
public:
    Held() = default;
    ~Held()
    {
        if (pointer != nullptr)
            pointer->release();
    }
    Held (const Held&) = delete;
    Held& operator= (const Held&) = delete;

    void** out() { return reinterpret_cast<void**> (&pointer); }
    Interface* operator->() const { return pointer; }
    Interface* get() const { return pointer; }

private:
    Interface* pointer = nullptr;
};

// The build's module, or the one VELMORA_TEST_VST3_BINARY names (the package tests load
// the package's own).
inline const char* moduleBinary()
{
    const char* chosen = std::getenv ("VELMORA_TEST_VST3_BINARY");
    return chosen != nullptr && *chosen != '\0' ? chosen : VELMORA_VST3_BINARY;
}

// The module, opened and entered as a host opens it.
class OpenedModule
{
public:
    OpenedModule() : handle (dlopen (moduleBinary(), RTLD_NOW | RTLD_LOCAL))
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

// The instrument's component and controller, created, initialised and connected as a
// host does before it shows or plays anything.
struct HostedInstrument
{
    // handler: where the controller reports edits and restarts, as a host's would; none
    // by default. hostName: the name the host application gives itself.
    explicit HostedInstrument (Steinberg::IPluginFactory& factory,
                               Steinberg::Vst::IComponentHandler* handler = nullptr,
                               const std::string& hostName = "Load test")
    {
        host.applicationName = hostName;
        Steinberg::PClassInfo info{};

        if (factory.getClassInfo (0, &info) != Steinberg::kResultOk ||
            factory.createInstance (info.cid, Steinberg::Vst::IComponent_iid, component.out()) !=
                Steinberg::kResultOk)
            return;

        Steinberg::TUID controllerId{};

        if (component->initialize (&host) != Steinberg::kResultOk ||
            component->getControllerClassId (controllerId) != Steinberg::kResultOk ||
            factory.createInstance (controllerId, Steinberg::Vst::IEditController_iid, controller.out()) !=
                Steinberg::kResultOk ||
            controller->initialize (&host) != Steinberg::kResultOk)
            return;

        if (handler != nullptr)
            (void) controller->setComponentHandler (handler);

        // Hosts connect the two halves so that the controller reaches the processor.
        (void) component->queryInterface (Steinberg::Vst::IConnectionPoint_iid, componentPoint.out());
        (void) controller->queryInterface (Steinberg::Vst::IConnectionPoint_iid, controllerPoint.out());
        (void) component->queryInterface (Steinberg::Vst::IAudioProcessor_iid, processor.out());

        if (componentPoint.get() == nullptr || controllerPoint.get() == nullptr || processor.get() == nullptr)
            return;

        componentPoint->connect (controllerPoint.get());
        controllerPoint->connect (componentPoint.get());
        ready = true;
    }

    ~HostedInstrument()
    {
        if (ready)
        {
            componentPoint->disconnect (controllerPoint.get());
            controllerPoint->disconnect (componentPoint.get());
        }

        if (controller.get() != nullptr)
            controller->terminate();

        if (component.get() != nullptr)
            component->terminate();
    }

    // Prepared for 32-bit blocks of up to `blockSize` samples into the stereo output with
    // MIDI in, activated and processing, as a host does before its first block. False
    // when the plug-in refused a step.
    bool startProcessing (double sampleRate, int blockSize)
    {
        Steinberg::Vst::ProcessSetup setup{Steinberg::Vst::kRealtime, Steinberg::Vst::kSample32, blockSize,
                                           sampleRate};
        const auto ok = processor->setupProcessing (setup) == Steinberg::kResultOk &&
                        component->activateBus (Steinberg::Vst::kAudio, Steinberg::Vst::kOutput, 0, true) ==
                            Steinberg::kResultOk &&
                        component->activateBus (Steinberg::Vst::kEvent, Steinberg::Vst::kInput, 0, true) ==
                            Steinberg::kResultOk &&
                        component->setActive (true) == Steinberg::kResultOk;
        (void) processor->setProcessing (true);
        return ok;
    }

    void stopProcessing()
    {
        (void) processor->setProcessing (false);
        (void) component->setActive (false);
    }

    // The controller's ID of a parameter row (the framework derives it from the row's ID).
    Steinberg::Vst::ParamID parameterId (int index)
    {
        Steinberg::Vst::ParameterInfo info{};
        (void) controller->getParameterInfo (index, info);
        return info.id;
    }

    Vst3TestHost::HostApplication host;
    Held<Steinberg::Vst::IComponent> component;
    Held<Steinberg::Vst::IEditController> controller;
    Held<Steinberg::Vst::IConnectionPoint> componentPoint;
    Held<Steinberg::Vst::IConnectionPoint> controllerPoint;
    Held<Steinberg::Vst::IAudioProcessor> processor;
    bool ready = false;
};
} // namespace Vst3TestHost
