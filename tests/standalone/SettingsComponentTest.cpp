#include "StandaloneTestSupport.h"

#include "SettingsComponent.h"
#include "StandaloneFilterWindow.h"

using OrvStandalone::StandaloneFilterWindow;
using OrvStandalone::StandalonePluginHolder;
using namespace velmora::test;

namespace
{
// Every component below the root, depth first.
void collect (juce::Component& root, juce::Array<juce::Component*>& found)
{
    for (auto* child : root.getChildren())
    {
        found.add (child);
        collect (*child, found);
    }
}

template<typename ComponentType>
juce::Array<ComponentType*> findAll (juce::Component& root)
{
    juce::Array<juce::Component*> all;
    collect (root, all);

    juce::Array<ComponentType*> matches;
    for (auto* component : all)
        if (auto* match = dynamic_cast<ComponentType*> (component))
            matches.add (match);

    return matches;
}

juce::StringArray labelTexts (juce::Component& root)
{
    juce::StringArray texts;
    for (auto* label : findAll<juce::Label> (root))
        texts.add (label->getText());
    return texts;
}

// The control a label of the selector names ("Active output channels:").
template<typename ComponentType>
ComponentType* findLabelled (juce::Component& root, const juce::String& labelText)
{
    for (auto* label : findAll<juce::Label> (root))
        if (label->getText() == labelText)
            return dynamic_cast<ComponentType*> (label->getAttachedComponent());
    return nullptr;
}

struct PanelFixture
{
    juce::PropertySet settings;
    StandalonePluginHolder holder{&settings, {}, programChannels()};
    TestAudioDevice* device = useTestDevices (holder, {TestDeviceSpec{"Test Output", 2, 4, 48000.0, 256}});
    std::unique_ptr<StandalonePluginHolder::SettingsComponent> panel = holder.createSettingsComponent();

    PanelFixture() { panel->setSize (600, 690); }
};
} // namespace

TEST (SettingsComponent, OffersOutputsAsOneStereoPairAndNoAudioInputOrMidiOutput)
{
    PanelFixture fixture;
    ASSERT_NE (fixture.device, nullptr);
    ASSERT_NE (fixture.panel, nullptr);

    const auto texts = labelTexts (*fixture.panel);
    EXPECT_TRUE (texts.contains ("Active MIDI inputs:")) << texts.joinIntoString (" | ");
    EXPECT_TRUE (texts.contains ("Active output channels:")) << texts.joinIntoString (" | ");
    for (const auto* absent : {"Input:", "Active input channels:", "MIDI Output:"})
        EXPECT_FALSE (texts.contains (absent)) << absent;

    // Four device outputs show as two stereo pairs; choosing the second pair gives up the
    // first, so at most two output channels are ever active.
    auto* outputs = findLabelled<juce::ListBox> (*fixture.panel, "Active output channels:");
    ASSERT_NE (outputs, nullptr);
    ASSERT_NE (outputs->getModel(), nullptr);
    EXPECT_EQ (outputs->getModel()->getNumRows(), 2);
    EXPECT_EQ (fixture.device->getActiveOutputChannels().toInteger(), 0b0011);

    outputs->getModel()->returnKeyPressed (1);
    auto* device = currentTestDevice (fixture.holder);
    ASSERT_NE (device, nullptr);
    EXPECT_EQ (device->getActiveOutputChannels().toInteger(), 0b1100);
    EXPECT_TRUE (device->getActiveInputChannels().isZero());
}

TEST (SettingsComponent, IsBlackWithMidGreyScrollBarThumbs)
{
    PanelFixture fixture;
    auto& panel = *fixture.panel;

    const std::pair<int, juce::uint32> colours[] = {
        {juce::ResizableWindow::backgroundColourId, 0xff000000},
        {juce::ComboBox::backgroundColourId, 0xff000000},
        {juce::PopupMenu::backgroundColourId, 0xff000000},
        {juce::ListBox::backgroundColourId, 0xff000000},
        {juce::TextButton::buttonColourId, 0xff000000},
        {juce::ScrollBar::thumbColourId, 0xff808080},
    };

    for (const auto& [id, argb] : colours)
        EXPECT_EQ (panel.getLookAndFeel().findColour (id).getARGB(), argb)
            << "colour ID 0x" << std::hex << id;

    // The selector's own controls draw with these colours.
    const auto combos = findAll<juce::ComboBox> (panel);
    ASSERT_FALSE (combos.isEmpty());
    for (auto* combo : combos)
        EXPECT_EQ (combo->findColour (juce::ComboBox::backgroundColourId).getARGB(), 0xff000000u);

    const auto lists = findAll<juce::ListBox> (panel);
    ASSERT_FALSE (lists.isEmpty());
    for (auto* list : lists)
        EXPECT_EQ (list->findColour (juce::ListBox::backgroundColourId).getARGB(), 0xff000000u);

    EXPECT_TRUE (panel.isOpaque());
    const auto image = panel.createComponentSnapshot (panel.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (panel.getWidth() - 2, panel.getHeight() - 2).getARGB(), 0xff000000u);
}

TEST (SettingsComponent, LeavesNoChildOnItsLookAndFeelWhenDeleted)
{
    PanelFixture fixture;
    juce::Array<juce::Component::SafePointer<juce::Component>> children;
    for (auto* child : findAll<juce::Component> (*fixture.panel))
        children.add (child);
    ASSERT_FALSE (children.isEmpty());

    fixture.panel.reset();
    for (auto& child : children)
        EXPECT_EQ (child.getComponent(), nullptr);
}

//==============================================================================
TEST (HolderLookup, FindsTheMainWindowsHolderOnlyInTheStandaloneProgram)
{
    VELMORA_REQUIRE_DISPLAY();

    {
        const ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_EQ (StandalonePluginHolder::getInstance(), nullptr);
        EXPECT_EQ (StandalonePluginHolder::createSettingsComponentForCurrentHolder(), nullptr);
    }

    juce::PropertySet settings;
    StandaloneFilterWindow window ("Velmora lookup test", juce::Colours::black, &settings, {},
                                   programChannels());
    ASSERT_NE (window.getPluginHolder(), nullptr);

    {
        const ScopedWrapperType standalone (juce::AudioProcessor::wrapperType_Standalone);
        EXPECT_EQ (StandalonePluginHolder::getInstance(), window.getPluginHolder());
        EXPECT_NE (StandalonePluginHolder::createSettingsComponentForCurrentHolder(), nullptr);
    }

    for (const auto type :
         {juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_Undefined})
    {
        const ScopedWrapperType plugIn (type);
        EXPECT_EQ (StandalonePluginHolder::getInstance(), nullptr);
        EXPECT_EQ (StandalonePluginHolder::createSettingsComponentForCurrentHolder(), nullptr);
    }
}
