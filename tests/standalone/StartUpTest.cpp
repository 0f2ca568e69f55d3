#include "OwnDisplay.h"
#include "RunningProgram.h"
#include "StandaloneTestSupport.h"

#include "common/HostileInput.h"
#include "common/FileBytes.h"
#include "common/UniqueTemporaryFolder.h"

#include "EmbeddedResources.h"
#include "SafeXmlParser.h"
#include "StandaloneFilterApp.h"

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

// Starts of the real program that must neither hang nor crash, in one table: settings files
// far larger than any the program writes, a quit signal at several points of the start,
// no display and a display that goes away, and a first start in an empty folder. Each
// start gets a HOME of its own; afterwards every file the program keeps must be whole.
using namespace velmora::test;

namespace
{
// What a start finds in its HOME.
struct Home
{
    UniqueTemporaryFolder folder;
    juce::File settingsFolder = folder.getChildFile (".config/Velmora");
    juce::File settingsFile = settingsFolder.getChildFile ("Velmora.settings");
    juce::File instrumentFolder = folder.getChildFile (".config/Orvane/Velmora");
    juce::File globalsFile = instrumentFolder.getChildFile ("Velmora.globals");
    juce::File bankFile = instrumentFolder.getChildFile ("Velmora.programs");

    // The bank and the tuning cache in place, as after an earlier start (the caches the
    // build made, so that nothing is tuned here).
    void holdInstrumentFiles() const
    {
        (void) instrumentFolder.createDirectory();
        for (const auto& cache : juce::File (VELMORA_TUNING_SEED_DIR)
                                     .findChildFiles (juce::File::findFiles, false, "ClaviTuning*.bin"))
            (void) cache.copyFileTo (instrumentFolder.getChildFile (cache.getFileName()));
        (void) untouchedState (instrumentFolder);
    }

    void write (const juce::File& file, const std::string& bytes) const
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
    }
};

std::string factoryBankBytes()
{
    int size = 0;
    const auto* data = EmbeddedResources::getNamedResource ("Velmora_FactoryBank_xml", size);
    return data != nullptr ? std::string (data, (size_t) size) : std::string();
}

// Every file the program keeps is whole: no temporary file of a write cut short is left,
// the property files and the bank are documents, a tuning cache has its full size.
void expectWholeFiles (const Home& home)
{
    for (const auto& folder : {home.settingsFolder, home.instrumentFolder})
    {
        for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
        {
            const auto name = file.getFileName();
            EXPECT_FALSE (name.contains ("_temp") || name.contains (".tmp")) << name;

            if (name == "Velmora.settings" || name == "Velmora.globals")
            {
                const auto root = parseXmlSafely (file.loadFileAsString());
                EXPECT_TRUE (root != nullptr && root->hasTagName ("PROPERTIES")) << name;
            }
            else if (name == "Velmora.programs")
            {
                const auto root = parseXmlSafely (file.loadFileAsString());
                EXPECT_TRUE (root != nullptr && root->hasTagName ("Velmora")) << name;
            }
            else if (name.startsWith ("ClaviTuning"))
            {
                EXPECT_EQ (file.getSize(), 724) << name;
            }
        }
    }

    EXPECT_FALSE (home.instrumentFolder.getChildFile ("CrashLog.txt").exists());
}

//==============================================================================
// Whether the process has SIGTERM held back or handled: from then on the program, not
// the system, decides what a quit signal does. Read from /proc (the masks in hex).
bool takesQuitSignals (pid_t pid)
{
    const auto status = juce::File ("/proc/" + juce::String (pid) + "/status").loadFileAsString();
    const auto hasSigterm = [&] (const char* field)
    {
        const auto mask =
            status.fromFirstOccurrenceOf (field, false, false).upToFirstOccurrenceOf ("\n", false, false);
        return (mask.trim().getHexValue64() & (1ll << (SIGTERM - 1))) != 0;
    };
    return hasSigterm ("SigBlk:") || hasSigterm ("SigCgt:");
}

