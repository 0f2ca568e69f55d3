#include "ParameterTable.h"

#include "InstrumentCore.h"

#include <array>
#include <initializer_list>
#include <iterator>

namespace
{
// How the rows read. The window's value bubble and a host show the same text; the
// pickup switches speak of pickups, the other switches only to a host ("Off", "On"),
// and the choices by the items of the window's boxes.
constexpr ParameterMeaning percent (ValueCurve sound = {})
{
    ParameterMeaning meaning;
    meaning.sound = sound;
    meaning.unit = "%";
    return meaning;
}

// A number in the row's unit, from its own curve.
constexpr ParameterMeaning number (const char* unit, ValueCurve shown, ValueCurve sound = {})
{
    ParameterMeaning meaning;
    meaning.sound = sound;
    meaning.text = ParameterMeaning::Text::number;
    meaning.shown = shown;
    meaning.unit = unit;
    return meaning;
}

// A number in the unit the sound takes: the text shows what the sound is given.
constexpr ParameterMeaning soundIn (const char* unit, ValueCurve sound)
{
    return number (unit, sound, sound);
}

constexpr ParameterMeaning named (ParameterKind kind, std::initializer_list<const char*> names)
{
    ParameterMeaning meaning;
    meaning.kind = kind;
    meaning.text = ParameterMeaning::Text::names;
    for (const auto* name : names)
        meaning.names[(size_t) meaning.numNames++] = name;
    return meaning;
}

constexpr ParameterMeaning toggle()
{
    auto meaning = named (ParameterKind::toggle, {"Off", "On"});
    meaning.windowShowsText = false;
    return meaning;
}

constexpr ParameterMeaning toggle (const char* offWords, const char* onWords)
{
    return named (ParameterKind::toggle, {offWords, onWords});
}

// A toggle whose words change while another toggle is on.
constexpr ParameterMeaning toggle (const char* offWords, const char* onWords, ParameterIndex::Row followed,
                                   const char* offWhileFollowedIsOn, const char* onWhileFollowedIsOn)
{
    auto meaning = toggle (offWords, onWords);
    meaning.wordsFollow = followed;
    meaning.namesWhileFollowedIsOn = {offWhileFollowedIsOn, onWhileFollowedIsOn};
    return meaning;
}

// The items of the window's box for the row, in order.
constexpr ParameterMeaning choice (std::initializer_list<const char*> items)
{
    auto meaning = named (ParameterKind::choice, items);
    meaning.windowShowsText = false;
    return meaning;
}

constexpr ValueCurve linear (float scale, float offset = 0.0f)
{
    return {scale, offset, false};
}

constexpr ValueCurve squared (float scale)
{
    return {scale, 0.0f, true};
}

// The table as plain constants, so the compiler can check that every row sits at the
// index its name gives it.
struct RowSource
{
    ParameterIndex::Row index;
    const char* id;
    const char* name;
    float defaultValue;
    float maxValue;
    int midiCC;
    ParameterMeaning meaning;
    SoundDrive drive;
};

using Row = ParameterIndex::Row;
using Core = InstrumentCore;
using Engine = ClaviEngineHandle;
using Switch = ClickFreeSwitcher;
constexpr auto engine = [] (auto setter) { return SoundDrive::engine (setter); };
constexpr auto core =
    [] (SoundDrive::CoreSetter setter, SoundDrive::CoreSetter alsoGivenThePosition = nullptr)
{ return SoundDrive::core (setter, alsoGivenThePosition); };
constexpr auto switched = [] (ClickFreeSwitcher::ActionKind kind) { return SoundDrive::switchedBy (kind); };

constexpr RowSource rowSources[] = {
    {Row::volume, "sld_Volume", "Volume", 1.0f, 1.0f, 7, percent(), core (&Core::setVolume)},
    {Row::damper, "sld_Damper", "Damper", 0.0f, 1.0f, 8, percent (linear (1.2f)),
     engine (&Engine::setDamper)},
    {Row::brilliant, "btn_Brilliant", "Brilliant", 1.0f, 1.0f, 12, toggle(), engine (&Engine::setBrilliant)},
    {Row::treble, "btn_Treble", "Treble", 1.0f, 1.0f, 13, toggle(), engine (&Engine::setTreble)},
    {Row::medium, "btn_Medium", "Medium", 1.0f, 1.0f, 14, toggle(), engine (&Engine::setMedium)},
    {Row::soft, "btn_Soft", "Soft", 1.0f, 1.0f, 15, toggle(), engine (&Engine::setSoft)},
    {Row::pickupSwitchCD, "btn_CD", "C/D", 1.0f, 1.0f, 16, toggle ("BOTH PICKUPS", "SINGLE PICKUP"),
     engine (&Engine::setPickupSwitchCD)},
    {Row::pickupSwitchAB, "btn_AB", "A/B", 1.0f, 1.0f, 17,
     toggle ("OUT OF PHASE", "IN PHASE", Row::pickupSwitchCD, "BRIDGE PICKUP", "NECK PICKUP"),
     engine (&Engine::setPickupSwitchAB)},
    {Row::stringQuality, "sld_StringQuality", "Strings Quality", 0.5f, 1.0f, -1, percent(),
     engine (&Engine::setStringQuality)},
    {Row::hammerTipsHardness, "sld_HammerTipsHardness", "HammerTips Hardness", 0.5f, 1.0f, -1, percent(),
     engine (&Engine::setHammerTipsHardness)},
    {Row::releaseLength, "sld_ReleaseLength", "Release Length", 0.5f, 1.0f, -1, percent(),
     engine (&Engine::setReleaseLength)},
    {Row::woodNoise, "sld_WoodNoise", "Wood Noise", 0.5f, 1.0f, -1, percent(),
     engine (&Engine::setWoodNoise)},
    {Row::bridgePickupPosition, "sld_BridgePickupPosition", "Bridge Pickup Position", 0.5f, 1.0f, -1,
     percent(), engine (&Engine::setBridgePickupPosition)},
    {Row::neckPickupPosition, "sld_NeckPickupPosition", "Neck Pickup Position", 0.5f, 1.0f, -1, percent(),
     engine (&Engine::setNeckPickupPosition)},
    {Row::pickupFeedback, "sld_PickupFeedback", "Pickup Feedback", 0.0f, 1.0f, -1, percent (linear (0.05f)),
     core (&Core::setPickupFeedback)},
    {Row::wahSwitch, "btn_WahSwitch", "WahWah On/Off", 0.0f, 1.0f, 81, toggle(),
     switched (Switch::wahEnabled)},
    // The wah's fourth value, from the range of earlier versions, sounds as "Manual".
    {Row::wahType, "cmb_WahType", "WahWah Type", 0.0f, 3.0f, 82, choice ({"LFO", "Dynamic", "Manual"}),
     core (&Core::setWahType)},
    {Row::wahRateSensitivity, "sld_WahRateSens", "WahWah Rate/Sens", 0.5f, 1.0f, 83,
     soundIn ("Hz", squared (10.0f)), core (&Core::setWahRate, &Core::setWahSensitivity)},
    {Row::ampSwitch, "btn_AmpSwitch", "Amp On/Off", 0.0f, 1.0f, 84, toggle(), switched (Switch::ampEnabled)},
    {Row::ampType, "cmb_AmpType", "Amp Type", 0.0f, 4.0f, 85, choice ({"TWIN", "JCM", "AC", "RJC", "BASS"}),
     switched (Switch::ampType)},
    {Row::overdrive, "sld_Overdrive", "Amp Overdrive", 0.1f, 1.0f, 86, percent(), core (&Core::setAmpDrive)},
    {Row::phaserSwitch, "btn_PhaserSwitch", "Phaser On/Off", 0.0f, 1.0f, 87, toggle(),
     switched (Switch::phaserEnabled)},
    {Row::phaserRate, "sld_PhaserRate", "Phaser Rate", 0.2f, 1.0f, 88, soundIn ("Hz", squared (20.0f)),
     core (&Core::setPhaserRate)},
    {Row::phaserDepth, "sld_PhaserDepth", "Phaser Depth", 0.9f, 1.0f, 89, percent (linear (0.3f, 0.5f)),
     core (&Core::setPhaserDepth)},
    {Row::delayLevel, "sld_DelayLevel", "Delay Level", 0.0f, 1.0f, 93, percent (squared (1.0f)),
     core (&Core::setDelayLevel)},
    // The delay is given a share of its line; people read it in milliseconds.
    {Row::delayTime, "sld_DelayTime", "Delay Time", 0.6f, 1.0f, 20, number ("ms", linear (499.0f, 1.0f)),
     core (&Core::setDelayTime)},
    {Row::delayFeedback, "sld_DelayFeedback", "Delay Feedback", 0.4f, 1.0f, 21, percent (linear (0.95f)),
     core (&Core::setDelayFeedback)},
    {Row::delaySpread, "sld_DelaySpread", "Delay Spread", 1.0f, 1.0f, 22, percent(),
     core (&Core::setDelaySpread)},
    {Row::reverbLevel, "sld_ReverbLevel", "Reverb Level", 0.3f, 1.0f, 91, percent (squared (1.0f)),
     core (&Core::setReverbLevel)},
    {Row::reverbDecay, "sld_ReverbDecay", "Reverb Decay", 0.5f, 1.0f, 23, percent (linear (0.85f)),
     core (&Core::setReverbFeedback)},
    {Row::reverbDamping, "sld_ReverbDamp", "Reverb Damping", 0.5f, 1.0f, 24, percent(),
     core (&Core::setReverbDamping)},
    {Row::reverbSize, "sld_ReverbSize", "Reverb Size", 0.5f, 1.0f, 25, percent (linear (1.0f, 0.5f)),
     core (&Core::setReverbSize)},
};

constexpr bool everyRowAtItsIndex()
{
    for (int i = 0; i < parameterCount; ++i)
        if (rowSources[i].index != i)
            return false;

    return true;
}

static_assert (std::size (rowSources) == parameterCount, "one row per parameter index");
static_assert (everyRowAtItsIndex(), "rows in ParameterIndex order");

constexpr bool everyRowDrivesTheSound()
{
    for (const auto& row : rowSources)
        if (!row.drive.drivesSomething())
            return false;

    return true;
}

static_assert (everyRowDrivesTheSound(), "every row drives the core");

// Only choices run past 1; a toggle has its two words, a choice at most one item per
// value (values past the last item read as the last), and words follow a toggle of an
// earlier row (which the parameters are built after).
constexpr bool everyMeaningFitsItsRange()
{
    for (const auto& row : rowSources)
    {
        const auto& meaning = row.meaning;
        const auto isChoice = meaning.kind == ParameterKind::choice;

        if ((row.maxValue > 1.0f) != isChoice || row.maxValue != (float) (int) row.maxValue)
            return false;
        if (meaning.kind == ParameterKind::toggle && meaning.numNames != 2)
            return false;
        if (isChoice && (meaning.numNames < 2 || meaning.numNames > (int) row.maxValue + 1))
            return false;
        if (meaning.wordsFollow >= 0 &&
            (meaning.wordsFollow >= row.index ||
             rowSources[meaning.wordsFollow].meaning.kind != ParameterKind::toggle))
            return false;
    }

    return true;
}

static_assert (everyMeaningFitsItsRange(), "kinds, ranges and names agree");

ParameterInfo makeRow (const RowSource& source)
{
    ParameterInfo row;
    row.id = source.id;
    row.name = source.name;
    row.value = source.defaultValue;
    row.minValue = 0.0f;
    row.maxValue = source.maxValue;
    row.midiCC = source.midiCC;
    row.auxInt1 = 0;
    row.auxInt2 = 0;
    row.auxInt3 = 127;
    return row;
}

const std::array<ParameterInfo, parameterCount>& rows()
{
    static const auto table = []
    {
        std::array<ParameterInfo, parameterCount> built;

        for (int i = 0; i < parameterCount; ++i)
            built[(size_t) i] = makeRow (rowSources[i]);

        return built;
    }();

    return table;
}

const ParameterInfo* findRow (const juce::String& id) noexcept
{
    const auto index = findParameterIndex (id);
    return index >= 0 ? &parameterTable[index] : nullptr;
}
} // namespace

