/*
 * Builds a real processor and its editor on a temporary settings folder, with a resource lookup
 * that serves test pictures and a small manual. The constructor runs in a fixed order: it shares
 * the tuning cache, runs the test's `prepare`, makes and prepares the processor, builds the
 * editor, points the processor's messages at it, and delivers what is pending. `close` takes these
 * down in reverse order and is run again by the destructor. The free helpers read a ".globals"
 * file and write a ".programs" bank into a settings folder.
 */
#include "EditorFixture.h"

#include "BankFile.h"
#include "EmbeddedResources.h"
#include "SafeXmlParser.h"

#include <stdexcept>

namespace editortest
{
// Each page is copied into its own block on the shelf, and the shelf keeps the first entry under a
// name, so later calls leave the pages as they were first stored.
void putManualPages()
{
    const auto page = [] (const char* name, const char* html)
    {
        juce::MemoryBlock bytes (html, std::strlen (html));
        PictureShelf::putBytes (name, std::move (bytes));
    };

    juce::String longPage ("<h1>Velmora manual</h1>");
    // 120 lines of text, with the links and the sentence after them, at the end of the page.
    for (int line = 0; line < 120; ++line)
        longPage << "Line " << line << " of the manual.<br>";
    longPage << "<a href=\"a.htm\">Page A</a> <a href=\"a-b.htm\">Page AB</a> "
                "<a href=\"missing.htm\">Nowhere</a><br>The tangent strikes the string.<br>";
    static const auto helpPage = longPage.toStdString();

    page ("help_htm", helpPage.c_str());
    page ("a_htm", "<h1>Page A</h1>About the wah pedal.<br>");
    // The page that a link to "a-b.htm" finds is stored as "ab_htm".
    page ("ab_htm", "<h1>Page AB</h1>About both pickups.<br>");
}

UiEnvironment editorEnvironment (Deliverable deliverable, bool embeddedFirst)
{
    putManualPages();
    auto environment = testEnvironment (deliverable);
    // A source counts only if it returns a pointer and a positive size. Otherwise the other
    // source's answer is returned as it is, even a miss. For example, with `embeddedFirst` false,
    // "help_htm" is found on the shelf and the embedded manual is never asked for.
    environment.resources = [embeddedFirst] (const char* name, int& size)
    {
        const auto* first = embeddedFirst ? EmbeddedResources::getNamedResource (name, size)
                                          : PictureShelf::find (name, size);
        if (first != nullptr && size > 0)
            return first;
        return embeddedFirst ? PictureShelf::find (name, size)
                             : EmbeddedResources::getNamedResource (name, size);
    };
    return environment;
}

OpenEditor::OpenEditor (Deliverable deliverable, const std::function<void (const juce::File&)>& prepare,
                        bool embeddedFirst)
{
    velmora::test::provideTuningCache (folder.get());
    if (prepare)
        prepare (folder.get());

    processor = std::make_unique<VelmoraAudioProcessor> (folder.get());
    velmora::test::keepTuningCache (folder.get());
    // No inputs, two outputs, 44.1 kHz and 512-sample blocks, which match `playBlock`'s
    // two-channel buffer and its default length.
    processor->setPlayConfigDetails (0, 2, 44100.0, 512);
    processor->prepareToPlay (44100.0, 512);

    editor = std::make_unique<VelmoraAudioProcessorEditor> (*processor,
                                                            editorEnvironment (deliverable, embeddedFirst));
    // As createEditor does: the processor's messages go to this window.
    processor->removeAllActionListeners();
    processor->addActionListener (editor.get());
    // Delivers the messages posted while the processor and window were made, so a test starts with
    // none pending.
    deliver();
}

OpenEditor::~OpenEditor()
{
    close();
}

juce::Component& OpenEditor::control (const juce::String& panelName, const juce::String& id)
{
    // Throws instead of returning null, so a missing control stops the test at the call and names
    // the ID.
    auto* found = ui().findControl (id, ui().findPanel (panelName), 0);
    if (found == nullptr)
        throw std::runtime_error (("no control " + id).toStdString());
    return *found;
}

void OpenEditor::deliver()
{
    headless::dispatchPendingMessages();
}

void OpenEditor::setParameter (int index, float normalised)
{
    processor->getParameters()[index]->setValueNotifyingHost (normalised);
}

juce::String OpenEditor::currentPanel()
{
    return ui().tabs->getCurrentTabName();
}

juce::AudioBuffer<float> OpenEditor::playBlock (const juce::MidiBuffer& midi, int samples)
{
    juce::AudioBuffer<float> buffer (2, samples);
    buffer.clear();
    // `processBlock` takes the MIDI buffer as non-const, so it gets a copy and the caller's events
    // stay as they were.
    auto events = midi;
    processor->processBlock (buffer, events);
    return buffer;
}

juce::String OpenEditor::storedSetting (const juce::String& key)
{
    return processor->getGlobalSetting (key, {});
}

// Can be called twice: after the first call both pointers are null, so the destructor's call only
// runs the delayed calls and delivers messages. The processor is told about the editor before the
// editor is deleted. Delayed calls run after the window is gone and before the processor is, and
// the processor finishes retuning before it releases its resources.
void OpenEditor::close()
{
    if (editor != nullptr)
        processor->editorBeingDeleted (editor.get());
    editor.reset();
    delayedCalls.runAll();
    if (processor != nullptr)
    {
        processor->waitForRetune();
        processor->releaseResources();
    }
    processor.reset();
    headless::dispatchPendingMessages();
}

juce::String settingInFile (const juce::File& settingsFolder, const juce::String& key)
{
    // A missing or unparsable file gives null here and so an empty result. When several VALUE
    // elements share the key, the first one wins.
    const auto xml = parseXmlSafely (settingsFolder.getChildFile ("Velmora.globals").loadFileAsString());
    if (xml == nullptr)
        return {};
    for (auto* value : xml->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == key)
            return value->getStringAttribute ("val");
    return {};
}

void writeBank (const juce::File& settingsFolder, const juce::StringArray& names,
                const juce::Array<bool>& favourites)
{
    juce::XmlElement root ("Velmora");
    for (int i = 0; i < names.size(); ++i)
    {
        auto* program = BankFile::addProgram (root, i, names[i]);
        // `juce::Array::operator[]` returns false past its end, so the empty default for
        // `favourites` marks no program as a favourite.
        program->setAttribute ("Favorite", favourites[i] ? 1 : 0);
        // Every program gets every row of the parameter table at its default, stored normalised.
        for (const auto& row : parameterTable)
            BankFile::addParameter (*program, row.id, row.name, normaliseParameterValue (row.id, row.value));
    }
    if (!BankFile::write (root, settingsFolder.getChildFile ("Velmora.programs")))
        throw std::runtime_error ("bank not written");
}
} // namespace editortest