// Tells of files being opened, written or renamed into one folder, as they happen.
class FolderEvents
{
public:
    explicit FolderEvents (const juce::File& folder)
    {
        descriptor = ::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        if (descriptor >= 0)
            (void) ::inotify_add_watch (descriptor, folder.getFullPathName().toRawUTF8(),
                                        IN_OPEN | IN_CLOSE_WRITE | IN_MOVED_TO);
    }

    ~FolderEvents()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    // Waits until `name` sees one of `events`; false when the deadline or the program's
    // end came first.
    bool waitFor (const juce::String& name, uint32_t events, ProgramProcess& program)
    {
        return pumpMessagesUntil (
                   [&]
                   {
                       if (seen (name, events))
                           return true;
                       return !program.isRunning();
                   },
                   startDeadlineMs) &&
               program.isRunning();
    }

private:
    bool seen (const juce::String& name, uint32_t events)
    {
        alignas (inotify_event) char buffer[4096];
        bool found = false;

        for (;;)
        {
            const auto length = ::read (descriptor, buffer, sizeof (buffer));
            if (length <= 0)
                return found;

            for (auto* p = buffer; p < buffer + length;)
            {
                const auto* event = reinterpret_cast<const inotify_event*> (p);
                if ((event->mask & events) != 0 && event->len > 0 && name == juce::String (event->name))
                    found = true;
                p += sizeof (inotify_event) + event->len;
            }
        }
    }

    int descriptor = -1;
};

// A display name at which no X server answers.
juce::String displayNobodyAnswers()
{
    for (int number = 4000;; ++number)
        if (!juce::File ("/tmp/.X11-unix/X" + juce::String (number)).exists() &&
            !juce::File ("/tmp/.X" + juce::String (number) + "-lock").exists())
            return ":" + juce::String (number);
}

//==============================================================================
enum class Display
{
    test,  // the test run's own
    unset, // DISPLAY not set
    nobodyAnswers,
    goesAway // a server of the test's own, taken away once the window shows
};

enum class Interruption
{
    quitOnceTheWindowShows,
    quitOnceItTakesSignals,   // as early as the program can answer a signal
    quitWhileReadingSettings, // the settings file opened, the program stopped there
    quitWhileTuning,          // no tuning cache: the strings are tuned by simulation
    none                      // the program ends by itself
};

struct StartCase
{
    std::string name;
    std::function<void (const Home&)> prepare;
    Display display = Display::test;
    Interruption interruption = Interruption::quitOnceTheWindowShows;
    int exitCode = 0;
    std::function<void (const Home&, const juce::String& output)> expect;
    bool installed = false; // started from an installation's layout rather than the build folder
};

const std::string usedGlobal = "<VALUE name=\"MidiChannel\" val=\"5\"/>";
const std::string usedSetting = "<VALUE name=\"shouldMuteInput\" val=\"0\"/>";

// A settings file as the program writes it, with the input switch off.
const std::string soundSettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" + usedSetting +
                                  "<VALUE name=\"windowX\" val=\"40\"/><VALUE name=\"windowY\" val=\"60\"/>"
                                  "</PROPERTIES>\n";

void expectKeptAside (const juce::File& file, const std::string& bytes)
{
    EXPECT_EQ (bytesOf (file.getSiblingFile (file.getFileName() + ".unreadable")), bytes);
}

void expectOneLineSaying (const juce::String& output, const juce::StringArray& phrases)
{
    const auto lines = juce::StringArray::fromLines (output.trim());
    EXPECT_EQ (lines.size(), 1) << output;
    for (const auto& phrase : phrases)
        EXPECT_TRUE (output.contains (phrase)) << "missing \"" << phrase << "\" in: " << output;
}

