#pragma once

#include "CloseMessageWatcher.h"
#include "FileNotice.h"
#include "ProductInfo.h"
#include "QuitSignalWatcher.h"
#include "StandaloneFilterWindow.h"

namespace OrvStandalone
{
/** The standalone program: a splash screen while it starts, its settings file
    ("Velmora/Velmora.settings" in the user's application-data folder), the main window,
    and a quit that always stores the plug-in state first.

    A quit signal is taken from the start on: one that comes while the program starts
    ends it at the next point where nothing is half-done, without showing the window.
    Without a display the program says so on one line and ends with
    exitCodeWithoutDisplay; when the display goes away while it runs, it saves its
    settings at once, says so, and ends with the same code. Message thread only. */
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

    /** The exit code when there is no display to show the window on, or it went away
        (sysexits' "service unavailable"). */
    static constexpr int exitCodeWithoutDisplay = 69;

private:
    // message thread
    void finishBeforeTheSessionEnds();
    void endWithoutDisplay();

    std::unique_ptr<QuitSignalWatcher> quitSignals;
    juce::String displayProblem;
    std::unique_ptr<juce::PropertiesFile> userSettings;
    juce::Array<FileNotice> settingsNotices; // told by the check of userSettings, for the instrument

    std::unique_ptr<StandaloneFilterWindow> mainWindow;
    std::unique_ptr<CloseMessageWatcher> closeMessages;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandaloneFilterApp)
};
} // namespace OrvStandalone
