#include "ProcessorRenderer.h"
#include "ProcessorTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>

using namespace ProcessorTest;

// A MIDI program change takes effect before any audio of the block it arrives in, with
// the program the window would select at that moment and without a sound of its own.
namespace
{
constexpr int blockSize = 512;

void append (StereoStream& stream, const juce::AudioBuffer<float>& block)
{
    const auto size = block.getNumSamples();
    stream.left.insert (stream.left.end(), block.getReadPointer (0), block.getReadPointer (0) + size);
    stream.right.insert (stream.right.end(), block.getReadPointer (1), block.getReadPointer (1) + size);
}

StereoStream renderThroughTheTool (const std::string& text, const SettingsFolder& folder)
{
    RenderScript script;
    std::istringstream in (text);
    std::string error;
    EXPECT_TRUE (script.parse (in, error)) << error;

    ProcessorRenderer::Options options;
    options.blockSize = blockSize;
    options.settingsFolder = folder.get().getFullPathName().toStdString();

    StereoStream stream;
    EXPECT_TRUE (ProcessorRenderer::render (script, options, stream.left, stream.right, error)) << error;
    return stream;
}

// The largest step from one sample to the next among samples [from, to).
float largestJump (const std::vector<float>& samples, int from, int to)
{
    float largest = 0.0f;
    for (int i = std::max (1, from); i < to; ++i)
        largest = std::max (largest, std::abs (samples[(size_t) i] - samples[(size_t) (i - 1)]));
    return largest;
}
} // namespace

TEST (MidiProgramChange, ANoteInItsBlockSoundsAsAfterASelectionBeforeTheBlock)
{
    // Each pair changes effect switches too, so the click-free switcher's fade is part of
    // what must agree; 0 and 1 leave the phaser as it was.
    struct Case
    {
        int from, to;
    };

    for (const Case c : {Case{0, 3}, Case{3, 4}, Case{2, 0}, Case{4, 1}})
    {
        Instrument byMidi, byWindow;

        // A chord rings under the first program.
        for (auto* instrument : {&byMidi, &byWindow})
        {
            instrument->processor->setCurrentProgram (c.from);
            (void) instrument->play ({noteOn (48, 100), noteOn (55, 90)}, blockSize);
            for (int block = 0; block < 20; ++block)
                (void) instrument->play (blockSize);
        }

        // Then a note, with the program change in its block or selected before it.
        StereoStream midi, window;
        append (midi, byMidi.play ({programChange (c.to), noteOn (64, 110, 1, 200)}, blockSize));
        byWindow.processor->setCurrentProgram (c.to);
        append (window, byWindow.play ({noteOn (64, 110, 1, 200)}, blockSize));

        // Long enough for the switcher to fade out, switch and fade in again.
        for (int block = 0; block < 30; ++block)
        {
            append (midi, byMidi.play (blockSize));
            append (window, byWindow.play (blockSize));
        }

        // The same samples, the switcher's fade included: both post the program's switch
        // actions before any audio of the block.
        EXPECT_EQ (midi.left, window.left) << c.from << " to " << c.to;
        EXPECT_EQ (midi.right, window.right) << c.from << " to " << c.to;
        EXPECT_EQ (byMidi.processor->getCurrentProgram(), c.to);
        EXPECT_EQ (parameterValues (*byMidi.processor), parameterValues (*byWindow.processor));
    }
}

