// Another instance of the instrument, as far as the bank can tell: it opens the bank of
// a settings folder as the processor does and changes it, so that tests can run several
// of them side by side on one folder.
//
//   bank_writer save <folder> <prefix> <count>   saves "<prefix> <i>" for i = 0..count-1,
//                                                each with its own volume (bankWriterVolumeFor)
//   bank_writer open <folder> <count>            opens the bank that many times, as
//                                                starting instances do
//   bank_writer hold <folder>                    takes the bank's lock, leaves half a
//                                                temporary bank beside it, says "holding"
//                                                and waits to be killed
//
// Every notice the bank gives is printed as "notice: <text>"; a save that fails as
// "failed: <name>". The last line sums up; the exit status is 0 when nothing failed.

#include "BankWriterValues.h"
#include "InstrumentParameter.h"
#include "ParameterTable.h"
#include "ProgramBank.h"
#include "SharedFileLock.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

namespace
{
class Parameters
{
public:
    Parameters()
    {
        for (auto& parameter : createInstrumentParameters())
        {
            list.add (parameter.get());
            owned.add (parameter.release());
        }

        target = std::make_unique<ProgramBank::ParameterListTarget> (list);
    }

    juce::OwnedArray<juce::AudioProcessorParameter> owned;
    juce::Array<juce::AudioProcessorParameter*> list;
    std::unique_ptr<ProgramBank::ParameterListTarget> target;
};

FileNotice::Sink printNotices()
{
    return [] (const FileNotice& notice) { std::printf ("notice: %s\n", notice.text().toRawUTF8()); };
}

int save (const juce::File& folder, const juce::String& prefix, int count)
{
    Parameters parameters;
    ProgramBank bank (folder, "Velmora", *parameters.target, printNotices());
    int failed = 0;

    for (int index = 0; index < count; ++index)
    {
        const auto name = prefix + " " + juce::String (index);
        parameters.list[ParameterIndex::volume]->setValueNotifyingHost (bankWriterVolumeFor (index));

        if (bank.saveProgram (name) < 0)
        {
            ++failed;
            std::printf ("failed: %s\n", name.toRawUTF8());
        }
    }

    std::printf ("saved %d failed %d\n", count - failed, failed);
    return failed == 0 ? 0 : 1;
}

int open (const juce::File& folder, int count)
{
    Parameters parameters;

    for (int start = 0; start < count; ++start)
        ProgramBank bank (folder, "Velmora", *parameters.target, printNotices());

    std::printf ("opened %d\n", count);
    return 0;
}

int hold (const juce::File& folder)
{
    SharedFileLock lock (folder.getChildFile ("Velmora.programs.lock"));
    if (lock.acquire (ProgramBank::lockWaitMs) != SharedFileLock::Result::held)
        return 1;

    // What a writer killed half-way through its write leaves.
    if (!folder.getChildFile ("Velmora_temp5eed.programs").replaceWithText ("<Velmora><Program ID=\"0\""))
        return 1;

    std::printf ("holding\n");
    std::fflush (stdout);

    for (;;)
        ::pause();
}
} // namespace

int main (int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    const auto folder = argc > 2 ? juce::File (juce::String::fromUTF8 (argv[2])) : juce::File();

    int status = 2;

    if (mode == "save" && argc == 5)
        status = save (folder, juce::String::fromUTF8 (argv[3]), std::atoi (argv[4]));
    else if (mode == "open" && argc == 4)
        status = open (folder, std::atoi (argv[3]));
    else if (mode == "hold" && argc == 3)
        status = hold (folder);
    else
        std::fprintf (stderr, "usage: bank_writer save <folder> <prefix> <count> | open <folder> <count> | "
                              "hold <folder>\n");

    std::fflush (stdout);
    return status;
}
