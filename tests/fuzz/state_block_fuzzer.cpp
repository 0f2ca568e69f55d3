// Arbitrary bytes as the state block a host hands back to the instrument. Whatever they
// are, the processor must neither crash nor hang, no parameter may leave 0..1, the program
// index must stay one the bank has (or -1), and the state it gives afterwards must read
// back as its own.
#include "ExternalDocument.h"
#include "FuzzSupport.h"
#include "VelmoraAudioProcessor.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
using namespace velmora::fuzz;

// One processor for the whole run, in a folder of its own made atomically and removed at
// exit; building one takes far longer than restoring a state.
struct Fixture
{
    Fixture() { processor = std::make_unique<VelmoraAudioProcessor> (folder); }

    ~Fixture() { processor.reset(); }

    juce::ScopedJuceInitialiser_GUI framework;
    WorkFolder work{"velmora-state-fuzz-"};
    const juce::File& folder = work.folder;
    std::unique_ptr<VelmoraAudioProcessor> processor;
};
Fixture& getFixture()
{
    static Fixture fixture;
    return fixture;
}
} // namespace

// The processor tunes its strings once for a fresh folder, which takes far longer than any
// input may: it is built before the first input, outside the fuzzer's time limit per input.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    (void) getFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = *getFixture().processor;

    // A host hands over exactly its bytes, nothing after them: a copy of their own size,
    // so that reading one byte too far is caught.
    const std::vector<uint8_t> block (data, data + size);
    processor.setStateInformation (block.data(), (int) block.size());

    for (auto* parameter : processor.getParameters())
    {
        const auto value = parameter->getValue();
        require (std::isfinite (value) && value >= 0.0f && value <= 1.0f);
    }

    const auto index = processor.getCurrentProgram();
    require (index >= -1 && index < processor.getNumPrograms());

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    require (ExternalDocument::readStateBlock (state.getData(), (int) state.getSize()) != nullptr);
    return 0;
}
