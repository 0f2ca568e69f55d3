// Arbitrary bytes as the bank file a program bank finds when it starts. Whatever they
// are, the bank must come up without crashing, hanging or leaking, and the bytes must
// survive: untouched in place when they are a bank, kept byte for byte otherwise; after
// a save the backup must hold them.
#include "ProgramBank.h"
#include "common/TemporaryFolder.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{
struct PlainParameters final : ProgramBank::ParameterTarget
{
    float values[parameterCount] = {};
    float getParameterValue (int index) const override { return values[index]; }
    juce::String getParameterName (int index) const override { return parameterTable[index].name; }
    void setParameterValueNotifyingHost (int index, float value) override
    {
        if (!(value >= 0.0f && value <= 1.0f)) // a listener must never see anything else
            std::abort();
        values[index] = value;
    }
};

// One folder of the run's own, whose settings folder is made afresh for every input; all
// of it is removed at exit. Every bank write ends in an fsync, so a memory-backed folder,
// where there is one, keeps the fuzzer's pace up.
struct WorkFolder
{
    static std::filesystem::path baseFolder()
    {
        const juce::File memoryBacked ("/dev/shm");
        return memoryBacked.isDirectory() && memoryBacked.hasWriteAccess()
                   ? std::filesystem::path ("/dev/shm")
                   : std::filesystem::temp_directory_path();
    }

    velmora::test::TemporaryFolder unique{"velmora-bank-fuzz-", baseFolder()};
    juce::File folder{juce::String ((unique.path / "settings").string())};
};

std::string bytesOf (const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData (block);
    return block.getSize() == 0 ? std::string()
                                : std::string (static_cast<const char*> (block.getData()), block.getSize());
}

void require (bool condition)
{
    if (!condition)
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    static const WorkFolder work;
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

    // Not a bank: it must be kept, and the bank now holds the factory programs, which the
    // operations below would only exercise again at a cost.
    if (keptCopy.exists())
    {
        require (bytesOf (keptCopy) == original && bank.getNumPrograms() > 0);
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
