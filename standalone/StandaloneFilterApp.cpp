#include "StandaloneFilterApp.h"

#include "DeviceSettingsFactory.h"
#include "SafeSettingsFile.h"
#include "SettingsComponent.h"
#include "StartupSplash.h"

#include <juce_gui_extra/juce_gui_extra.h>

namespace OrvStandalone
{
StandaloneFilterApp::StandaloneFilterApp()
{
    // Without the picture the program simply starts without it.
    showStartupSplash();

    juce::PluginHostType::jucePlugInClientCurrentWrapperType = juce::AudioProcessor::wrapperType_Standalone;

    // Checked before the framework reads it: a damaged file is kept aside and replaced by
    // the values that can still be read from it, rather than ending every start.
    userSettings = SafeSettingsFile::open (getSettingsOptions());

    juce::Desktop::setScreenSaverEnabled (false);
}

StandaloneFilterApp::~StandaloneFilterApp()
{
    quitSignals.reset();
    closeMessages.reset();
    mainWindow.reset();
    userSettings.reset();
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
    // Ending the session or Ctrl+C in a terminal quit like the system's quit request, and
    // so does Windows' request to close the program's windows.
    const auto requestQuit = []
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    };
    quitSignals = std::make_unique<QuitSignalWatcher> (requestQuit);
    closeMessages =
        std::make_unique<CloseMessageWatcher> (requestQuit, [this] { finishBeforeTheSessionEnds(); });

    // The editor's device settings page shows the panel of the main window's holder; the
    // editor cannot reach the holder itself without depending on this program.
    DeviceSettingsFactory::install (
        []() -> std::unique_ptr<juce::Component>
        { return StandalonePluginHolder::createSettingsComponentForCurrentHolder(); });

    mainWindow.reset (createWindow());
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
        juce::Timer::callAfterDelay (100,
                                     []
                                     {
                                         if (auto* app = juce::JUCEApplicationBase::getInstance())
                                             app->systemRequestedQuit();
                                     });
        return;
    }

    quit();
}
} // namespace OrvStandalone

juce::JUCEApplicationBase* juce_CreateApplication();

juce::JUCEApplicationBase* juce_CreateApplication()
{
    return new OrvStandalone::StandaloneFilterApp();
}