std::vector<StartCase> startCases()
{
    std::vector<StartCase> cases;

    cases.push_back (
        {"FirstStartInAnEmptyFolder", [] (const Home&) {}, Display::test,
         Interruption::quitOnceTheWindowShows, 0,
         [] (const Home& home, const juce::String&)
         {
             EXPECT_EQ (bytesOf (home.bankFile), factoryBankBytes());
             EXPECT_FALSE (home.bankFile.getSiblingFile ("Velmora.programs.bak").exists());
             EXPECT_EQ (
                 home.instrumentFolder.findChildFiles (juce::File::findFiles, false, "*.unreadable*").size(),
                 0);
         }});

    // Each oversized file as ".globals" and as ".settings": the used value it holds is
    // still there after the program has quit.
    const struct
    {
        const char* name;
        const std::string& usedValue;
        juce::File Home::*file;
        const char* key;
        const char* value;
    } oversizedFiles[] = {{"OversizedGlobals", usedGlobal, &Home::globalsFile, "MidiChannel", "5"},
                          {"OversizedSettings", usedSetting, &Home::settingsFile, "shouldMuteInput", "0"}};

    for (const auto& kind : oversizedFiles)
    {
        int number = 0;
        for (const auto& oversized : HostileInput::oversizedSettingsFiles (kind.usedValue))
        {
            const auto bytes = oversized.bytes;
            cases.push_back ({kind.name + std::to_string (++number),
                              [bytes, file = kind.file] (const Home& home)
                              {
                                  home.holdInstrumentFiles();
                                  home.write (home.*file, bytes);
                              },
                              Display::test, Interruption::quitOnceTheWindowShows, 0,
                              [bytes, file = kind.file, key = kind.key,
                               value = kind.value] (const Home& home, const juce::String&)
                              {
                                  expectKeptAside (home.*file, bytes);
                                  const auto values = readSettingsFile (home.*file);
                                  EXPECT_EQ (values.count (key) ? values.at (key) : "", value);
                              }});
        }
    }

    // A file the user had that cannot be read is kept aside, and the program says where,
    // once, in one line on standard error; a settings folder it cannot write in, likewise.
    const auto saysOnce = [] (const juce::String& output, const juce::String& line)
    {
        const auto lines = juce::StringArray::fromLines (output);
        EXPECT_EQ (std::count (lines.begin(), lines.end(), line), 1)
            << "no line \"" << line << "\" in: " << output;
    };
    const auto keptLine = [] (const juce::File& file)
    {
        return "Velmora: " + file.getFileName() + " could not be read. It is kept as \"" +
               file.getFullPathName() + ".unreadable\".";
    };

    const std::string damagedBank = "<Velmora><Program ID=\"0\" Name=\"Mine\"";
    cases.push_back ({"DamagedBankIsKeptAndTold",
                      [damagedBank] (const Home& home)
                      {
                          home.holdInstrumentFiles();
                          home.write (home.bankFile, damagedBank);
                      },
                      Display::test, Interruption::quitOnceTheWindowShows, 0,
                      [damagedBank, saysOnce, keptLine] (const Home& home, const juce::String& output)
                      {
                          expectKeptAside (home.bankFile, damagedBank);
                          EXPECT_EQ (bytesOf (home.bankFile), factoryBankBytes());
                          saysOnce (output, keptLine (home.bankFile));
                      }});

    // The bank gone, its backup whole: the user's programs come back, and the program
    // says where from, once.
    const std::string usersBank = "<Velmora><Program ID=\"3\" Name=\"Mine\"/></Velmora>\n";
    cases.push_back (
        {"MissingBankComesBackFromItsBackupAndIsTold",
         [usersBank] (const Home& home)
         {
             home.holdInstrumentFiles();
             home.write (home.bankFile.getSiblingFile ("Velmora.programs.bak"), usersBank);
             ASSERT_TRUE (home.bankFile.deleteFile());
         },
         Display::test, Interruption::quitOnceTheWindowShows, 0,
         [usersBank, saysOnce] (const Home& home, const juce::String& output)
         {
             const auto backup = home.bankFile.getSiblingFile ("Velmora.programs.bak");
             EXPECT_EQ (bytesOf (home.bankFile), usersBank);
             EXPECT_EQ (bytesOf (backup), usersBank);
             saysOnce (output, "Velmora: Velmora.programs was missing. Its programs were restored from \"" +
                                   backup.getFullPathName() + "\".");
         }});

    // A whole document followed by a comment that never ends: its values stay, and the
    // file, end and all, is kept.
    const auto globalsWithDamagedEnd = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>" +
                                       usedGlobal + "</PROPERTIES>\n<!-- " + std::string (1024 * 1024, 'x');
    cases.push_back (
        {"GlobalsWithADamagedEndAreKeptAndTold",
         [globalsWithDamagedEnd] (const Home& home)
         {
             home.holdInstrumentFiles();
             home.write (home.globalsFile, globalsWithDamagedEnd);
         },
         Display::test, Interruption::quitOnceTheWindowShows, 0,
         [globalsWithDamagedEnd, saysOnce, keptLine] (const Home& home, const juce::String& output)
         {
             expectKeptAside (home.globalsFile, globalsWithDamagedEnd);
             const auto values = readSettingsFile (home.globalsFile);
             EXPECT_EQ (values.count ("MidiChannel") ? values.at ("MidiChannel") : "", "5");
             saysOnce (output, keptLine (home.globalsFile));
         }});

    const std::string damagedSettings = "<PROPERTIES>" + usedSetting + "<VALUE name=";
    cases.push_back ({"DamagedSettingsAreKeptAndTold",
                      [damagedSettings] (const Home& home)
                      {
                          home.holdInstrumentFiles();
                          home.write (home.settingsFile, damagedSettings);
                      },
                      Display::test, Interruption::quitOnceTheWindowShows, 0,
                      [damagedSettings, saysOnce, keptLine] (const Home& home, const juce::String& output)
                      {
                          expectKeptAside (home.settingsFile, damagedSettings);
                          saysOnce (output, keptLine (home.settingsFile));
                      }});

    // A file where the instrument's folder belongs: nothing can be made or written there,
    // not even by root, and the program runs on with what it has in memory.
    cases.push_back (
        {"SettingsFolderCannotBeWritten",
         [] (const Home& home) { home.write (home.instrumentFolder, "not a folder"); }, Display::test,
         Interruption::quitOnceTheWindowShows, 0,
         [saysOnce] (const Home& home, const juce::String& output)
         {
             EXPECT_EQ (bytesOf (home.instrumentFolder), "not a folder");
             saysOnce (output, "Velmora: The settings folder \"" + home.instrumentFolder.getFullPathName() +
                                   "\" cannot be written: changed settings and programs will not "
                                   "be kept.");
         }});

    const auto keepsTheSettings = [] (const Home& home, const juce::String&)
    {
        const auto values = readSettingsFile (home.settingsFile);
        EXPECT_EQ (values.count ("shouldMuteInput") ? values.at ("shouldMuteInput") : "", "0");
    };

    cases.push_back ({"QuitAsSoonAsItTakesSignals",
                      [] (const Home& home)
                      {
                          home.holdInstrumentFiles();
                          home.write (home.settingsFile, soundSettings);
                      },
                      Display::test, Interruption::quitOnceItTakesSignals, 0, keepsTheSettings});

    const auto large = HostileInput::oversizedSettingsFiles (usedSetting).front().bytes;
    cases.push_back ({"QuitWhileReadingSettings",
                      [large] (const Home& home)
                      {
                          home.holdInstrumentFiles();
                          home.write (home.settingsFile, large);
                      },
                      Display::test, Interruption::quitWhileReadingSettings, 0,
                      [large, keepsTheSettings] (const Home& home, const juce::String& output)
                      {
                          expectKeptAside (home.settingsFile, large);
                          keepsTheSettings (home, output);
                      }});

    cases.push_back ({"QuitWhileTuning",
                      [] (const Home& home)
                      {
                          home.holdInstrumentFiles();
                          for (const auto& cache : home.instrumentFolder.findChildFiles (
                                   juce::File::findFiles, false, "ClaviTuning*"))
                              ASSERT_TRUE (cache.deleteFile());
                          home.write (home.settingsFile, soundSettings);
                      },
                      Display::test, Interruption::quitWhileTuning, 0,
                      [keepsTheSettings] (const Home& home, const juce::String& output)
                      {
                          EXPECT_TRUE (home.instrumentFolder.getChildFile ("ClaviTuning.bin").existsAsFile());
                          keepsTheSettings (home, output);
                      }});

    const auto nothingWritten = [] (const Home& home, const juce::String& output)
    {
        expectOneLineSaying (output, {"no X display could be opened", "tools/run.sh"});
        EXPECT_FALSE (home.folder.getChildFile (".config").exists());
    };

    cases.push_back ({"NoDisplaySet", [] (const Home&) {}, Display::unset, Interruption::none,
                      OrvStandalone::StandaloneFilterApp::exitCodeWithoutDisplay, nothingWritten});

    // Installed, the program points to what an installation has: its manual page and the
    // render tool, not the repository's scripts.
    cases.push_back (
        {"NoDisplayInstalled", [] (const Home&) {}, Display::unset, Interruption::none,
         OrvStandalone::StandaloneFilterApp::exitCodeWithoutDisplay,
         [] (const Home& home, const juce::String& output)
         {
             expectOneLineSaying (output, {"no X display could be opened", "man velmora", "velmora-render"});
             EXPECT_FALSE (output.contains ("tools/")) << output;
             EXPECT_FALSE (home.folder.getChildFile (".config").exists());
         },
         true});

    cases.push_back ({"NoDisplayAnswers", [] (const Home&) {}, Display::nobodyAnswers, Interruption::none,
                      OrvStandalone::StandaloneFilterApp::exitCodeWithoutDisplay, nothingWritten});

    cases.push_back ({"DisplayGoesAway", [] (const Home& home) { home.holdInstrumentFiles(); },
                      Display::goesAway, Interruption::none,
                      OrvStandalone::StandaloneFilterApp::exitCodeWithoutDisplay,
                      [] (const Home& home, const juce::String& output)
                      {
                          EXPECT_TRUE (output.contains ("went away; the settings are saved.")) << output;
                          const auto values = readSettingsFile (home.settingsFile);
                          EXPECT_EQ (values.count ("windowX"), 1u);
                          EXPECT_EQ (values.count ("filterState")
                                         ? decodeStoredState (values.at ("filterState")).parameters.size()
                                         : 0u,
                                     32u);
                      }});

    return cases;
}

