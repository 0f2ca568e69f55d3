#pragma once

#include "TemporaryFolder.h"

#include <juce_core/juce_core.h>

/** A TemporaryFolder handed out as the framework's file type, which is what the
    instrument's own code takes. */
class UniqueTemporaryFolder
{
public:
    UniqueTemporaryFolder() = default;

    const juce::File& get() const noexcept { return file; }
    juce::File getChildFile (const juce::String& name) const { return file.getChildFile (name); }

private:
    velmora::test::TemporaryFolder folder;
    juce::File file{folder.path.string()};
};