TEST (MidiProgramChange, IsAsSmoothAsTheSameChangeFromTheWindow)
{
    // A held chord; program 3 from the window, then program 4. Program 3 shortens the
    // neck pickup and does not hear it; program 4 lengthens it and hears it again, which
    // used to play back the chord as it had sounded a second before: a 4 ms burst at
    // -31 dBFS, 9 ms after the change.
    const std::string script = "rate 44100\n"
                               "length 176400\n"
                               "at 0 program 0\n"
                               "at 4410 noteon 48 100\n"
                               "at 4410 noteon 55 100\n"
                               "at 4410 noteon 60 100\n"
                               "at 4410 noteon 64 100\n"
                               "at 44100 program 3\n"
                               "at 88200 CHANGE\n"
                               "at 132300 noteoff 48\n"
                               "at 132300 noteoff 55\n"
                               "at 132300 noteoff 60\n"
                               "at 132300 noteoff 64\n";

    const auto withChange = [&] (const std::string& change)
    {
        auto text = script;
        return text.replace (text.find ("CHANGE"), 6, change);
    };

    const SettingsFolder midiFolder, windowFolder;
    const auto midi = renderThroughTheTool (withChange ("midi C0 04"), midiFolder);
    const auto window = renderThroughTheTool (withChange ("program 4"), windowFolder);
    ASSERT_EQ (midi.left.size(), 176400u);

    // The tool selects from the window before the block that holds the position, where
    // the MIDI change is applied too.
    EXPECT_EQ (midi.left, window.left);
    EXPECT_EQ (midi.right, window.right);

    // No step in the 100 ms after the change is more than a few times the largest in the
    // 100 ms before it (the burst was 12 times).
    const int change = 88200 / blockSize * blockSize;
    for (const auto* channel : {&midi.left, &midi.right})
    {
        const auto before = largestJump (*channel, change - 4410, change);
        const auto after = largestJump (*channel, change, change + 4410);
        EXPECT_GT (before, 0.0f);
        EXPECT_LT (after, 3.0f * before);
    }
}

TEST (MidiProgramChange, SelectsWhatTheWindowWouldAfterEveryChangeOfTheBank)
{
    struct Case
    {
        const char* change;
        std::function<void (Instrument&)> make;
        int program;
        float volume; // what the program's volume must be afterwards; -1: the factory's
    };

    const auto saveOverFive = [] (Instrument& i)
    {
        i.processor->getParameters()[ParameterIndex::volume]->setValueNotifyingHost (0.125f);
        auto& bank = i.processor->getProgramBank();
        ASSERT_EQ (bank.saveProgram (bank.getProgramName (5)), 5);
    };

    const std::vector<Case> cases{
        {"program saved over", saveOverFive, 5, 0.125f},
        {"program deleted",
         [] (Instrument& i) { ASSERT_TRUE (i.processor->getProgramBank().deleteProgram (2)); }, 5, -1.0f},
        {"factory bank restored",
         [&] (Instrument& i)
         {
             saveOverFive (i);
             ASSERT_TRUE (i.processor->getProgramBank().restoreFactoryBank());
         },
         5, -1.0f},
        {"file rewritten by hand",
         [] (Instrument& i)
         {
             const auto file = i.folder.getChildFile ("Velmora.programs");
             auto text = file.loadFileAsString();
             const auto program = text.indexOf ("<Program ID=\"5\"");
             const auto volume = text.indexOf (program, "\"sld_Volume\"");
             const auto value = text.indexOf (volume, "Value=\"");
             ASSERT_TRUE (program > 0 && volume > program && value > volume);
             text =
                 text.replaceSection (value, text.indexOf (value + 7, "\"") + 1 - value, "Value=\"0.3125\"");
             ASSERT_TRUE (file.replaceWithText (text));

             // The processor's timer looks at the file.
             i.processor->runMessageThreadWork();
         },
         5, 0.3125f},
    };

    for (const auto& c : cases)
    {
        Instrument instrument;
        auto& processor = *instrument.processor;
        processor.setCurrentProgram (0);
        (void) instrument.play (64);
        c.make (instrument);

        (void) instrument.play ({programChange (c.program)}, 64);
        EXPECT_EQ (processor.getCurrentProgram(), c.program) << c.change;
        const auto byMidi = parameterValues (processor);
        if (c.volume >= 0.0f)
        {
            EXPECT_NEAR (byMidi[ParameterIndex::volume], c.volume, 0.001f) << c.change;
        }

        processor.setCurrentProgram (0);
        (void) instrument.play (64);
        ASSERT_NE (parameterValues (processor), byMidi) << c.change;
        processor.setCurrentProgram (c.program);
        (void) instrument.play (64);
        EXPECT_EQ (parameterValues (processor), byMidi) << c.change;
    }
}

