#include "CrashLog.h"

#include "ProductInfo.h"

namespace CrashLog
{
juce::File getFile()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
        .getChildFile (ProductInfo::maker)
        .getChildFile (ProductInfo::name)
        .getChildFile ("CrashLog.txt");
}

juce::String buildText (const juce::String& dateAndTime, const juce::String& operatingSystem,
                        const juce::String& backtrace)
{
    return "Stack trace recorded on " + dateAndTime + "\n" + "Operating system: " + operatingSystem + "\n\n" +
           backtrace + "\n\n";
}

// Runs inside the signal handler while the process is dying. It allocates and touches
// files, which a signal handler normally must not; here the process ends right after,
// and a log that is occasionally lost is the accepted price of a readable one.
void write (void*)
{
    const auto file = getFile();
    const auto text =
        buildText (juce::Time::getCurrentTime().toString (true, true, true, true),
                   juce::SystemStats::getOperatingSystemName(), juce::SystemStats::getStackBacktrace());

    (void) file.create();
    (void) file.replaceWithText (text, false, false, "\r\n");
}

void install()
{
    juce::SystemStats::setApplicationCrashHandler (write);
}
} // namespace CrashLog
