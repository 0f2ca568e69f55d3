#include "EditorFixture.h"
#include "GuiTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// What a host hears of the window's edits: every value within a gesture that begins and
// ends where the user's edit does. The window's own path, headless; the plug-in test
// drives the same through a host's real window (tests/plugin).
using editortest::OpenEditor;
using Row = ParameterIndex::Row;

namespace
{
// The processor's announcements as a host's wrapper hears them, one line each.
class HostEar : public juce::AudioProcessorListener
{
public:
    explicit HostEar (juce::AudioProcessor& processorToHear) : processor (processorToHear)
    {
        processor.addListener (this);
    }
    ~HostEar() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        heard.push_back ("set " + parameterTable[index].id.toStdString() + " " +
                         juce::String (value, 3).toStdString());
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        heard.push_back ("begin " + parameterTable[index].id.toStdString());
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        heard.push_back ("end " + parameterTable[index].id.toStdString());
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    std::vector<std::string> take()
    {
        auto result = heard;
        heard.clear();
        return result;
    }

private:
    juce::AudioProcessor& processor;
    std::vector<std::string> heard;
};

using Heard = std::vector<std::string>;
} // namespace

// A press on a knob begins the edit, every value of the drag joins it, the release ends
// it: one gesture, whose begin a host sees before the knob has moved.
TEST (ParameterGestures, ADragIsOneGestureFromPressToRelease)
{
    OpenEditor window;
    auto& editor = *window.editor;
    auto& knob = window.control ("MAIN", "sld_Volume");
    HostEar host (*window.processor);

    // The order the framework calls them in: the knob's own handler, then the window's.
    editor.mouseDown (velmora::test::mouseEvent (knob, {10.0f, 10.0f}));
    EXPECT_EQ (host.take(), (Heard{"begin sld_Volume"}));

    window.change ("sld_Volume", 0.8);
    window.change ("sld_Volume", 0.6);
    editor.mouseUp (velmora::test::mouseEvent (knob, {10.0f, 30.0f}));

    EXPECT_EQ (host.take(), (Heard{"set sld_Volume 0.800", "set sld_Volume 0.600", "end sld_Volume"}));
    EXPECT_NEAR (window.parameter (Row::volume), 0.6f, 1.0e-6f);

    // A press that moves nothing is still a touch, begun and ended.
    editor.mouseDown (velmora::test::mouseEvent (knob, {10.0f, 10.0f}));
    editor.mouseUp (velmora::test::mouseEvent (knob, {10.0f, 10.0f}));
    EXPECT_EQ (host.take(), (Heard{"begin sld_Volume", "end sld_Volume"}));
}

// A change that no held press carries is a gesture of its own: a switch that acts on its
// release, an item chosen from a list, a double-click reset.
TEST (ParameterGestures, AChangeWithoutAPressIsOneBeginSetAndEnd)
{
    OpenEditor window;
    HostEar host (*window.processor);

    struct Case
    {
        const char* id;
        double value;
        Heard heard;
    };
    const Case cases[] = {
        {"btn_Brilliant", 0.0, {"begin btn_Brilliant", "set btn_Brilliant 0.000", "end btn_Brilliant"}},
        {"cmb_AmpType", 2.0, {"begin cmb_AmpType", "set cmb_AmpType 0.250", "end cmb_AmpType"}},
        {"sld_DelayTime", 0.0, {"begin sld_DelayTime", "set sld_DelayTime 0.000", "end sld_DelayTime"}},
    };

    for (const auto& c : cases)
    {
        window.change (c.id, c.value);
        EXPECT_EQ (host.take(), c.heard) << c.id;
    }
}

// A window closed in the middle of a drag leaves no edit open in the host.
TEST (ParameterGestures, ClosingTheWindowEndsTheEditItHeld)
{
    OpenEditor window;
    HostEar host (*window.processor);
    auto& knob = window.control ("MAIN", "sld_Damper");

    window.editor->mouseDown (velmora::test::mouseEvent (knob, {10.0f, 10.0f}));
    window.change ("sld_Damper", 0.25);
    window.processor->editorBeingDeleted (window.editor.get());
    window.editor.reset();

    EXPECT_EQ (host.take(), (Heard{"begin sld_Damper", "set sld_Damper 0.250", "end sld_Damper"}));
}

// Values that do not come from the user's hand in the window are announced as before,
// without gestures: the processor's own messages moving the controls, a program chosen.
TEST (ParameterGestures, TheWindowFollowingTheProcessorMakesNoEdits)
{
    OpenEditor window;
    HostEar host (*window.processor);

    window.setParameter (Row::reverbSize, 0.9f);
    window.deliver();

    EXPECT_EQ (host.take(), (Heard{"set sld_ReverbSize 0.900"}));
}
