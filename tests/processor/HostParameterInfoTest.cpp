#include "ParameterTable.h"
#include "Vst3HostedInstrument.h"

#include <gtest/gtest.h>

#include <string>

// What a VST3 host is told of each parameter and how it reads and writes values as text:
// the built bundle asked through the SDK's interfaces, as a host's generic view and
// automation lanes ask it.
using Vst3TestHost::HostedInstrument;
using Vst3TestHost::OpenedModule;

namespace
{
std::string textOf (HostedInstrument& instrument, int row, double normalised)
{
    Steinberg::Vst::String128 text{};
    if (instrument.controller->getParamStringByValue (instrument.parameterId (row), normalised, text) !=
        Steinberg::kResultOk)
        return "(none)";
    return Vst3TestHost::asciiText (text);
}

double valueOf (HostedInstrument& instrument, int row, const char* typed)
{
    Steinberg::Vst::String128 text{};
    for (int i = 0; typed[i] != 0 && i < 127; ++i)
        text[i] = (Steinberg::Vst::TChar) typed[i];

    Steinberg::Vst::ParamValue value = -1.0;
    if (instrument.controller->getParamValueByString (instrument.parameterId (row), text, value) !=
        Steinberg::kResultOk)
        return -1.0;
    return value;
}
} // namespace

// Switches are two-state (drawn as toggles), choices a list with a step per value (drawn
// as menus of their items), continuous values have their unit; every parameter can be
// automated.
TEST (HostParameters, EachParameterIsDescribedByItsKindAndUnit)
{
    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);

    for (int row = 0; row < parameterCount; ++row)
    {
        SCOPED_TRACE (parameterTable[row].id);
        Steinberg::Vst::ParameterInfo info{};
        ASSERT_EQ (instrument.controller->getParameterInfo (row, info), Steinberg::kResultOk);

        EXPECT_EQ (Vst3TestHost::asciiText (info.title), parameterTable[row].name.toStdString());
        EXPECT_NE (info.flags & Steinberg::Vst::ParameterInfo::kCanAutomate, 0);
        EXPECT_NEAR (info.defaultNormalizedValue, parameterTable[row].value / parameterTable[row].maxValue,
                     1.0e-6);

        switch (parameterKind (row))
        {
            case ParameterKind::toggle:
                EXPECT_EQ (info.stepCount, 1);
                EXPECT_EQ (info.flags & Steinberg::Vst::ParameterInfo::kIsList, 0);
                EXPECT_EQ (Vst3TestHost::asciiText (info.units), "");
                break;
            case ParameterKind::choice:
                EXPECT_EQ (info.stepCount, (int) parameterTable[row].maxValue);
                EXPECT_NE (info.flags & Steinberg::Vst::ParameterInfo::kIsList, 0);
                EXPECT_EQ (Vst3TestHost::asciiText (info.units), "");
                break;
            case ParameterKind::continuous:
                EXPECT_EQ (info.stepCount, 0);
                EXPECT_EQ (info.flags & Steinberg::Vst::ParameterInfo::kIsList, 0);
                EXPECT_EQ (Vst3TestHost::asciiText (info.units), parameterMeaning (row).unit);
                break;
        }
    }

    Steinberg::Vst::ParameterInfo info{};
    ASSERT_EQ (instrument.controller->getParameterInfo (ParameterIndex::delayTime, info),
               Steinberg::kResultOk);
    EXPECT_EQ (Vst3TestHost::asciiText (info.units), "ms");
    ASSERT_EQ (instrument.controller->getParameterInfo (ParameterIndex::ampType, info), Steinberg::kResultOk);
    EXPECT_EQ (info.stepCount, 4);
}

// The texts a host shows in its lanes and boxes are the window's; typed back, they give
// the values they name.
TEST (HostParameters, ValuesReadAndTypedAsTheWindowShowsThem)
{
    OpenedModule module;
    ASSERT_NE (module.factory, nullptr) << dlerror();
    HostedInstrument instrument (*module.factory);
    ASSERT_TRUE (instrument.ready);

    namespace P = ParameterIndex;
    EXPECT_EQ (textOf (instrument, P::ampType, 0.25), "JCM");
    EXPECT_EQ (textOf (instrument, P::wahType, 2.0 / 3.0), "Manual");
    EXPECT_EQ (textOf (instrument, P::delayTime, 0.6), "300.4 ms");
    EXPECT_EQ (textOf (instrument, P::volume, 0.37), "37%");
    EXPECT_EQ (textOf (instrument, P::phaserRate, 0.2), "0.8 Hz");
    EXPECT_EQ (textOf (instrument, P::wahSwitch, 1.0), "On");
    EXPECT_EQ (textOf (instrument, P::brilliant, 0.0), "Off");
    EXPECT_EQ (textOf (instrument, P::pickupSwitchCD, 1.0), "SINGLE PICKUP");

    // A/B follows C/D, on by default: one pickup plays, named by A/B.
    EXPECT_EQ (textOf (instrument, P::pickupSwitchAB, 1.0), "NECK PICKUP");
    (void) instrument.controller->setParamNormalized (instrument.parameterId (P::pickupSwitchCD), 0.0);
    EXPECT_EQ (textOf (instrument, P::pickupSwitchAB, 1.0), "IN PHASE");

    EXPECT_NEAR (valueOf (instrument, P::ampType, "JCM"), 0.25, 1.0e-6);
    EXPECT_NEAR (valueOf (instrument, P::wahType, "manual"), 2.0 / 3.0, 1.0e-6);
    EXPECT_NEAR (valueOf (instrument, P::delayTime, "300.4 ms"), 0.6, 1.0e-6);
    EXPECT_NEAR (valueOf (instrument, P::volume, "37%"), 0.37, 1.0e-6);
    EXPECT_NEAR (valueOf (instrument, P::wahSwitch, "On"), 1.0, 1.0e-6);
}
