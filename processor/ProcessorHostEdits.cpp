#include <pluginterfaces/vst/ivsthostapplication.h>

#include "VelmoraAudioProcessor.h"

#include "ProcessorContext.h"

#include <algorithm>
#include <iterator>

// Ardour (7, its libs/ardour/vst3_plugin.cc) asks the controller mapping for every
// controller it plays and sends the answer's parameter to the processor itself
// (VST3PI::set_parameter_by_id from the MIDI converter on its process thread), but that
// path, like the output parameter changes it reads back after process(), only updates
// its copy of the plug-in's values: its automation controls, their lanes and the session
// it saves follow a plug-in's value only when Plugin::parameter_changed_externally runs,
// which VST3PI::performEdit and a kParamValuesChanged restart (VST3PI::update_shadow_data,
// for values that differ from its copy) alone lead to. Its controls would keep the old
// value, and its next send of them would undo the controller. So Ardour is answered no
// mapping: its controllers come to the instrument as MIDI through the framework's
// stand-ins, and every parameter they move is reported as the instrument's own edit from
// the message thread, where the instrument's other host calls come from too.
namespace
{
bool isArdour (const Steinberg::Vst::String128 name)
{
    const char expected[] = "Ardour";
    return std::equal (std::begin (expected), std::end (expected), name);
}
} // namespace

// Message thread.
void VelmoraAudioProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    bool reportEdits = false;
    Steinberg::Vst::IHostApplication* application = nullptr;

    if (host != nullptr &&
        host->queryInterface (Steinberg::Vst::IHostApplication_iid,
                              reinterpret_cast<void**> (&application)) == Steinberg::kResultOk &&
        application != nullptr)
    {
        Steinberg::Vst::String128 name{};
        reportEdits = application->getName (name) == Steinberg::kResultOk && isArdour (name);
        application->release();
    }

    if (controllersAsEdits.exchange (reportEdits) != reportEdits)
        tellHostOfControllerMapping();
}

// Message thread: each parameter a controller moved since the last pass, reported at the
// value it holds now as one edit of the instrument's (the framework's client turns the
// gesture and the value into beginEdit, performEdit and endEdit). The processor's own
// listener already applied the value on the audio thread, so it ignores this one.
void VelmoraAudioProcessor::reportControllerEdits()
{
    const auto flags = pendingHostReports.takeAll();

    for (int index = 0; index < parameterCount; ++index)
    {
        if (!flags.isRaised (index))
            continue;

        if (auto* parameter = getParameterAt (index))
        {
            const auto value = parameter->getValue();
            reportedValues[(size_t) index].store (value, std::memory_order_relaxed);
            {
                const ScopedProcessorContext announcing (this, ProcessorContext::announcement);
                parameter->beginChangeGesture();
                parameter->sendValueChangedMessageToListeners (value);
                parameter->endChangeGesture();
            }
            // Until the host holds this report, an echo of the one before it is still
            // known for one.
            announcedValues[(size_t) index].store (value, std::memory_order_relaxed);
        }
    }
}

// Audio thread. A host that adopts a reported edit sends it back to the processor a block
// or more later (Ardour queues performEdit's value for its next cycle); when a controller
// has moved the parameter again in between, that is the older value. Whether the newer
// value's flag is still raised does not matter: the timer may have taken it and not yet
// read the value, and an echo let through then would be what the timer reports. While
// the timer tells the host, the report before is an echo too; once the host holds the
// newer one, its queue brings that after any older one.
bool VelmoraAudioProcessor::isEchoOfOlderReport (int index, float value) const noexcept
{
    const auto i = (size_t) index;
    return controllersAsEdits.load (std::memory_order_relaxed) &&
           (value == reportedValues[i].load (std::memory_order_relaxed) ||
            value == announcedValues[i].load (std::memory_order_relaxed)) &&
           value != controllerValues[i].load (std::memory_order_relaxed);
}
