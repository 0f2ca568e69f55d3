#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <string>

/** A folder of the test's own under the system's temporary folder, created atomically
    (so copies of the test running at once never share one) and removed with everything
    in it. */
class UniqueTemporaryFolder
{
public:
    UniqueTemporaryFolder()
    {
        auto pattern = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getChildFile ("velmora-test-XXXXXX")
                           .getFullPathName()
                           .toStdString();

        if (mkdtemp (pattern.data()) != nullptr)
            folder = juce::File (pattern);
    }

    ~UniqueTemporaryFolder()
    {
        if (folder != juce::File())
            (void) folder.deleteRecursively();
    }

    UniqueTemporaryFolder (const UniqueTemporaryFolder&) = delete;
    UniqueTemporaryFolder& operator= (const UniqueTemporaryFolder&) = delete;

    /** A null File when the folder could not be made. */
    const juce::File& get() const noexcept { return folder; }
    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};
