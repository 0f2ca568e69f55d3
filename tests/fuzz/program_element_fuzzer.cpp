// Arbitrary bytes as an XML document holding programs: read as a bank's program elements
// and applied as a plug-in state. Never a crash, a hang or a leak; every value applied
// lies in 0..1; the parser never recurses deeper than the guard allows; and applying a
// state never touches the bank file that was there before.
#include "BankFile.h"
#include "FuzzSupport.h"
#include "SafeXmlParser.h"

#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
using namespace velmora::fuzz;

struct Fixture
{
    Fixture()
    {
        bank = std::make_unique<ProgramBank> (folder, "Velmora", parameters);
        bankBytes = bank->getBankFile().loadFileAsString();
    }

    ~Fixture() { bank.reset(); }

    WorkFolder work{"velmora-element-fuzz-"};
    juce::File folder{work.folder};
    PlainParameters parameters;
    std::unique_ptr<ProgramBank> bank;
    juce::String bankBytes;
};

// Element nesting of the parsed tree, walked without recursion.
int elementDepth (const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending{{&root, 1}};

    while (!pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);

        for (auto* child : element->getChildIterator())
            if (!child->isTextElement())
                pending.push_back ({child, depth + 1});
    }

    return deepest;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static Fixture fixture;

    // The instrument hands the framework's text reader only memory that ends in a NUL (a
    // file read whole, a string from a state block); past a lone byte-order mark the
    // reader looks at the byte after the data, so the harness must hand it the same.
    std::vector<char> terminated (reinterpret_cast<const char*> (data),
                                  reinterpret_cast<const char*> (data) + size);
    terminated.push_back (0);
    const auto text = juce::String::createStringFromData (terminated.data(), (int) size);

    if (auto root = parseXmlSafely (text))
    {
        require (elementDepth (*root) <= 32);

        for (auto* child : root->getChildIterator())
        {
            BankFile::readProgram (*child);

            for (const auto& change : BankFile::readParameterChanges (*child))
                require (change.parameterIndex >= 0 && change.parameterIndex < parameterCount &&
                         change.normalisedValue >= 0.0f && change.normalisedValue <= 1.0f);
        }
    }

    fixture.bank->setStateFromXml (text);
    const auto index = fixture.bank->getCurrentProgramIndex();
    require (index >= -1 && index < fixture.bank->getNumPrograms());

    require (fixture.bank->getBankFile().loadFileAsString() == fixture.bankBytes);
    return 0;
}