TEST (MidiProgramChange, OlderProgramsLeaveThePhaserAsItWas)
{
    Instrument instrument;
    auto& processor = *instrument.processor;
    processor.setCurrentProgram (2);
    auto* rate = processor.getParameters()[ParameterIndex::phaserRate];
    auto* depth = processor.getParameters()[ParameterIndex::phaserDepth];
    rate->setValueNotifyingHost (0.875f);
    depth->setValueNotifyingHost (0.0625f);
    (void) instrument.play (64);
    const auto rateValue = rate->getValue(), depthValue = depth->getValue();
    const auto phaserIncrement = instrument.dsp().getPhaser().getIncrement();
    const auto phaserDepth = instrument.dsp().getPhaser().getDepth();

    // Programs 0 and 1 name the phaser's rate and depth by IDs no parameter has.
    for (int program : {0, 1})
    {
        (void) instrument.play ({programChange (program)}, 64);
        EXPECT_EQ (processor.getCurrentProgram(), program);
        EXPECT_EQ (rate->getValue(), rateValue) << program;
        EXPECT_EQ (depth->getValue(), depthValue) << program;
        EXPECT_EQ (instrument.dsp().getPhaser().getIncrement(), phaserIncrement) << program;
        EXPECT_EQ (instrument.dsp().getPhaser().getDepth(), phaserDepth) << program;
    }
}

// A program change empties the delay and the reverb at once: after it, in silence, no
// sample stands far above its neighbours. One sample of the old sound used to stay in the
// delay and came back one delay time later, and again at every echo, as a tick some
// tens of times its neighbours. The pairs differ in the delay's time, spread, feedback and
// level and in the room's size (a change of size empties the reverb by itself; the pairs
// of equal size show its own reset).
TEST (MidiProgramChange, LeavesNoTickOfTheOldSoundInTheEffects)
{
    struct Case
    {
        int from, to;
        const char* change; // as the window selects, or by MIDI
    };

    const Case cases[] = {
        {0, 3, "program 3"}, {1, 3, "midi C0 03"},  {3, 9, "program 9"}, {9, 1, "midi C0 01"},
        {5, 6, "program 6"}, {10, 7, "midi C0 07"}, {6, 8, "program 8"}, {7, 5, "midi C0 05"},
    };

    // A chord released a second before the change, when the strings have faded and the
    // echoes and the room still ring; then 1.5 s of what the change leaves.
    constexpr int change = 100800, length = change + 72000;
    // A sample stands out when it is more than `ratio` times the largest of the `half` on
    // either side; below `floor` (-120 dBFS) nothing counts. Measured on these pairs: what
    // a change leaves rises and falls smoothly, no sample above the floor more than 1.23
    // times its neighbours (on four pairs none is above the floor at all), while the ticks
    // stood 33 to 5700 times above theirs, the quietest at -113 dBFS.
    constexpr float ratio = 4.0f, floor = 1.0e-6f;
    constexpr int half = 16;

    for (const auto& c : cases)
    {
        const std::string script = "rate 48000\nlength " + std::to_string (length) + "\nat 0 program " +
                                   std::to_string (c.from) +
                                   "\nat 4800 noteon 48 110\nat 4800 noteon 60 100\nat 4800 noteon 67 96\n"
                                   "at 52800 noteoff 48\nat 52800 noteoff 60\nat 52800 noteoff 67\n"
                                   "at " +
                                   std::to_string (change) + " " + c.change + "\n";
        const SettingsFolder folder;
        const auto take = renderThroughTheTool (script, folder);
        ASSERT_EQ (take.left.size(), (size_t) length);

        for (const auto* channel : {&take.left, &take.right})
        {
            const auto& x = *channel;
            float worst = 0.0f, worstValue = 0.0f;
            int worstAt = 0;
            for (int n = change + half; n < length - half; ++n)
            {
                const auto value = std::abs (x[(size_t) n]);
                if (value <= floor)
                    continue;

                float neighbours = 0.0f;
                for (int m = n - half; m <= n + half; ++m)
                    if (m != n)
                        neighbours = std::max (neighbours, std::abs (x[(size_t) m]));

                const auto standsOut = neighbours > 0.0f ? value / neighbours : ratio * 1000.0f;
                if (standsOut > worst)
                    worst = standsOut, worstValue = value, worstAt = n - change;
            }

            EXPECT_LT (worst, ratio) << c.from << " to " << c.to << " (" << c.change << "), "
                                     << (channel == &take.left ? "left" : "right") << ": " << worstValue
                                     << " at " << worstAt << " samples after the change";
        }
    }
}
