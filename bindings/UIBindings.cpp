// Script faces of the rich text and its script-driven form.
#include "bindings/GameBindings.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"
#include "ui/richtext/QenRichText.h"

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;
using Q = QenRichText;

constexpr Class kQenRichText{"QenRichText", &GameTypes::QenRichText, nullptr, {
    Kit::Prop<&Q::font, &Q::SetFont>("font"),
    Kit::Prop<&Q::color, &Q::SetColor>("color"),
    Kit::Prop<&Q::text, &Q::SetText>("text"),
    Kit::Prop<&Q::fontSize, &Q::SetFontSize>("fontSize"),
    Kit::Prop<&Q::lineHeght, &Q::SetLineHeght>("lineHeght"),
    Kit::Prop<&Q::lineSpacing, &Q::SetLineSpacing>("lineSpacing"),
    Kit::Prop<&Q::offCharX, &Q::SetOffCharX>("offCharX"),
    Kit::Prop<&Q::maxChars, &Q::SetMaxChars>("maxChars"),
    Kit::Prop<&Q::isAutoAdaptiveWidthHeight, &Q::SetIsAutoAdaptiveWidthHeight>("isAutoAdaptiveWidthHeight"),
    Kit::Prop<&Q::isCustomWidthToNewLine, &Q::SetIsCustomWidthToNewLine>("isCustomWidthToNewLine"),
    Kit::Prop<&Q::customWidthToNewLine, &Q::SetCustomWidthToNewLine>("customWidthToNewLine"),
    Kit::Prop<&Q::isNeedOutLine, &Q::SetIsNeedOutLine>("isNeedOutLine"),
    Kit::Prop<&Q::outLineColor, &Q::SetOutLineColor>("outLineColor"),
    Kit::Prop<&Q::horizontalOverflow, &Q::SetHorizontalOverflow>("horizontalOverflow"),
    Kit::Prop<&Q::verticalOverflow, &Q::SetVerticalOverflow>("verticalOverflow"),
    Kit::Prop<&Q::enableRichText, &Q::SetEnableRichText>("enableRichText"),
    Kit::Prop<&Q::alignment, &Q::SetAlignment>("alignment"),
    Kit::Prop<&Q::mainTexture>("mainTexture"),
    Kit::Prop<&Q::preferredWidth>("preferredWidth"),
    Kit::Prop<&Q::preferredHeight>("preferredHeight"),
    Kit::Prop<&Q::minWidth>("minWidth"),
    Kit::Prop<&Q::minHeight>("minHeight"),
    Kit::Prop<&Q::flexibleWidth>("flexibleWidth"),
    Kit::Prop<&Q::flexibleHeight>("flexibleHeight"),
    Kit::Prop<&Q::layoutPriority>("layoutPriority"),
    Kit::Fn<&Q::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal"),
    Kit::Fn<&Q::CalculateLayoutInputVertical>("CalculateLayoutInputVertical"),
    Kit::Fn<&Q::Init>("Init"),
    Kit::Fn<&Q::ParseText>("ParseText"),
    Kit::Fn<&Q::UpdateLines>("UpdateLines"),
    Kit::Fn<&Q::PreLoadAsset>("PreLoadAsset"),
    Kit::Fn<&Q::ClearAssetGo>("ClearAssetGo"),
    Kit::Field<&Q::emotePngPathFormat>("emotePngPathFormat"),
    Kit::Field<&Q::animEmotePrefabPathFormat>("animEmotePrefabPathFormat"),
    Kit::Field<&Q::editorMode>("editorMode"),
}};

constexpr Class kLuaRichText{"LuaRichText", &GameTypes::LuaRichText, nullptr, {
    Kit::Fn<&LuaRichText::SetLinkHandle>("SetLinkHandle"),
    Kit::Fn<&LuaRichText::SetClickHandle>("SetClickHandle"),
    Kit::Fn<&LuaRichText::SetLongPressHandle>("SetLongPressHandle"),
}};

}  // namespace OvyraExtend
