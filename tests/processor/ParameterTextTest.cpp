#include "InstrumentParameter.h"
#include "ParameterTable.h"
#include "ParameterText.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <vector>

// What a host shows of a value and reads back from a typed text: the texts the window
// shows, the switches' words and the choices' items.
namespace
{
using Parameters = std::vector<std::unique_ptr<InstrumentParameter>>;

juce::AudioProcessorParameter& parameter (Parameters& parameters, int index)
{
    return *parameters[(size_t) index];
}

// Every value the parameter of a row can hold, as it holds it.
std::vector<float> everyStoredValue (juce::AudioProcessorParameter& parameter)
{
    std::vector<float> values;
    const auto steps = parameter.isDiscrete() ? parameter.getNumSteps() - 1 : 1000;

    for (int step = 0; step <= steps; ++step)
    {
        parameter.setValue ((float) step / (float) steps);
        values.push_back (parameter.getValue());
    }

    return values;
}

// A value typed into a host's box as the host shows it, as the host then sets it.
float typeIn (juce::AudioProcessorParameter& parameter, const juce::String& text)
{
    parameter.setValue (parameter.getValueForText (text));
    return parameter.getValue();
}
} // namespace

// Round trip for every row, in both states of the switch that the pickup selector's
// words follow: every value a parameter can hold shows a text that, typed back, gives a
// value showing the same text; where no other value shows that text, the very value.
TEST (ParameterText, EveryValueOfEveryRowTypedBackAsItsTextReadsTheSame)
{
    for (const auto pickupSwitchCD : {0.0f, 1.0f})
    {
        auto parameters = createInstrumentParameters();
        parameter (parameters, ParameterIndex::pickupSwitchCD).setValue (pickupSwitchCD);

        for (int index = 0; index < parameterCount; ++index)
        {
            SCOPED_TRACE (parameterTable[index].id + " with C/D at " + juce::String (pickupSwitchCD));
            auto& subject = parameter (parameters, index);
            const auto values = everyStoredValue (subject);

            std::map<juce::String, int> valuesShowing;
            for (const auto value : values)
                ++valuesShowing[subject.getText (value, 0)];

            for (const auto value : values)
            {
                const auto text = subject.getText (value, 0);
                ASSERT_FALSE (text.isEmpty()) << value;

                const auto typedBack = typeIn (subject, text);
                EXPECT_EQ (subject.getText (typedBack, 0), text) << value;

                if (valuesShowing[text] == 1)
                {
                    EXPECT_EQ (typedBack, value) << text;
                }
            }

            // Values that share a text are the wah's third and fourth (both "Manual") and
            // continuous steps finer than their texts.
            if (subject.isDiscrete() && index != ParameterIndex::wahType)
            {
                EXPECT_EQ (valuesShowing.size(), values.size());
            }
        }
    }
}

// The texts a user reads in a host's automation lane or generic view, exactly.
TEST (ParameterText, HostsShowTheWindowsWordsAndNumbersAndTheItemsNames)
{
    namespace P = ParameterIndex;
    struct Case
    {
        int index;
        float normalised;
        const char* text;
    };
    const Case cases[] = {
        {P::volume, 0.37f, "37%"},
        {P::volume, 0.29f, "29%"},
        {P::volume, 0.999f, "99%"},
        {P::volume, 1.0f, "100%"},
        {P::damper, 0.0f, "0%"},
        {P::delayTime, 0.0f, "1.0 ms"},
        {P::delayTime, 0.6f, "300.4 ms"},
        {P::delayTime, 1.0f, "500.0 ms"},
        {P::wahRateSensitivity, 0.5f, "2.5 Hz"},
        {P::wahRateSensitivity, 1.0f, "10.0 Hz"},
        {P::phaserRate, 0.2f, "0.8 Hz"},
        {P::phaserRate, 1.0f, "20.0 Hz"},
        {P::brilliant, 1.0f, "On"},
        {P::wahSwitch, 0.0f, "Off"},
        {P::pickupSwitchCD, 1.0f, "SINGLE PICKUP"},
        {P::pickupSwitchCD, 0.0f, "BOTH PICKUPS"},
        {P::wahType, 0.0f, "LFO"},
        {P::wahType, 1.0f / 3.0f, "Dynamic"},
        {P::wahType, 2.0f / 3.0f, "Manual"},
        {P::wahType, 1.0f, "Manual"}, // the fourth value sounds as the third
        {P::ampType, 0.0f, "TWIN"},
        {P::ampType, 0.25f, "JCM"},
        {P::ampType, 0.5f, "AC"},
        {P::ampType, 0.75f, "RJC"},
        {P::ampType, 1.0f, "BASS"},
    };

    auto parameters = createInstrumentParameters();
    for (const auto& c : cases)
        EXPECT_EQ (parameter (parameters, c.index).getText (c.normalised, 0), c.text)
            << parameterTable[c.index].id;

    // A/B names the phase while both pickups play, the pickup while one does.
    auto& ab = parameter (parameters, P::pickupSwitchAB);
    parameter (parameters, P::pickupSwitchCD).setValue (0.0f);
    EXPECT_EQ (ab.getText (0.0f, 0), "OUT OF PHASE");
    EXPECT_EQ (ab.getText (1.0f, 0), "IN PHASE");
    parameter (parameters, P::pickupSwitchCD).setValue (1.0f);
    EXPECT_EQ (ab.getText (0.0f, 0), "BRIDGE PICKUP");
    EXPECT_EQ (ab.getText (1.0f, 0), "NECK PICKUP");

    // A host with a narrow field asks for fewer characters.
    EXPECT_EQ (parameter (parameters, P::delayTime).getText (0.6f, 5), "300.4");
}

