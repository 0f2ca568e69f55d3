// A host records automation from the instrument's window: the built Velmora.vst3 loaded
// through the SDK's interfaces, its view embedded in an X window of the test's own, a
// knob dragged and a switch clicked through the X server as a user's hand would. The
// host's component handler must see every edit as beginEdit, performEdit..., endEdit,
// and never a value outside an edit.

#include "HostedView.h"

#include "ParameterTable.h"

#include <gtest/gtest.h>

#include <pluginterfaces/vst/ivsteditcontroller.h>

#include <map>
#include <set>
#include <string>
#include <vector>

using Vst3TestHost::HostedInstrument;
using Vst3TestHost::OpenedModule;

namespace
{
// The SDK's interfaces have no virtual destructors by design; this object lives on the
// test's stack and is never deleted through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// What a host's component handler is told, one entry per call, by the parameter's row.
class RecordingHost : public Vst3TestHost::StackObject<Steinberg::Vst::IComponentHandler>
{
public:
    struct Call
    {
        std::string what; // "begin", "perform" or "end"
        int row;
        double value;
    };

    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        return answer (iid, Steinberg::Vst::IComponentHandler_iid, object);
    }

    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override
    {
        return record ("begin", id, 0);
    }
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id,
                                               Steinberg::Vst::ParamValue value) override
    {
        return record ("perform", id, value);
    }
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override
    {
        return record ("end", id, 0);
    }
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32) override
    {
        return Steinberg::kResultOk;
    }

    void learnIds (HostedInstrument& instrument)
    {
        for (int row = 0; row < parameterCount; ++row)
            rows[instrument.parameterId (row)] = row;
    }

    // The calls about one row since the last `forget`.
    std::vector<Call> callsAbout (int row) const
    {
        std::vector<Call> about;
        for (const auto& call : calls)
            if (call.row == row)
                about.push_back (call);
        return about;
    }

    bool heard (const std::string& what, int row) const
    {
        for (const auto& call : calls)
            if (call.what == what && call.row == row)
                return true;
        return false;
    }

    void forget() { calls.clear(); }

    std::vector<Call> calls, all;

private:
    Steinberg::tresult record (const char* what, Steinberg::Vst::ParamID id, double value)
    {
        const auto found = rows.find (id);
        const Call call{what, found != rows.end() ? found->second : -1, value};
        calls.push_back (call);
        all.push_back (call);
        return Steinberg::kResultOk;
    }

    std::map<Steinberg::Vst::ParamID, int> rows;
};
#pragma GCC diagnostic pop

// Every value inside an edit of its own parameter, every edit begun once and ended.
::testing::AssertionResult everyValueWithinAnEdit (const std::vector<RecordingHost::Call>& calls)
{
    std::set<int> open;

    for (const auto& call : calls)
    {
        const auto& id = call.row >= 0 ? parameterTable[call.row].id : juce::String ("unknown");

        if (call.what == "begin" && !open.insert (call.row).second)
            return ::testing::AssertionFailure() << "a second beginEdit of " << id;
        if (call.what == "perform" && open.count (call.row) == 0)
            return ::testing::AssertionFailure() << "a performEdit of " << id << " outside an edit";
        if (call.what == "end" && open.erase (call.row) == 0)
            return ::testing::AssertionFailure() << "an endEdit of " << id << " never begun";
    }

    if (!open.empty())
        return ::testing::AssertionFailure()
               << "an edit of " << parameterTable[*open.begin()].id << " never ended";

    return ::testing::AssertionSuccess();
}

// Where things lie on the design surface (the UI description's positions).
const juce::Point<int> volumeKnob{890, 103};
const juce::Point<int> wahSwitch{80, 195};
const juce::Point<int> knobFace{865 + 13, 78 + 37};
const juce::Colour knobColour{0xFF888084};
} // namespace

TEST (HostGestures, ADragAndAClickInTheWindowAreEditsTheHostCanRecord)
{
    if (const auto missing = missingForWindowTests(); missing.isNotEmpty())
        GTEST_SKIP() << missing;

    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    RecordingHost host;
    HostedInstrument instrument (*module.factory, &host);
    ASSERT_TRUE (instrument.ready);
    host.learnIds (instrument);

    HostedView view (instrument, 1.0f);
    ASSERT_TRUE (view.isOpen());
    ASSERT_TRUE (view.waitUntil ([&] (const juce::Image& shot)
                                 { return view.colourAt (shot, knobFace) == knobColour; }));
    host.forget();

    const auto volume = ParameterIndex::volume;

    // A drag down the volume knob: the edit begins at the press, before the knob moves,
    // and ends at the release.
    ASSERT_TRUE (view.press (volumeKnob));
    ASSERT_TRUE (view.pumpUntil ([&] { return host.heard ("begin", volume); }));
    EXPECT_FALSE (host.heard ("perform", volume));

    for (const auto y : {113, 123, 133, 143})
    {
        const auto performed = host.callsAbout (volume).size();
        ASSERT_TRUE (view.moveTo ({volumeKnob.x, y}));
        ASSERT_TRUE (view.pumpUntil ([&] { return host.callsAbout (volume).size() > performed; })) << y;
    }

    EXPECT_FALSE (host.heard ("end", volume));
    ASSERT_TRUE (view.release());
    ASSERT_TRUE (view.pumpUntil ([&] { return host.heard ("end", volume); }));

    const auto drag = host.callsAbout (volume);
    ASSERT_GE (drag.size(), 3u);
    EXPECT_EQ (drag.front().what, "begin");
    EXPECT_EQ (drag.back().what, "end");
    for (size_t i = 1; i + 1 < drag.size(); ++i)
        EXPECT_EQ (drag[i].what, "perform") << i;
    EXPECT_LT (drag[drag.size() - 2].value, 1.0); // dragged down from full volume
    EXPECT_TRUE (everyValueWithinAnEdit (host.calls));
    host.forget();

    // A click on the wah's switch: one edit of one value.
    const auto wah = ParameterIndex::wahSwitch;
    ASSERT_TRUE (view.click (wahSwitch));
    ASSERT_TRUE (view.pumpUntil ([&] { return host.heard ("end", wah); }));

    const auto click = host.callsAbout (wah);
    ASSERT_EQ (click.size(), 3u);
    EXPECT_EQ (click[0].what, "begin");
    EXPECT_EQ (click[1].what, "perform");
    EXPECT_EQ (click[1].value, 1.0); // the wah switched on
    EXPECT_EQ (click[2].what, "end");
    EXPECT_TRUE (everyValueWithinAnEdit (host.calls));
    host.forget();

    // A double click on the knob sets it back: each press a touch, the reset an edit.
    ASSERT_TRUE (view.click (volumeKnob, 2));
    ASSERT_TRUE (view.pumpUntil (
        [&]
        {
            return host.heard ("perform", volume) && !host.callsAbout (volume).empty() &&
                   host.callsAbout (volume).back().what == "end";
        }));

    const auto reset = host.callsAbout (volume);
    ASSERT_GE (reset.size(), 3u);
    EXPECT_EQ (reset[reset.size() - 3].what, "begin");
    EXPECT_EQ (reset[reset.size() - 2].what, "perform");
    EXPECT_EQ (reset[reset.size() - 1].what, "end");
    EXPECT_TRUE (everyValueWithinAnEdit (host.calls));

    view.close();
    EXPECT_TRUE (everyValueWithinAnEdit (host.all));
}
