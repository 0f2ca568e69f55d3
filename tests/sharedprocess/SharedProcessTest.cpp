#include "common/Vst3HostedInstrument.h"
#include "lv2/Lv2TestHost.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <array>
#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

// A host's process holds whatever plug-ins its user's project names: two instances of
// ours, both of our formats, plug-ins built on the same framework by others, loaded and
// unloaded in any order as sessions open and close. Each test here is one such history,
// in a process of its own; after every step each loaded instance plays a note through its
// format's own entry points and must sound, and a format unloaded must really have left
// the process. The process must then end with status 0: a binary that shared objects or
// functions with another one crashes in its exit handlers once the other is gone.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;
constexpr int blocksPerNote = 16;
constexpr float audible = 1.0e-3f;

// Raises `peak` to the loudest sample of the block; NaN for good from the first sample
// that is not finite.
void raisePeak (float& peak, const std::vector<float>& samples, int count)
{
    for (int i = 0; i < count && !std::isnan (peak); ++i)
        peak = std::isfinite (samples[(size_t) i]) ? std::max (peak, std::abs (samples[(size_t) i])) : NAN;
}

// Whether the shared object at `path` is still in the process.
bool isLoaded (const std::string& path)
{
    if (auto* handle = dlopen (path.c_str(), RTLD_NOW | RTLD_NOLOAD))
    {
        dlclose (handle);
        return true;
    }
    return false;
}

struct LoadedFormat
{
    virtual ~LoadedFormat() = default;
    virtual bool isReady() const = 0;
    // Both instances play `pitch` for a few blocks and release it; each one's peak, NaN
    // when a sample was not finite or a block was refused.
    virtual std::array<float, 2> play (int pitch) = 0;
    virtual std::string binary() const = 0;
};

// The VST3 module, entered once, with two instances of the instrument playing.
class Vst3Format final : public LoadedFormat
{
public:
    Vst3Format()
    {
        if (module.factory == nullptr)
            return;

        for (auto& instrument : instruments)
        {
            instrument = std::make_unique<Vst3TestHost::HostedInstrument> (*module.factory);
            started = started && instrument->ready && instrument->startProcessing (sampleRate, blockSize);
        }
    }

    ~Vst3Format() override { closeInstances(); }

    // As a host does that keeps every module it loaded until it quits.
    void closeInstances()
    {
        for (auto& instrument : instruments)
        {
            if (instrument != nullptr && instrument->ready)
                instrument->stopProcessing();
            instrument.reset();
        }
    }

    bool isReady() const override { return module.factory != nullptr && started; }

    std::array<float, 2> play (int pitch) override
    {
        std::array<float, 2> peaks{};
        Vst3TestHost::StereoOutput audio (blockSize);
        Vst3TestHost::EventList noteOn, nothing, noteOff;
        noteOn.addNoteOn (pitch, 0.8f);
        Steinberg::Vst::Event release{};
        release.type = Steinberg::Vst::Event::kNoteOffEvent;
        release.noteOff.pitch = (Steinberg::int16) pitch;
        release.noteOff.noteId = -1;
        noteOff.addEvent (release);

        // Block by block through each instance in turn, as a host's cycle goes.
        for (int block = 0; block < blocksPerNote; ++block)
        {
            for (size_t which = 0; which < instruments.size(); ++which)
            {
                auto* events = block == 0 ? &noteOn : block == blocksPerNote - 1 ? &noteOff : &nothing;
                auto data = Vst3TestHost::realtimeBlock (audio.bus, blockSize, events);
                if (instruments[which]->processor->process (data) != Steinberg::kResultOk)
                    return {NAN, NAN};
                raisePeak (peaks[which], audio.left, blockSize);
                raisePeak (peaks[which], audio.right, blockSize);
            }
        }
        return peaks;
    }

    std::string binary() const override { return Vst3TestHost::moduleBinary(); }

private:
    Vst3TestHost::OpenedModule module;
    std::array<std::unique_ptr<Vst3TestHost::HostedInstrument>, 2> instruments;
    bool started = true;
};

// The LV2 plug-in through lilv, two instances; lilv unloads its library with the last.
class Lv2Format final : public LoadedFormat
{
public:
    Lv2Format()
    {
        plugin = world.findPlugin (VELMORA_LV2_URI);
        if (plugin == nullptr)
            return;

        if (auto* path =
                lilv_file_uri_parse (lilv_node_as_uri (lilv_plugin_get_library_uri (plugin)), nullptr))
        {
            library = path;
            lilv_free (path);
        }

        for (auto& instance : instances)
            instance =
                std::make_unique<Lv2TestHost::Instance> (world, *plugin, sampleRate, blockSize, 0, false);
    }

    bool isReady() const override
    {
        return plugin != nullptr && instances[0]->isReady() && instances[1]->isReady();
    }

    std::array<float, 2> play (int pitch) override
    {
        std::array<float, 2> peaks{};
        const std::vector<Lv2TestHost::MidiEvent> noteOn{{0, {0x90, (uint8_t) pitch, 100}}};
        const std::vector<Lv2TestHost::MidiEvent> noteOff{{0, {0x80, (uint8_t) pitch, 0}}};

        for (int block = 0; block < blocksPerNote; ++block)
        {
            for (size_t which = 0; which < instances.size(); ++which)
            {
                auto& instance = *instances[which];
                instance.run (blockSize, block == 0                   ? noteOn
                                         : block == blocksPerNote - 1 ? noteOff
                                                                      : decltype (noteOn){});
                raisePeak (peaks[which], instance.left(), blockSize);
                raisePeak (peaks[which], instance.right(), blockSize);
            }
        }
        return peaks;
    }

