#include "StandaloneFilterApp.h"

#include "DeviceSettingsFactory.h"
#include "DisplayConnection.h"
#include "SafeSettingsFile.h"
#include "SettingsComponent.h"
#include "StartupSplash.h"
#include "StoredSettings.h"
#include "VelmoraAudioProcessor.h"

#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>
#include <iostream>

namespace OrvStandalone
{
namespace
{
void requestQuit()
{
    if (auto* app = juce::JUCEApplicationBase::getInstance())
        app->systemRequestedQuit();
}

// An installed program (the Debian package's /usr/bin/velmora, or the user install's
// ~/.local/bin/velmora) has its manual page in the share folder beside its bin folder and
// the render tool beside it; one run from a build folder has the repository's scripts
// instead. What a user without a display can do differs accordingly.
bool runsInstalled()
{
#if JUCE_LINUX
    const auto program = juce::File ("/proc/self/exe").getLinkedTarget();
    return program.getParentDirectory().getSiblingFile ("share/man/man1/velmora.1.gz").existsAsFile();
#else
    return false;
#endif
}

juce::String whatToDoWithoutDisplay()
{
    if (runsInstalled())
        return "The instrument plays in a window; without one, velmora-render renders a script of notes "
               "to a WAV file (see man velmora and man velmora-render).";

    return "Without one, tools/run.sh renders a demo phrase to a WAV file instead.";
}
} // namespace

StandaloneFilterApp::StandaloneFilterApp()
{
    // First of all: ending the session or Ctrl+C in a terminal quit like the system's
    // quit request, and one that comes while the program starts waits for it.
    quitSignals = std::make_unique<QuitSignalWatcher> (requestQuit);

    // Nothing is read or written without a display: initialise reports it and ends.
    displayProblem = DisplayConnection::findProblem();
    if (displayProblem.isNotEmpty())
        return;

    DisplayConnection::watchForLoss (
        []
        {
            if (auto* app = dynamic_cast<StandaloneFilterApp*> (juce::JUCEApplicationBase::getInstance()))
                app->endWithoutDisplay();
        });

    // Asked to quit before anything started: nothing to show or read.
    if (quitSignals->isQuitPending())
        return;

    // Without the picture the program simply starts without it. A start that ends before
    // the message loop runs leaves it to the framework's shutdown to delete.
    showStartupSplash();

    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;

    // Checked before the framework reads it: a damaged file is kept aside and replaced by
    // the values that can still be read from it, rather than ending every start.
    userSettings =
        SafeSettingsFile::open (getSettingsOptions(), StoredSettings::allKeys(),
                                [this] (const FileNotice& notice) { settingsNotices.add (notice); });

    juce::Desktop::setScreenSaverEnabled (false);
}

StandaloneFilterApp::~StandaloneFilterApp()
{
    closeMessages.reset();
    mainWindow.reset();
    userSettings.reset();
    quitSignals.reset();
}

juce::PropertiesFile::Options StandaloneFilterApp::getSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = ProductInfo::name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
    // The program's own folder, beside (not inside) the maker's folder that holds the
    // instrument's files.
    options.folderName = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                             .getChildFile (ProductInfo::name)
                             .getFullPathName();
    options.storageFormat = juce::PropertiesFile::storeAsXML;
    options.millisecondsBeforeSaving = 3000;
    options.commonToAllUsers = false;
    options.ignoreCaseOfKeyNames = false;
    return options;
}

