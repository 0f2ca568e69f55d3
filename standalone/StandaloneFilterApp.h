#pragma once

#include "CloseMessageWatcher.h"
#include "ProductInfo.h"
#include "QuitSignalWatcher.h"
#include "StandaloneFilterWindow.h"

namespace OrvStandalone
{
/** The standalone program: a splash screen while it starts, its settings file
    ("Velmora/Velmora.settings" in the user's application-data folder), the main window,
    and a quit that always stores the plug-in state first. Message thread only. */
class StandaloneFilterApp : public juce::JUCEApplication
{
public:
    StandaloneFilterApp();
    ~StandaloneFilterApp() override;

    const juce::String getApplicationName() override { return ProductInfo::name; }
    const juce::String getApplicationVersion() override { return ProductInfo::version; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override;

    virtual StandaloneFilterWindow* createWindow();

    /** The program's settings file: "<application data>/Velmora/Velmora.settings". */
    static juce::PropertiesFile::Options getSettingsOptions();

private:
    // message thread
    void finishBeforeTheSessionEnds();

    std::unique_ptr<juce::PropertiesFile> userSettings;
    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<QuitSignalWatcher> quitSignals;
    std::unique_ptr<CloseMessageWatcher> closeMessages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterApp)
};
} // namespace OrvStandalone