    std::string binary() const override { return library; }

private:
    Lv2TestHost::World world;
    const LilvPlugin* plugin = nullptr;
    std::string library;
    std::array<std::unique_ptr<Lv2TestHost::Instance>, 2> instances;
};

enum class Step
{
    loadVst3,
    loadLv2,
    unloadVst3,
    unloadLv2,
    closeVst3Instances, // the module stays until the process ends
};

struct History
{
    const char* name;
    bool namesakesFirst; // the fixture of namesakes loaded first, into the global scope
    std::vector<Step> steps;
};

std::string nameOf (Step step)
{
    switch (step)
    {
        case Step::loadVst3:
            return "VST3 loaded";
        case Step::loadLv2:
            return "LV2 loaded";
        case Step::unloadVst3:
            return "VST3 unloaded";
        case Step::unloadLv2:
            return "LV2 unloaded";
        case Step::closeVst3Instances:
            return "VST3 instances closed";
    }
    return {};
}

void PrintTo (const History& history, std::ostream* stream)
{
    *stream << history.name;
}

class SharedProcess : public testing::TestWithParam<History>
{
};

// What a host lives through: two formats side by side and one of them gone, one session
// of a format closed and the other's opened, a format opened again beside the other, and
// a module kept until the process ends (as many hosts keep theirs). Namesakes: a library
// that defines functions, classes and objects under the names ours have (as another
// plug-in may), loaded first and into the global scope, as some hosts load their own
// libraries; nothing of ours must end up calling it.
const History histories[] = {
    {"BothFormatsTheVst3UnloadedFirst",
     false,
     {Step::loadVst3, Step::loadLv2, Step::unloadVst3, Step::unloadLv2}},
    {"BothFormatsTheLv2UnloadedFirst",
     false,
     {Step::loadLv2, Step::loadVst3, Step::unloadLv2, Step::unloadVst3}},
    {"Vst3SessionClosedThenLv2SessionOpened",
     false,
     {Step::loadVst3, Step::unloadVst3, Step::loadLv2, Step::unloadLv2}},
    {"Lv2SessionClosedThenVst3SessionOpened",
     false,
     {Step::loadLv2, Step::unloadLv2, Step::loadVst3, Step::unloadVst3}},
    {"BothFormatsBesideNamesakes", true, {Step::loadVst3, Step::loadLv2, Step::unloadLv2, Step::unloadVst3}},
    {"EachFormatAloneBesideNamesakes",
     true,
     {Step::loadLv2, Step::unloadLv2, Step::loadVst3, Step::unloadVst3}},
    // Last: in a run of every history in one process, the module it keeps would stay
    // loaded through the histories after it.
    {"Vst3OpenedAgainBesideTheLv2AndKeptForTheExit",
     false,
     {Step::loadVst3, Step::loadLv2, Step::unloadVst3, Step::loadVst3, Step::unloadLv2,
      Step::closeVst3Instances}},
};

INSTANTIATE_TEST_SUITE_P (Histories, SharedProcess, testing::ValuesIn (histories),
                          [] (const testing::TestParamInfo<History>& info) { return info.param.name; });
} // namespace

TEST_P (SharedProcess, EveryInstancePlaysAndAnUnloadedFormatLeavesTheProcess)
{
    const auto& history = GetParam();

    using CallCount = int (*)();
    CallCount namesakeCalls = nullptr;
    if (history.namesakesFirst)
    {
        // Stays for the whole process, as a host's own library would.
        auto* namesakes = dlopen (VELMORA_NAMESAKES_LIBRARY, RTLD_NOW | RTLD_GLOBAL);
        ASSERT_NE (namesakes, nullptr) << dlerror();
        namesakeCalls = reinterpret_cast<CallCount> (dlsym (namesakes, "velmoraNamesakeCalls"));
        ASSERT_NE (namesakeCalls, nullptr);
    }

    std::unique_ptr<Vst3Format> vst3;
    std::unique_ptr<Lv2Format> lv2;
    std::string vst3Binary, lv2Binary;
    int pitch = 48;

    for (const auto step : history.steps)
    {
        switch (step)
        {
            case Step::loadVst3:
                vst3 = std::make_unique<Vst3Format>();
                ASSERT_TRUE (vst3->isReady()) << dlerror();
                vst3Binary = vst3->binary();
                break;
            case Step::loadLv2:
                lv2 = std::make_unique<Lv2Format>();
                ASSERT_TRUE (lv2->isReady());
                lv2Binary = lv2->binary();
                break;
            case Step::unloadVst3:
                vst3.reset();
                EXPECT_FALSE (isLoaded (vst3Binary)) << "the VST3 binary stays in the process";
                break;
            case Step::unloadLv2:
                lv2.reset();
                EXPECT_FALSE (isLoaded (lv2Binary)) << "the LV2 binary stays in the process";
                break;
            case Step::closeVst3Instances:
            {
                vst3->closeInstances();
                // Never destroyed: the module goes with the process.
                static auto* keptModules = new std::vector<std::unique_ptr<Vst3Format>>();
                keptModules->push_back (std::move (vst3));
                break;
            }
        }

        for (auto* format : {static_cast<LoadedFormat*> (vst3.get()), static_cast<LoadedFormat*> (lv2.get())})
        {
            if (format == nullptr)
                continue;
            const auto peaks = format->play (pitch++);
            for (size_t which = 0; which < peaks.size(); ++which)
            {
                EXPECT_GT (peaks[which], audible)
                    << "instance " << which << " of " << format->binary() << " after: " << nameOf (step);
            }
        }
    }

    if (namesakeCalls != nullptr)
    {
        EXPECT_EQ (namesakeCalls(), 0) << "our binaries called the namesakes' functions";
    }
}
