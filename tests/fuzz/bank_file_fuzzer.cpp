// Arbitrary bytes as the bank file a program bank finds when it starts. Whatever they
// are, the bank must come up without crashing, hanging or leaking, and the bytes must
// survive: untouched in place when they are a bank, kept byte for byte otherwise; after
// a save the backup must hold them.
#include "FuzzSupport.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
using namespace velmora::fuzz;

// The run's folder holds a settings folder made afresh for every input.
struct BankFuzzFolder
{
    WorkFolder work{"velmora-bank-fuzz-", WorkFolder::Backing::memoryWherePossible};
    juce::File folder{work.folder.getChildFile ("settings")};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const BankFuzzFolder work;
    const auto& folder = work.folder;
    folder.deleteRecursively();
    require (folder.createDirectory().wasOk());

    const auto bankFile = folder.getChildFile ("Velmora.programs");
    const auto keptCopy = folder.getChildFile ("Velmora.programs.unreadable");
    const std::string original =
        size == 0 ? std::string() : std::string (reinterpret_cast<const char*> (data), size);
    require (size == 0 ? bankFile.create().wasOk() : bankFile.replaceWithData (data, size));

    PlainParameters parameters;
    ProgramBank bank (folder, "Velmora", parameters);

    // Not a bank, or a bank with something after its end: it must be kept, and the bank
    // now holds the factory programs or the ones it held, which the operations below
    // would only exercise again at a cost.
    if (keptCopy.exists())
    {
        require (bytesOf (keptCopy) == original && bytesOf (bankFile) != original);
        return 0;
    }

    require (bytesOf (bankFile) == original);

    bank.selectProgram (0);
    bank.selectProgram (bank.getNumPrograms() - 1);
    bank.getStateAsXml();
    bank.getPrograms();

    require (bank.saveProgram ("Fuzz") >= 0);
    require (bytesOf (bank.getBackupFile()) == original);

    bank.setProgramAttribute (0, "Name", "Renamed");
    bank.deleteProgram (0);
    require (bank.getNumPrograms() > 0);

    // The rewritten file must still read as a bank.
    require (!keptCopy.exists());
    require (bank.loadBank());
    return 0;
}
