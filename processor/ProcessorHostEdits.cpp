#include <pluginterfaces/vst/ivsthostapplication.h>

#include "VelmoraAudioProcessor.h"

#include "ProcessorContext.h"

#include <algorithm>
#include <iterator>
#include <string>

// Message thread. Which hosts hear of the controllers as edits is ControllerReports' choice.
void VelmoraAudioProcessor::setIHostApplication (Steinberg::FUnknown* host)
{
    std::u16string name;
    Steinberg::Vst::IHostApplication* application = nullptr;

    if (host != nullptr &&
        host->queryInterface (Steinberg::Vst::IHostApplication_iid,
                              reinterpret_cast<void**> (&application)) == Steinberg::kResultOk &&
        application != nullptr)
    {
        Steinberg::Vst::String128 given{};
        if (application->getName (given) == Steinberg::kResultOk)
            name.assign (std::begin (given), std::find (std::begin (given), std::end (given), 0));
        application->release();
    }

    if (controllerReports.chooseForHost (name))
        tellHostOfControllerMapping();
}

// Message thread: each parameter a controller moved since the last pass, reported at the
// value it holds now as one edit of the instrument's (the framework's client turns the
// gesture and the value into beginEdit, performEdit and endEdit). The processor's own
// listener already applied the value on the audio thread, so it ignores this one.
void VelmoraAudioProcessor::reportControllerEdits()
{
    const auto valueNow = [this] (int index)
    {
        auto* parameter = getParameterAt (index);
        return parameter != nullptr ? parameter->getValue() : 0.0f;
    };

    const auto tell = [this] (int index, float value)
    {
        if (auto* parameter = getParameterAt (index))
        {
            const ScopedProcessorContext announcing (this, ProcessorContext::announcement);
            parameter->beginChangeGesture();
            parameter->sendValueChangedMessageToListeners (value);
            parameter->endChangeGesture();
        }
    };

    controllerReports.reportPending (valueNow, tell);
}
