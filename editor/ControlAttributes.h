#pragma once

#include "UiDocument.h"

/** What each control type reads from its type element: one table per type, each
    attribute declared once with its name, how its text reads and what its absence means.
    The description is read by these tables (UiDocument), the builders ask for what they
    use by these names, and the robustness tests walk the tables, so an attribute added
    here is read, built from and tested alike.

    The same name may mean different things in different types; where a default differs
    from the same name's elsewhere, the line says why. "Group" and "ToggleButton" have no
    type element.
*/
namespace ControlAttributes
{
using UiDocument::Attribute;
using UiDocument::AttributeTable;
using Kind = UiDocument::AttributeKind;

// Where a control's label goes: "Top" above it, anything else to its left.
constexpr const char* labelAbove = "Top";

namespace ImgKnob
{
inline const Attribute knobImage{"KnobImage", Kind::file, nullptr};
inline const Attribute frames{"Frames", Kind::integer, "0"};
inline const Attribute disabled{"Disabled", Kind::boolean, "false"};
inline const AttributeTable all{&knobImage, &frames, &disabled};
} // namespace ImgKnob

namespace ImgButton
{
inline const Attribute buttonImage{"ButtonImage", Kind::file, nullptr};
inline const Attribute buttonType{"ButtonType", Kind::text, ""}; // "Latch": it latches
inline const Attribute frames{"Frames", Kind::integer, "0"};
inline const Attribute action{"Action", Kind::text, ""}; // "Reversed": frames drawn backwards
inline const AttributeTable all{&buttonImage, &buttonType, &frames, &action};
} // namespace ImgButton

namespace SingleImgButton
{
inline const Attribute buttonImage{"ButtonImage", Kind::file, nullptr};
inline const Attribute opacity{"Opacity", Kind::number, "1.0"};
inline const Attribute mouse{"Mouse", Kind::boolean, "true"}; // a button takes clicks unless told not to
inline const AttributeTable all{&buttonImage, &opacity, &mouse};
} // namespace SingleImgButton

namespace ImgSlider
{
inline const Attribute sliderImage{"SliderImage", Kind::file, nullptr};
inline const Attribute sliderBackground{"SliderBackground", Kind::file, ""};
inline const AttributeTable all{&sliderImage, &sliderBackground};
} // namespace ImgSlider

namespace Slider
{
inline const Attribute orientation{"Orientation", Kind::text, ""}; // "IncDec", "Vertical", else horizontal
inline const Attribute showLabel{"ShowLabel", Kind::text, ""};     // its label's position: left unless "Top"
inline const Attribute labelWidth{"LabelWidth", Kind::integer, "0"};
inline const AttributeTable all{&orientation, &showLabel, &labelWidth};
} // namespace Slider

namespace CustomSlider
{
inline const Attribute colour{"Color", Kind::colour, "0x00000000"};
inline const Attribute labelPosition{"LabelPosition", Kind::text, labelAbove};
inline const Attribute mobileStyle{"MobileStyle", Kind::boolean, "false"};
inline const AttributeTable all{&colour, &labelPosition, &mobileStyle};
} // namespace CustomSlider

namespace CustomKnob
{
// Colours left out keep the knob's own.
inline const Attribute backgroundColour{"BackgroundColor", Kind::colour, nullptr};
inline const Attribute outlineColour{"OutlineColor", Kind::colour, nullptr};
inline const Attribute notchColour{"NotchColor", Kind::colour, nullptr};
inline const Attribute labelPosition{"LabelPosition", Kind::text, labelAbove};
inline const Attribute showTextBox{"ShowTextBox", Kind::boolean, "false"};
inline const Attribute innerLabel{"InnerLabel", Kind::text, ""};
inline const AttributeTable all{&backgroundColour, &outlineColour, &notchColour,
                                &labelPosition,    &showTextBox,   &innerLabel};
} // namespace CustomKnob

namespace ComboBox
{
inline const Attribute labelPosition{"LabelPosition", Kind::text, labelAbove};
inline const Attribute editable{"Editable", Kind::text, ""}; // editable when it holds "true", any case
inline const AttributeTable all{&labelPosition, &editable};
} // namespace ComboBox

namespace CustomComboBox
{
// Unlike the other labelled types, a box without a position has its label on the left.
inline const Attribute labelPosition{"LabelPosition", Kind::text, ""};
// Colours left out keep the box's own.
inline const Attribute backgroundColour{"BackgroundColor", Kind::colour, nullptr};
inline const Attribute labelBackgroundColour{"LabelBackgroundColor", Kind::colour, nullptr};
inline const Attribute textColour{"TextColor", Kind::colour, nullptr};
inline const Attribute outlineColour{"OutlineColor", Kind::colour, nullptr};
inline const Attribute animationTime{"AnimationTime", Kind::integer, "0"};
inline const Attribute drawArrow{"DrawArrow", Kind::boolean, "true"};
inline const Attribute fontFace{"FontFace", Kind::file, ""};
// 0: the list takes the box's width, its rows the box's height.
inline const Attribute itemWidth{"ItemWidth", Kind::integer, "0"};
inline const Attribute itemHeight{"ItemHeight", Kind::integer, "0"};
inline const Attribute forceOpenBelow{"ForceOpenBelow", Kind::boolean, "false"};
inline const Attribute menuMode{"MenuMode", Kind::boolean, "false"};
inline const AttributeTable all{&labelPosition, &backgroundColour, &labelBackgroundColour,
                                &textColour,    &outlineColour,    &animationTime,
                                &drawArrow,     &fontFace,         &itemWidth,
                                &itemHeight,    &forceOpenBelow,   &menuMode};
} // namespace CustomComboBox

namespace RadioButton
{
inline const Attribute groupId{"GroupID", Kind::integer, "0"};
inline const Attribute edge{"Edge", Kind::text, ""}; // the free edge; every other edge joins
// Colours left out keep the button's own.
inline const Attribute offColour{"OffColor", Kind::colour, nullptr};
inline const Attribute onColour{"OnColor", Kind::colour, nullptr};
inline const AttributeTable all{&groupId, &edge, &offColour, &onColour};
} // namespace RadioButton

namespace TextButton
{
inline const Attribute colour{"Color", Kind::colour, "0x00000000"};
inline const AttributeTable all{&colour};
} // namespace TextButton

namespace Label
{
inline const Attribute colour{"Color", Kind::colour, "0x00000000"}; // text without one is invisible
inline const Attribute style{"Style", Kind::text, ""};              // "Bold", "Italic", any case
inline const Attribute fontFace{"FontFace", Kind::file, ""};
inline const Attribute justify{"Justify", Kind::text, ""};     // "Centered", any case
inline const Attribute mouse{"Mouse", Kind::boolean, "false"}; // a label is text unless made clickable
inline const AttributeTable all{&colour, &style, &fontFace, &justify, &mouse};
} // namespace Label

namespace PadXY
{
inline const Attribute backgroundImage{"BackgroundImage", Kind::file, ""};
inline const Attribute knobImage{"KnobImage", Kind::file, nullptr};
inline const Attribute marginX{"MarginX", Kind::integer, "0"};
inline const Attribute marginY{"MarginY", Kind::integer, "0"};
inline const Attribute parameterIdX{"ParameterID_X", Kind::text, ""};
inline const Attribute parameterIdY{"ParameterID_Y", Kind::text, ""};
inline const AttributeTable all{&backgroundImage, &knobImage,    &marginX,
                                &marginY,         &parameterIdX, &parameterIdY};
} // namespace PadXY

namespace NeedleVuMeter
{
inline const Attribute backgroundImage{"BackgroundImage", Kind::file, ""};
inline const Attribute needleImage{"NeedleImage", Kind::file, nullptr};
inline const Attribute frames{"Frames", Kind::integer, "0"};
inline const AttributeTable all{&backgroundImage, &needleImage, &frames};
} // namespace NeedleVuMeter

namespace Keyboard
{
inline const Attribute startNote{"StartNote", Kind::integer, "0"};
inline const Attribute endNote{"EndNote", Kind::integer, "0"};
inline const Attribute channel{"Channel", Kind::integer, "0"};
inline const Attribute scroll{"Scroll", Kind::boolean, "false"}; // no scroll buttons unless asked
inline const Attribute whiteColour{"WhiteColor", Kind::colour, "0x00000000"};
inline const Attribute visibleNotes{"VisibleNotes", Kind::integer, "15"}; // white keys across the width
inline const AttributeTable all{&startNote, &endNote, &channel, &scroll, &whiteColour, &visibleNotes};
} // namespace Keyboard

namespace HtmlView
{
inline const Attribute colour{"Color", Kind::colour, "0xFF000000"}; // a page is black unless told
inline const Attribute scroll{"Scroll", Kind::boolean, "true"};     // a page scrolls unless told not to
inline const Attribute mobileStyle{"MobileStyle", Kind::boolean, "false"};
inline const Attribute source{"src", Kind::file, ""};
inline const AttributeTable all{&colour, &scroll, &mobileStyle, &source};
} // namespace HtmlView

namespace TableList
{
inline const Attribute headerHeight{"HeaderHeight", Kind::integer, "0"};
inline const Attribute rowHeight{"RowHeight", Kind::integer, "0"};
inline const Attribute allowSelection{"AllowSelection", Kind::text, ""}; // "Single", "Multi", any case
inline const Attribute mobileStyle{"MobileStyle", Kind::boolean, "false"};
inline const Attribute backgroundColour{"BackgroundColor", Kind::colour, "0xFF000000"}; // the list's own
inline const Attribute readOnly{"ReadOnly", Kind::boolean, "false"};
inline const AttributeTable all{&headerHeight, &rowHeight,        &allowSelection,
                                &mobileStyle,  &backgroundColour, &readOnly};
} // namespace TableList

namespace ImgSlideSelector
{
inline const Attribute slideImage{"SlideImage", Kind::file, nullptr};
inline const Attribute frames{"Frames", Kind::integer, "0"};
inline const Attribute showArrows{"ShowArrows", Kind::boolean, "false"};
inline const Attribute arrowColour{"ArrowColor", Kind::colour, "0x00000000"};
inline const Attribute mouse{"Mouse", Kind::boolean, "true"}; // a selector takes clicks unless told not to
inline const AttributeTable all{&slideImage, &frames, &showArrows, &arrowColour, &mouse};
} // namespace ImgSlideSelector

namespace TextField
{
inline const Attribute labelWidth{"LabelWidth", Kind::integer, "0"};
inline const Attribute colour{"Color", Kind::colour, nullptr}; // read, and without effect
inline const AttributeTable all{&labelWidth, &colour};
} // namespace TextField

namespace TextEditor
{
inline const Attribute colour{"Color", Kind::colour, "0x00000000"};
inline const Attribute readOnly{"ReadOnly", Kind::boolean, "false"};
inline const AttributeTable all{&colour, &readOnly};
} // namespace TextEditor

namespace VuMeter
{
inline const Attribute colour{"Color", Kind::colour, "0x00000000"};
inline const Attribute green{"Green", Kind::integer, "0"};
inline const Attribute yellow{"Yellow", Kind::integer, "0"};
inline const Attribute red{"Red", Kind::integer, "0"};
inline const Attribute decibelsMin{"dbMin", Kind::integer, "0"};
inline const Attribute decibelsMax{"dbMax", Kind::integer, "0"};
inline const Attribute linearScale{"LinearScale", Kind::boolean, "false"};
inline const Attribute reversed{"Reversed", Kind::boolean, "false"};
inline const Attribute holdPeak{"HoldPeak", Kind::boolean, "false"};
inline const Attribute holdTime{"HoldTime", Kind::integer, "0"};
inline const AttributeTable all{&colour,      &green,       &yellow,   &red,      &decibelsMin,
                                &decibelsMax, &linearScale, &reversed, &holdPeak, &holdTime};
} // namespace VuMeter

namespace ImgAnimation
{
inline const Attribute animationImage{"AnimationImage", Kind::file, nullptr};
inline const Attribute frames{"Frames", Kind::integer, "0"};
inline const AttributeTable all{&animationImage, &frames};
} // namespace ImgAnimation

namespace SlideMenu
{
inline const Attribute colour{"Color", Kind::colour, "0x00000000"};
inline const Attribute itemHeight{"ItemHeight", Kind::integer, "30"}; // a menu has no box to take it from
inline const Attribute itemSpacing{"ItemSpacing", Kind::integer, "0"};
inline const Attribute animationTime{"AnimationTime", Kind::integer, "250"}; // a menu always slides
inline const AttributeTable all{&colour, &itemHeight, &itemSpacing, &animationTime};
} // namespace SlideMenu

namespace RockerSwitch
{
inline const Attribute onLabel{"OnLabel", Kind::text, "ON"};
inline const Attribute offLabel{"OffLabel", Kind::text, "OFF"};
inline const Attribute labelPosition{"LabelPosition", Kind::text, labelAbove};
inline const Attribute backgroundColour{"BackgroundColor", Kind::colour, "0x00000000"};
inline const Attribute switchColour{"SwitchColor", Kind::colour, "0xFFA0A0A0"};
// The format spells the text colour's attribute so.
inline const Attribute textColour{"BackTextColorgroundColor", Kind::colour, "0xFF000000"};
inline const AttributeTable all{&onLabel,          &offLabel,     &labelPosition,
                                &backgroundColour, &switchColour, &textColour};
} // namespace RockerSwitch

// The types without a type element.
inline const AttributeTable none{};
} // namespace ControlAttributes
