/*
 * Checks the keyboard with overlays. The right button never sounds a note and reports, on release,
 * the key under the pointer. The left button plays each key in turn as it glides across them.
 * Notes are seen through a listener on the keyboard state, and the keyboard sits in a real test
 * window.
 */
#include "common/GuiTestSupport.h"
#include "MidiKeyboardWithOverlays.h"

using namespace velmora::test;

namespace
{
const auto left = juce::ModifierKeys::leftButtonModifier;
const auto right = juce::ModifierKeys::rightButtonModifier;

// Records note-ons and note-offs in order, as "on 60" and "off 60", so a test can compare whole
// sequences.
struct NoteLog : public juce::MidiKeyboardState::Listener
{
    void handleNoteOn (juce::MidiKeyboardState*, int, int note, float) override
    {
        events.push_back ("on " + std::to_string (note));
    }
    void handleNoteOff (juce::MidiKeyboardState*, int, int note, float) override
    {
        events.push_back ("off " + std::to_string (note));
    }
    std::vector<std::string> events;
};

// Two octaves from C3 (48) to C5 (72): 15 white keys of 16 pixels, then empty space.
// The framework finds a key only where the keyboard is really the component under the
// mouse, which it can only tell inside a window: these tests need a display.
struct KeyboardFixture
{
    KeyboardFixture()
    {
        keyboard.setScrollButtonsVisible (false);
        keyboard.setAvailableRange (48, 72);
        keyboard.setKeyWidth (16.0f);
        keyboard.setLowestVisibleKey (48);
        keyboard.setBounds (0, 0, 300, 80);
        window.content().addAndMakeVisible (keyboard);
        state.addListener (&log);
    }
    ~KeyboardFixture() { state.removeListener (&log); }

    // Low on a white key, below the black keys.
    juce::Point<float> on (int note) const
    {
        // y = 70 of the 80 pixel height is below the black keys.
        return {keyboard.getRectangleForKey (note).getCentreX(), 70.0f};
    }

    TestWindow window{300, 80};
    juce::MidiKeyboardState state;
    MidiKeyboardWithOverlays keyboard{state};
    NoteLog log;
};
} // namespace

TEST (MidiKeyboardWithOverlays, RightButtonNeverPlaysAndReportsTheKeyOnRelease)
{
    VELMORA_REQUIRE_DISPLAY();

    struct Case
    {
        juce::Point<float> release;
        int expectedNote;
    };
    KeyboardFixture f;
    // Key 72 must end left of x = 290 so that a release at x = 295 falls in empty space past the
    // keys.
    ASSERT_LT (f.keyboard.getRectangleForKey (72).getRight(), 290.0f);

    // Each right-button gesture starts on 55 and drags over 57. The key reported is where it is
    // released: 60, 72, or -1 for empty space.
    for (const auto& c : {Case{f.on (60), 60}, Case{f.on (72), 72}, Case{{295.0f, 40.0f}, -1}})
    {
        std::vector<int> reported;
        f.keyboard.onRightClick = [&] (int note) { reported.push_back (note); };

        const auto start = f.on (55);
        f.keyboard.mouseDown (mouseEvent (f.keyboard, start, right, start));
        f.keyboard.mouseDrag (mouseEvent (f.keyboard, f.on (57), right, start, true));
        f.keyboard.mouseUp (mouseEvent (f.keyboard, c.release, right, start, true));

        // No note-on or note-off happens at any point of a right-button gesture.
        EXPECT_TRUE (f.log.events.empty());
        EXPECT_EQ (reported, std::vector<int>{c.expectedNote});
    }

    // With no callback, a right click still plays nothing.
    f.keyboard.onRightClick = nullptr;
    f.keyboard.mouseDown (mouseEvent (f.keyboard, f.on (60), right));
    f.keyboard.mouseUp (mouseEvent (f.keyboard, f.on (60), right));
    EXPECT_TRUE (f.log.events.empty());
}

TEST (MidiKeyboardWithOverlays, LeftButtonGlissandoPlaysEachKeyInTurn)
{
    VELMORA_REQUIRE_DISPLAY();

    KeyboardFixture f;
    int rightClicks = 0;
    f.keyboard.onRightClick = [&] (int) { ++rightClicks; };

    const auto start = f.on (60);
    f.keyboard.mouseDown (mouseEvent (f.keyboard, start, left, start));
    f.keyboard.mouseDrag (mouseEvent (f.keyboard, f.on (62), left, start, true));
    f.keyboard.mouseDrag (mouseEvent (f.keyboard, f.on (64), left, start, true));
    f.keyboard.mouseUp (mouseEvent (f.keyboard, f.on (64), left, start, true));

    // Each key is released before the next one sounds.
    const std::vector<std::string> expected{"on 60", "off 60", "on 62", "off 62", "on 64", "off 64"};
    EXPECT_EQ (f.log.events, expected);
    EXPECT_EQ (rightClicks, 0);
}
