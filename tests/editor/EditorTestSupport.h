#pragma once

// Helpers for the window-builder tests: pictures drawn here in place of the artwork, the
// environment of either deliverable, the shipped description, a recorder of reports and
// the painted panels kept for a reviewer.

#include "common/GuiTestSupport.h"
#include "PluginUI.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace editortest
{
/** Pictures by resource name, drawn by the tests. The bytes live until the run ends: the
    framework's image cache keys decoded pictures by address. */
class PictureShelf
{
public:
    static void put (const juce::String& resourceName, const juce::Image& image);
    static void putBytes (const juce::String& resourceName, juce::MemoryBlock bytes);
    static const char* find (const char* resourceName, int& size);
};

/** Every picture the instrument's description names, at its size, drawn plainly so that
    a wrong frame or a missing picture shows. */
void drawInstrumentPictures();

enum class Deliverable
{
    plugIn,
    standalone
};

/** Pictures from the shelf (none when `withPictures` is false), no device panel. */
UiEnvironment testEnvironment (Deliverable deliverable, bool withPictures = true);

/** The description as the instrument carries it (the embedded "Velmora.xml"). */
juce::String shippedDescription();

struct Report
{
    juce::String code;
    juce::String id;
    double value = 0.0;

    bool operator== (const Report& other) const
    {
        return code == other.code && id == other.id && value == other.value;
    }
};

void PrintTo (const Report& report, std::ostream* os);

/** A window built from a description, recording every report from before it is built. */
struct BuiltWindow
{
    explicit BuiltWindow (const juce::String& description, UiEnvironment environment);
    BuiltWindow (const juce::String& description, Deliverable deliverable)
        : BuiltWindow (description, testEnvironment (deliverable))
    {
    }

    std::unique_ptr<PluginUI> ui;
    std::vector<Report> reports;

    juce::Component& panel (const juce::String& name);
    juce::Component& control (const juce::String& panelName, const juce::String& id);
};

/** A description with one panel "P" holding the given Parameter elements. */
juce::String onePanel (const juce::String& parameters);

/** Pixels that are not fully transparent. */
int countInk (const juce::Image& image);

/** The panel as the window shows it: its tab's colour, then the panel and its controls,
    at a scale of 1 or 2. */
juce::Image paintPanel (PluginUI& ui, const juce::String& panelName, float scale);

/** Writes the image as a PNG into this suite's artefact folder (written whole, then
    renamed, so parallel runs never see half a file). */
void keepArtefact (const juce::Image& image, const juce::String& name);
} // namespace editortest
