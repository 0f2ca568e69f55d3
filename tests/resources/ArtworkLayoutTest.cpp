#include "Layout.h"
#include "ResourceTestSupport.h"
#include "UiDocument.h"

#include <gtest/gtest.h>

// The backgrounds are painted around the places the UI description gives its controls;
// the painter keeps its own copy of those places, so a control moved in the description
// must not end up over a recess, a legend or a texture meant for somewhere else.
using namespace velmora::test;
namespace layout = artwork::layout;

namespace
{
UiDocument::Document instrumentDocument()
{
    const auto bytes = embeddedFile ("Velmora.xml");
    const auto text = UiDocument::textFromBytes (bytes.getData(), bytes.getSize());
    if (!text.has_value())
        return {};

    return UiDocument::read (*text).value_or (UiDocument::Document{});
}

const UiDocument::Panel* panelNamed (const UiDocument::Document& document, const juce::String& name)
{
    for (const auto& panel : document.panels)
        if (panel.name == name)
            return &panel;

    return nullptr;
}

std::vector<juce::Rectangle<int>> boundsOf (const UiDocument::Panel& panel, const juce::String& type,
                                            const juce::StringArray& ids = {})
{
    std::vector<juce::Rectangle<int>> found;

    for (const auto& control : panel.controls)
        if (control.type == type && (ids.isEmpty() || ids.contains (control.id)))
            found.push_back (control.bounds);

    return found;
}
} // namespace

TEST (ArtworkLayout, MainPagePicturesFollowTheDescription)
{
    const auto document = instrumentDocument();
    const auto* main = panelNamed (document, "MAIN");
    ASSERT_NE (main, nullptr);

    const auto groups = boundsOf (*main, "Group");
    ASSERT_EQ (groups.size(), 2u);
    EXPECT_EQ (groups[0], layout::main::wahGroup);
    EXPECT_EQ (groups[1], layout::main::ampGroup);

    const auto toneTabs =
        boundsOf (*main, "ImgButton", {"btn_Brilliant", "btn_Treble", "btn_Medium", "btn_Soft"});
    const auto pickupTabs = boundsOf (*main, "ImgButton", {"btn_CD", "btn_AB"});
    ASSERT_EQ (toneTabs.size(), 4u);
    ASSERT_EQ (pickupTabs.size(), 2u);

    for (size_t i = 0; i < toneTabs.size(); ++i)
        EXPECT_EQ (toneTabs[i], layout::main::toneTabs.withWidth (layout::main::tabWidth)
                                    .translated ((int) i * layout::main::tabWidth, 0));
    for (size_t i = 0; i < pickupTabs.size(); ++i)
        EXPECT_EQ (pickupTabs[i], layout::main::pickupTabs.withWidth (layout::main::tabWidth)
                                      .translated ((int) i * layout::main::tabWidth, 0));

    const auto damper = boundsOf (*main, "ImgSlider", {"sld_Damper"});
    ASSERT_EQ (damper.size(), 1u);
    EXPECT_EQ (damper[0], layout::main::damper);

    int effectControls = 0;
    for (const auto& control : main->controls)
    {
        if (!control.id.containsIgnoreCase ("Phaser") && !control.id.containsIgnoreCase ("Delay") &&
            !control.id.containsIgnoreCase ("Reverb"))
            continue;

        ++effectControls;
        EXPECT_TRUE (layout::main::effects.contains (control.bounds)) << control.id;
    }
    EXPECT_EQ (effectControls, 11);
}

TEST (ArtworkLayout, SettingsPagePictureFollowsTheDescription)
{
    const auto document = instrumentDocument();
    const auto* settings = panelNamed (document, "SETTINGS");
    ASSERT_NE (settings, nullptr);

    const auto groups = boundsOf (*settings, "Group");
    ASSERT_EQ (groups.size(), 1u);
    EXPECT_EQ (groups[0], layout::settings::soundGroup);
}