// For GoogleTest's messages: a case by its name.
void PrintTo (const StartCase& start, std::ostream* stream)
{
    *stream << start.name;
}

class StartUp : public ::testing::TestWithParam<StartCase>
{
};
} // namespace

TEST_P (StartUp, NeitherHangsNorCrashes)
{
    const auto& start = GetParam();
    if (start.display == Display::test || start.display == Display::goesAway)
    {
        VELMORA_REQUIRE_DISPLAY();
        if (!haveXdotool())
            GTEST_SKIP() << "needs xdotool (tools/install-deps.sh installs it)";
    }

    const Home home;
    ASSERT_NE (home.folder.get(), juce::File());
    start.prepare (home);

    // The folders are there to be watched; without a display nothing may appear at all.
    if (start.display == Display::test)
    {
        ASSERT_TRUE (home.settingsFolder.createDirectory());
        if (!home.instrumentFolder.exists()) // a case may have put a file there
        {
            ASSERT_TRUE (home.instrumentFolder.createDirectory());
        }
    }

    std::optional<OwnDisplay> ownDisplay;
    std::vector<std::string> variables;
    juce::String display;

    switch (start.display)
    {
        case Display::test:
            break;
        case Display::unset:
            variables.push_back ("DISPLAY");
            break;
        case Display::nobodyAnswers:
            variables.push_back (("DISPLAY=" + displayNobodyAnswers()).toStdString());
            break;
        case Display::goesAway:
            ownDisplay.emplace();
            display = ownDisplay->getName();
            ASSERT_TRUE (display.isNotEmpty()) << "Xvfb did not start (tools/install-deps.sh installs it)";
            variables.push_back (("DISPLAY=" + display).toStdString());
            break;
    }

    // Watched before the program starts, so that no event is missed.
    FolderEvents settingsEvents (home.settingsFolder);
    FolderEvents instrumentEvents (home.instrumentFolder);

    // An installation as the package and the user install lay it out: bin/velmora, and
    // its manual page under share/.
    juce::File installedProgram;
    if (start.installed)
    {
        const auto root = home.folder.getChildFile ("usr");
        installedProgram = root.getChildFile ("bin/velmora");
        const auto manualPage = root.getChildFile ("share/man/man1/velmora.1.gz");
        ASSERT_TRUE (installedProgram.getParentDirectory().createDirectory());
        ASSERT_TRUE (juce::File (VELMORA_STANDALONE_PROGRAM).copyFileTo (installedProgram));
        ASSERT_TRUE (installedProgram.setExecutePermission (true));
        ASSERT_TRUE (manualPage.getParentDirectory().createDirectory());
        ASSERT_TRUE (manualPage.create());
    }

    const auto log = home.folder.getChildFile ("program.log");
    ProgramProcess program (home.folder.get(), log, variables, installedProgram);
    const auto showLog = [&]
    { return "program " + program.describe() + ", its output:\n" + log.loadFileAsString().toStdString(); };
    ASSERT_TRUE (program.started());

    switch (start.interruption)
    {
        case Interruption::quitOnceTheWindowShows:
            ASSERT_TRUE (waitForWindow (program).has_value()) << showLog();
            program.sendSignal (SIGTERM);
            break;
        case Interruption::quitOnceItTakesSignals:
            ASSERT_TRUE (
                pumpMessagesUntil ([&] { return takesQuitSignals (program.getPid()); }, startDeadlineMs))
                << showLog();
            program.sendSignal (SIGTERM);
            break;
        case Interruption::quitWhileReadingSettings:
            ASSERT_TRUE (settingsEvents.waitFor ("Velmora.settings", IN_OPEN, program)) << showLog();
            program.sendSignal (SIGSTOP);
            program.sendSignal (SIGTERM);
            program.sendSignal (SIGCONT);
            break;
        case Interruption::quitWhileTuning:
            // The instrument's settings are written just before its strings are tuned.
            ASSERT_TRUE (instrumentEvents.waitFor ("Velmora.globals", IN_MOVED_TO | IN_CLOSE_WRITE, program))
                << showLog();
            program.sendSignal (SIGTERM);
            break;
        case Interruption::none:
            break;
    }

    if (start.display == Display::goesAway)
    {
        ASSERT_TRUE (waitForWindow (program, 1, display).has_value()) << showLog();
        ownDisplay->takeAway();
    }

    EXPECT_EQ (program.waitForExit(), start.exitCode) << showLog();
    EXPECT_TRUE (program.exitedByItself()) << showLog();

    expectWholeFiles (home);
    start.expect (home, log.loadFileAsString());
}

INSTANTIATE_TEST_SUITE_P (Program, StartUp, ::testing::ValuesIn (startCases()),
                          [] (const ::testing::TestParamInfo<StartCase>& info) { return info.param.name; });