// What a user types into a host's box, in the forms people type.
TEST (ParameterText, TypedTextsReadAsTheyShowOrLeaveTheValue)
{
    namespace P = ParameterIndex;
    struct Case
    {
        int index;
        const char* typed;
        float normalised;
    };
    const Case cases[] = {
        {P::volume, "37%", 0.37f},
        {P::volume, "37", 0.37f},
        {P::volume, " 37 % ", 0.37f},
        {P::volume, "37.9%", 0.379f},
        {P::volume, "29%", 0.29f},
        {P::volume, "150%", 1.0f},
        {P::volume, "-5%", 0.0f},
        {P::delayTime, "300.4 ms", 0.6f},
        {P::delayTime, "1 ms", 0.0f},
        {P::delayTime, "2000 ms", 1.0f},
        {P::wahRateSensitivity, "2.5 Hz", 0.5f},
        {P::phaserRate, "0.8", 0.2f},
        {P::brilliant, "Off", 0.0f},
        {P::brilliant, "on", 1.0f},
        {P::brilliant, "0", 0.0f},
        {P::pickupSwitchCD, "single pickup", 1.0f},
        {P::pickupSwitchCD, "BOTH PICKUPS", 0.0f},
        {P::pickupSwitchAB, "NECK PICKUP", 1.0f}, // whatever C/D says
        {P::pickupSwitchAB, "out of phase", 0.0f},
        {P::ampType, "JCM", 0.25f},
        {P::ampType, "bass", 1.0f},
        {P::ampType, "2", 0.5f}, // a number counts as the parameter's own, from 0
        {P::wahType, "Manual", 2.0f / 3.0f},
        {P::wahType, "dynamic", 1.0f / 3.0f},
    };

    auto parameters = createInstrumentParameters();
    for (const auto& c : cases)
    {
        auto& subject = parameter (parameters, c.index);
        subject.setValue (subject.getDefaultValue());
        EXPECT_NEAR (typeIn (subject, c.typed), c.normalised, 1.0e-6f)
            << parameterTable[c.index].id << " '" << c.typed << "'";
    }

    // Text that names no value, and numbers no one can play, change nothing.
    for (const auto* typed : {"", "loud", "nan", "inf", "1e999", "JCMX"})
    {
        auto& amp = parameter (parameters, P::ampType);
        auto& volume = parameter (parameters, P::volume);
        amp.setValue (0.75f);
        volume.setValue (0.42f);
        EXPECT_EQ (typeIn (amp, typed), 0.75f) << typed;
        EXPECT_NEAR (typeIn (volume, typed), 0.42f, 1.0e-6f) << typed;
    }
}

// A host is told when a text names no value (the host's own field keeps what it had):
// words a row lacks, and for a switch or a choice a number past its items, which names
// none of them, where a continuous row's number past either end names that end.
TEST (ParameterText, AHostIsToldWhichTextsNameNoValue)
{
    namespace P = ParameterIndex;
    struct Case
    {
        int index;
        const char* typed;
        std::optional<float> value;
    };
    const Case cases[] = {
        {P::ampType, "4", 4.0f},
        {P::ampType, "0", 0.0f},
        {P::ampType, "5", std::nullopt},
        {P::ampType, "-1", std::nullopt},
        {P::ampType, "1e9", std::nullopt},
        {P::ampType, "xy", std::nullopt},
        {P::brilliant, "1", 1.0f},
        {P::brilliant, "2", std::nullopt},
        {P::brilliant, "-0.5", std::nullopt},
        {P::volume, "150%", 1.0f},
        {P::volume, "0x10", std::nullopt},
    };

    auto parameters = createInstrumentParameters();

    for (const auto& c : cases)
    {
        auto& subject = *parameters[(size_t) c.index];
        const auto read = subject.getValueForTextIfAny (c.typed);
        ASSERT_EQ (read.hasValue(), c.value.has_value())
            << parameterTable[c.index].id << " '" << c.typed << "'";

        if (c.value.has_value())
        {
            EXPECT_NEAR (*read, parameterRange (c.index).convertTo0to1 (*c.value), 1.0e-6f) << c.typed;
        }
    }
}

// The window shows a text where its control's face does not say it all: the numbers and
// the pickup switches' words; the other switches and the choices show nothing.
TEST (ParameterText, TheWindowShowsTextWhereItsFacesSayNothing)
{
    for (int index = 0; index < parameterCount; ++index)
    {
        SCOPED_TRACE (parameterTable[index].id);
        const auto shown = ParameterText::windowText (index, 1.0, false);
        const auto kind = parameterKind (index);
        const auto isPickupSwitch =
            index == ParameterIndex::pickupSwitchCD || index == ParameterIndex::pickupSwitchAB;

        if (kind == ParameterKind::continuous || isPickupSwitch)
            EXPECT_EQ (shown, ParameterText::hostText (index, 1.0, false));
        else
            EXPECT_EQ (shown, "");
    }
}