void StandaloneFilterApp::initialise (const juce::String&)
{
    if (displayProblem.isNotEmpty())
    {
        std::cerr << getApplicationName() << ": no X display could be opened (" << displayProblem << "). "
                  << whatToDoWithoutDisplay() << std::endl;
        setApplicationReturnValue (exitCodeWithoutDisplay);
        quit();
        return;
    }

    // Asked to quit while the settings were read: nothing has changed yet.
    if (quitSignals->isQuitPending())
    {
        quit();
        return;
    }

    // Windows' request to close the program's windows quits like the system's quit
    // request; ending the session keeps everything first.
    closeMessages =
        std::make_unique<CloseMessageWatcher> (requestQuit, [this] { finishBeforeTheSessionEnds(); });

    // The editor's device settings page shows the panel of the main window's holder; the
    // editor cannot reach the holder itself without depending on this program.
    DeviceSettingsFactory::install (
        []() -> std::unique_ptr<juce::Component>
        { return StandalonePluginHolder::createSettingsComponentForCurrentHolder(); });

    mainWindow.reset (createWindow());

    // What the check of the program's own settings file found is told like the
    // instrument's own findings: on standard error and, once, in the window.
    auto* holder = mainWindow->getPluginHolder();
    auto* instrument =
        holder != nullptr ? dynamic_cast<VelmoraAudioProcessor*> (holder->getProcessor()) : nullptr;

    for (const auto& notice : settingsNotices)
    {
        if (instrument != nullptr)
            instrument->tellAboutFile (notice);
        else
            std::cerr << getApplicationName() << ": " << notice.text() << std::endl;
    }

    // Asked to quit while the instrument was built (its files read, its strings tuned,
    // the devices opened): it quits as the running program would, and the window it
    // built is never shown.
    if (quitSignals->isQuitPending())
    {
        systemRequestedQuit();
        return;
    }

    mainWindow->setVisible (true);
}

StandaloneFilterWindow* StandaloneFilterApp::createWindow()
{
    return new StandaloneFilterWindow (
        getApplicationName(),
        juce::LookAndFeel::getDefaultLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId),
        userSettings.get(), {}, {StandalonePluginHolder::PluginInOuts{0, 2}});
}

void StandaloneFilterApp::shutdown()
{
    // The window stores its position, stops audio and deletes the editor and the
    // holder, which deletes the processor and stores the device state.
    mainWindow.reset();

    if (userSettings != nullptr)
        (void) userSettings->saveIfNeeded();
}

void StandaloneFilterApp::finishBeforeTheSessionEnds()
{
    // The process may be ended as soon as this returns: the state, the window's place,
    // the devices and the settings file are all kept now, as a quit keeps them.
    if (mainWindow != nullptr)
        if (auto* holder = mainWindow->getPluginHolder())
            holder->savePluginState();

    shutdown();
}

void StandaloneFilterApp::systemRequestedQuit()
{
    if (mainWindow != nullptr)
        if (auto* holder = mainWindow->getPluginHolder())
            holder->savePluginState();

    if (juce::ModalComponentManager::getInstance()->cancelAllModalComponents())
    {
        // The dismissed components finish going away first; then ask again.
        juce::Timer::callAfterDelay (100, requestQuit);
        return;
    }

    quit();
}

// Message thread, from inside the X library's call that found the display gone: stores
// what a quit stores, without drawing or closing anything, and ends the process there.
void StandaloneFilterApp::endWithoutDisplay()
{
    if (mainWindow != nullptr)
    {
        mainWindow->storePosition();

        if (auto* holder = mainWindow->getPluginHolder())
        {
            holder->savePluginState();
            holder->saveAudioDeviceState();

            if (auto* instrument = dynamic_cast<VelmoraAudioProcessor*> (holder->getProcessor()))
            {
                // A tuning cache being written is finished rather than left half-way.
                instrument->waitForRetune();
                instrument->saveGlobalSettings();
            }
        }
    }

    const auto saved = userSettings == nullptr || userSettings->saveIfNeeded();
    const auto file = userSettings != nullptr ? userSettings->getFile() : juce::File();

    std::cerr << getApplicationName() << ": the X display \"" << DisplayConnection::getName()
              << "\" went away; "
              << (saved ? juce::String ("the settings are saved.")
                  : file == juce::File()
                      ? juce::String ("the settings file could not be used.")
                      : "the settings could not be saved to " + file.getFullPathName() + ".")
              << std::endl;

    // No destructor runs: each would close a window over the broken connection.
    std::_Exit (exitCodeWithoutDisplay);
}
} // namespace OrvStandalone

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrvStandalone::StandaloneFilterApp();
}
