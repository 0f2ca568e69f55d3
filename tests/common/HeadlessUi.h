#pragma once

// Helpers for the dialog, prompt, HTML view, logo, about screen, menu and table tests,
// on top of the shared ones in GuiTestSupport.h: a hand-stepped clock for the controls'
// delayed calls, pictures for the HTML view, pixel helpers and optional snapshots.

#include "GuiTestSupport.h"
#include "OrvDelayedCall.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <vector>

namespace headless
{
// Delivers the messages already waiting on the message thread's queue (asynchronous
// key commands, a worker's request for the message lock). Never waits for timers.
inline void dispatchPendingMessages()
{
    velmora::test::dispatchPendingMessages();
}

// Paints a component and its children into a transparent image, at a scale of 1 or 2.
// Alpha is ignored, so a component still fading in paints fully.
inline juce::Image paint (juce::Component& component, float scale = 1.0f)
{
    return velmora::test::paintToImage (component, scale);
}

// Paints onto an opaque black background, so that translucent colours come out blended.
inline juce::Image paintOnBlack (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);
    juce::Graphics g (image);
    g.fillAll (juce::Colours::black);
    component.paintEntireComponent (g, true);
    return image;
}

inline bool near (juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance &&
           std::abs (a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs (a.getBlue() - b.getBlue()) <= tolerance &&
           std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

inline int countPixels (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                ++count;
    return count;
}

// The area of the image that is not fully transparent.
inline juce::Rectangle<int> inkBounds (const juce::Image& image, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();
    juce::Rectangle<int> bounds;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1)
                                          : bounds.getUnion (juce::Rectangle<int> (x, y, 1, 1));
    return bounds;
}

struct Pointer
{
    juce::ModifierKeys mods{juce::ModifierKeys::leftButtonModifier};
    int clicks = 1;
    bool dragged = false;
    bool pressedElsewhere = false; // false: pressed where it is released
    juce::Point<float> pressedAt;

    void pressAt (juce::Point<float> position)
    {
        pressedElsewhere = true;
        pressedAt = position;
    }
};

// A mouse event at a position of the component, as the framework would deliver it there.
inline juce::MouseEvent mouseEvent (juce::Component& component, juce::Point<float> at,
                                    const Pointer& pointer = {})
{
    return velmora::test::mouseEvent (component, at, pointer.mods,
                                      pointer.pressedElsewhere ? pointer.pressedAt : at, pointer.dragged,
                                      pointer.clicks);
}

inline juce::MouseEvent mouseEvent (juce::Component& component, int x, int y, const Pointer& pointer = {})
{
    return mouseEvent (component, juce::Point<float> ((float) x, (float) y), pointer);
}

inline juce::Point<int> centreOf (const juce::Rectangle<int>& r)
{
    return r.getCentre();
}

// Replaces the controls' delayed-call clock for the life of the object: calls wait in
// a queue until the test runs them.
class ManualDelayedCalls
{
public:
    struct Entry
    {
        int milliseconds;
        OrvDelayedCall::Call call;
    };

    ManualDelayedCalls()
    {
        OrvDelayedCall::setScheduler (
            [this] (int ms, OrvDelayedCall::Call call) {
                queue.push_back ({ms, std::move (call)});
            });
    }

    ~ManualDelayedCalls() { OrvDelayedCall::setScheduler ({}); }

    std::vector<int> delays() const
    {
        std::vector<int> result;
        for (const auto& entry : queue)
            result.push_back (entry.milliseconds);
        return result;
    }

    size_t size() const { return queue.size(); }

    // Runs every waiting call, and those they schedule, oldest first.
    void runAll()
    {
        while (!queue.empty())
        {
            auto entry = std::move (queue.front());
            queue.erase (queue.begin());
            entry.call();
        }
    }

private:
    std::vector<Entry> queue;
};

// A PNG of one colour, made here so that tests need no picture files.
inline juce::MemoryBlock makePng (int width, int height, juce::Colour colour)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream stream;
    juce::PNGImageFormat().writeImageToStream (image, stream);
    return stream.getMemoryBlock();
}

// Saves an image for a look by eye when VELMORA_UI_SNAPSHOTS names a folder.
inline void snapshot (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("VELMORA_UI_SNAPSHOTS", {});
    if (folder.isEmpty())
        return;
    const auto file = juce::File (folder).getChildFile (name + ".png");
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat().writeImageToStream (image, stream);
}
} // namespace headless

namespace headless
{
// Pictures for the HTML view's picture source, registered by resource name. The data
// lives until the run ends: the framework's image cache keys decoded pictures by the
// data's address, which must therefore never be reused for other bytes.
class PictureShelf
{
public:
    static void put (const juce::String& resourceName, juce::MemoryBlock data)
    {
        auto& shelf = instance();
        if (shelf.find (resourceName) == shelf.end())
            shelf.emplace (resourceName, std::move (data));
    }

    static const char* find (const char* resourceName, int& size)
    {
        auto& shelf = instance();
        const auto found = shelf.find (juce::String (resourceName));
        if (found == shelf.end())
        {
            size = 0;
            return nullptr;
        }
        size = (int) found->second.getSize();
        return static_cast<const char*> (found->second.getData());
    }

private:
    static std::map<juce::String, juce::MemoryBlock>& instance()
    {
        static std::map<juce::String, juce::MemoryBlock> shelf;
        return shelf;
    }
};
} // namespace headless