const ParameterInfo& ParameterTable::operator[] (int index) const noexcept
{
    jassert (index >= 0 && index < parameterCount);
    return rows()[(size_t) index];
}

const ParameterInfo* ParameterTable::begin() const noexcept
{
    return rows().data();
}

const ParameterInfo* ParameterTable::end() const noexcept
{
    return rows().data() + parameterCount;
}

int findParameterIndex (const juce::String& id) noexcept
{
    for (int i = 0; i < parameterCount; ++i)
        if (parameterTable[i].id == id)
            return i;

    return -1;
}

float denormaliseParameterValue (const juce::String& id, float normalisedValue) noexcept
{
    if (const auto* row = findRow (id))
        return row->minValue + (row->maxValue - row->minValue) * normalisedValue;

    return normalisedValue;
}

float normaliseParameterValue (const juce::String& id, float value) noexcept
{
    if (const auto* row = findRow (id))
        if (row->maxValue != row->minValue)
            return (value - row->minValue) / (row->maxValue - row->minValue);

    return value;
}

const ParameterMeaning& parameterMeaning (int index) noexcept
{
    jassert (index >= 0 && index < parameterCount);
    return rowSources[juce::jlimit (0, parameterCount - 1, index)].meaning;
}

juce::NormalisableRange<float> parameterRange (int index) noexcept
{
    if (parameterKind (index) == ParameterKind::continuous)
        return {0.0f, 1.0f, 0.001f, 1.0f};

    return {0.0f, parameterTable[index].maxValue, 1.0f, 1.0f};
}

const SoundDrive& parameterDrive (int index) noexcept
{
    jassert (index >= 0 && index < parameterCount);
    return rowSources[juce::jlimit (0, parameterCount - 1, index)].drive;
}

float parameterSoundValue (int index, float normalisedValue) noexcept
{
    const auto& meaning = parameterMeaning (index);

    switch (meaning.kind)
    {
        case ParameterKind::continuous:
            return meaning.sound.at (normalisedValue);
        case ParameterKind::choice:
        {
            const auto& row = parameterTable[index];
            return (float) (int) (row.minValue + (row.maxValue - row.minValue) * normalisedValue);
        }
        case ParameterKind::toggle:
            break;
    }

    return normalisedValue;
}
