#pragma once

#include "AudioThreadHandover.h"
#include "ParameterTable.h"

#include <array>
#include <atomic>
#include <string_view>

// MIDI controllers reported to a host as the instrument's own edits, for a host whose
// controls follow only those (see chooseForHost). The audio thread keeps the value a
// controller set and raises the parameter's flag; the message thread reports each raised
// parameter at the value it holds then. A host that adopts a report sends it back a block
// or more later, and when a controller has moved the parameter again in between, that
// echo is the older value: it is recognised, and the newer value stays.
//
// The owner makes the calls to the host, from the message thread only, through the
// callback it gives reportPending; this object calls nothing else. Every step on the
// audio thread is wait-free: relaxed loads and stores and one atomic read-modify-write.
class ControllerReports
{
public:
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
    //
    // Message thread: whether the host named so (its application name as it gives it;
    // empty when it gives none) is reported the controllers' moves as edits. True when
    // that changes the choice: the host must then ask again which parameter each
    // controller drives.
    bool chooseForHost (std::u16string_view applicationName) noexcept
    {
        const bool reportEdits = applicationName == u"Ardour";
        return asEdits.exchange (reportEdits) != reportEdits;
    }

    // Any thread.
    bool reportsAsEdits() const noexcept { return asEdits.load (std::memory_order_relaxed); }

    // Audio thread: a controller set the parameter, which now keeps `keptValue`. Nothing
    // happens unless controllers are reported as edits.
    void controllerSet (int index, float keptValue) noexcept
    {
        if (!reportsAsEdits())
            return;

        controllerValues[(size_t) index].store (keptValue, std::memory_order_relaxed);
        pending.raise (index);
    }

    // Message thread: for each parameter a controller moved since the last call, in index
    // order, tell (index, value) with the value valueNow (index) gives. Until the host
    // holds that report, an echo of the one before it is still known for one.
    template<typename ValueNow, typename Tell>
    void reportPending (ValueNow&& valueNow, Tell&& tell)
    {
        pending.takeAll().forEachRaised (
            [&] (int index)
            {
                const auto i = (size_t) index;
                const float value = valueNow (index);
                reportedValues[i].store (value, std::memory_order_relaxed);
                tell (index, value);
                announcedValues[i].store (value, std::memory_order_relaxed);
            });
    }

    // Audio thread: whether `value`, coming from the host, is its late echo of a report
    // older than the controller's latest value (controllerValue). Whether the newer
    // value's flag is still raised does not matter: the message thread may have taken it
    // and not yet read the value, and an echo let through then would be what it reports.
    // While the host is told the newer value, the report before is an echo too; once the
    // host holds the newer one, its queue brings that after any older one, and a value
    // that is neither is the host's own.
    bool isEchoOfOlderReport (int index, float value) const noexcept
    {
        const auto i = (size_t) index;
        return reportsAsEdits() &&
               (value == reportedValues[i].load (std::memory_order_relaxed) ||
                value == announcedValues[i].load (std::memory_order_relaxed)) &&
               value != controllerValues[i].load (std::memory_order_relaxed);
    }

    // Audio thread: the value the latest controller move left the parameter at.
    float controllerValue (int index) const noexcept
    {
        return controllerValues[(size_t) index].load (std::memory_order_relaxed);
    }

private:
    std::atomic<bool> asEdits{false};
    AtomicFlagSet<parameterCount> pending;
    std::array<std::atomic<float>, parameterCount> controllerValues{};
    std::array<std::atomic<float>, parameterCount> reportedValues{};
    std::array<std::atomic<float>, parameterCount> announcedValues{};
};
