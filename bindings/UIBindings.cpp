// Script faces of the rich text, the list views and their script-driven forms, and of the
// small UI widgets.
#include "bindings/GameBindings.h"
#include "engine/core/Boxed.h"
#include "engine/core/List.h"
#include "script_bridge/BindKit.h"
#include "script_bridge/LuaDelegation.h"
#include "ui/lists/ListBoxVHeight.h"
#include "ui/lists/LuaListBox.h"
#include "engine/tween/Tween.h"
#include "script_bridge/LuaVar.h"
#include "ui/MoveComponents.h"
#include "ui/NumText.h"
#include "ui/UIPools.h"
#include "ui/UIWidgets.h"
#include "ui/richtext/QenRichText.h"

// The tip's two forms are told apart by their arguments, which needs the kinds' descriptors.
OVYRA_ENUM_TYPE(OvyraExtend::FloatTipType)
OVYRA_ENUM_TYPE(OvyraExtend::NumTextType)
OVYRA_ENUM_TYPE_IMPL(OvyraExtend::FloatTipType, "FloatTipType", "", OvyraEngine::kGameModule)
OVYRA_ENUM_TYPE_IMPL(OvyraExtend::NumTextType, "NumTextType", "", OvyraEngine::kGameModule)

namespace OvyraExtend {

using namespace OvyraEngine;
namespace Kit = Korvalith::Kit;
using Kit::Class;
using Q = QenRichText;

namespace {

// Scripts hand the shares and colours over as arrays; the ring keeps plain lists.
std::vector<float> Floats(const Ref<TypedArray<float>>& a) { return a ? a->items : std::vector<float>{}; }
std::vector<Color> Colors(const Ref<TypedArray<Color>>& a) { return a ? a->items : std::vector<Color>{}; }
void RingJoin(Kit::Self<RingGraphic> r, Ref<TypedArray<float>> percents, Ref<TypedArray<Color>> colors) {
  r->Join(Floats(percents), Colors(colors));
}
void RingResetAndJoin(Kit::Self<RingGraphic> r, Ref<TypedArray<float>> percents, Ref<TypedArray<Color>> colors) {
  r->ResetAndJoin(Floats(percents), Colors(colors));
}

void SpriteAnimationSetAtlas(Kit::Self<UISpriteAnimation> a, Ref<Object> atlas, std::string prefix) {
  a->SetAtlas(UISpriteAnimation::SpritesOf(atlas.Get()), prefix);
}

}  // namespace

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
    Kit::Prop<&Q::scriptAssetDelegate, &Q::SetScriptAssetDelegate>("assetDelegate"),
}};

constexpr Class kRingGraphic{"RingGraphic", &GameTypes::RingGraphic, nullptr, {
    Kit::Fn<&RingGraphic::Init>("Init"),
    Kit::Fn<&RingGraphic::Clear>("Clear"),
    // The arrays first: a script table also fits the colour of the single form.
    Kit::Fn<&RingJoin, Kit::Sig<void(float, Color), RingGraphic>::Of<&RingGraphic::Join>>("Join"),
    Kit::Fn<&RingResetAndJoin>("ResetAndJoin"),
    Kit::Field<&RingGraphic::intervalAngle>("intervalAngle"),
    Kit::Field<&RingGraphic::Smooth>("Smooth"),
    Kit::Field<&RingGraphic::innerRadius>("innerRadius"),
    Kit::Field<&RingGraphic::outerRadius>("outerRadius"),
}};

constexpr Class kUISpriteAnimation{"UISpriteAnimation", &GameTypes::UISpriteAnimation, nullptr, {
    Kit::Fn<&UISpriteAnimation::Play>("Play"),
    Kit::Fn<&UISpriteAnimation::PlayReverse>("PlayReverse"),
    Kit::Fn<&UISpriteAnimation::Pause>("Pause"),
    Kit::Fn<&UISpriteAnimation::Resume>("Resume"),
    Kit::Fn<&UISpriteAnimation::Stop>("Stop"),
    Kit::Fn<&UISpriteAnimation::Rewind>("Rewind"),
    Kit::Fn<&SpriteAnimationSetAtlas>("SetAtlas"),
    Kit::Prop<&UISpriteAnimation::frameCount>("frameCount"),
    Kit::Prop<&UISpriteAnimation::isPlaying>("isPlaying"),
    Kit::Field<&UISpriteAnimation::FPS>("FPS"),
    Kit::Field<&UISpriteAnimation::autoPlay>("autoPlay"),
    Kit::Field<&UISpriteAnimation::forward>("forward"),
    Kit::Field<&UISpriteAnimation::loop>("loop"),
    Kit::Field<&UISpriteAnimation::nativeSize>("nativeSize"),
}};

constexpr Class kNumText{"NumText", &GameTypes::NumText, &Kit::Constructor<NumText>, {
    Kit::Fn<&NumText::SetParent>("SetParent"),
    Kit::Fn<&NumText::setSpacing>("setSpacing"),
    Kit::Fn<&NumText::init>("init"),
    Kit::Fn<&NumText::SetPivot>("SetPivot"),
    Kit::Fn<Kit::Sig<int32_t(int64_t), NumText>::Of<&NumText::setNumber>,
            Kit::Sig<int32_t(int64_t, bool), NumText>::Of<&NumText::setNumber>>("setNumber"),
    Kit::Fn<&NumText::layoutToLeftCenter>("layoutToLeftCenter"),
    Kit::Fn<&NumText::layoutToCenter>("layoutToCenter"),
    Kit::Fn<&NumText::layoutToRightCenter>("layoutToRightCenter"),
    Kit::Fn<&NumText::setScale>("setScale"),
    Kit::Fn<&NumText::getSize>("getSize"),
    Kit::Fn<&NumText::setVisible>("setVisible"),
    Kit::Fn<&NumText::DOFade>("DOFade"),
    Kit::Fn<&NumText::onDestory>("onDestory"),
    Kit::Fn<&NumText::Show>("Show"),
    Kit::Fn<&NumText::ShowWithSpace>("ShowWithSpace"),
    Kit::Prop<&NumText::PanelNumRoot>("PanelNumRoot"),
    Kit::Prop<&NumText::GameObjRoot>("GameObjRoot"),
}};

using Tip = PanelFloatTip;
constexpr Class kFloatTip{"FloatTip", &GameTypes::PanelFloatTip, &Kit::Constructor<PanelFloatTip>, {
    Kit::Fn<&Tip::SetOffset>("SetOffset"),
    Kit::Fn<&Tip::init>("init"),
    Kit::Fn<&Tip::onUpdate>("onUpdate"),
    Kit::Fn<&Tip::onDestroy>("onDestroy"),
    Kit::Fn<&Tip::Destroy>("Destroy"),
    Kit::Fn<&Tip::OnCreateFromPool>("OnCreateFromPool"),
    Kit::Fn<&Tip::OnDestroyFromPool>("OnDestroyFromPool"),
    Kit::Fn<&Tip::GetRootTransform>("GetRootTransform"),
    Kit::Fn<&Tip::InitFloatTipInfo>("InitFloatTipInfo"),
    Kit::Fn<Kit::Sig<Ref<Tip>(FloatTipType, Vector3, Vector3, int64_t, NumTextType)>::Of<&Tip::Show>,
            Kit::Sig<Ref<Tip>(FloatTipType, Vector3, Vector3, int64_t, NumTextType, bool, float)>::Of<&Tip::Show>>(
        "Show"),
}};

constexpr Class kLuaRichText{"LuaRichText", &GameTypes::LuaRichText, nullptr, {
    Kit::Fn<&LuaRichText::SetLinkHandle>("SetLinkHandle"),
    Kit::Fn<&LuaRichText::SetClickHandle>("SetClickHandle"),
    Kit::Fn<&LuaRichText::SetLongPressHandle>("SetLongPressHandle"),
}};

constexpr Class kListBox{"ListBox", &GameTypes::ListBox, nullptr, {
    Kit::Fn<&ListBox::GetPageScale>("GetPageScale"),
    Kit::Fn<&ListBox::SetCellTransform>("SetCellTransform"),
    Kit::Fn<&ListBox::Data>("Data"),
    Kit::Fn<&ListBox::SetToBegin>("SetToBegin"),
    Kit::Fn<&ListBox::SetToBeginScroll>("SetToBeginScroll"),
    Kit::Fn<&ListBox::UpdateList>("UpdateList"),
    Kit::Fn<&ListBox::setFirstRowIndex>("setFirstRowIndex"),
    Kit::Fn<&ListBox::setFirstItemIndex>("setFirstItemIndex"),
    Kit::Fn<&ListBox::FreshData>("FreshData"),
    Kit::Fn<&ListBox::FreshFixCountData>("FreshFixCountData"),
    Kit::Field<&ListBox::b_InCenter>("b_InCenter"),
    Kit::Field<&ListBox::nListBoxStaticBreakTime>("nListBoxStaticBreakTime"),
    Kit::Field<&ListBox::bShowListOnCreate>("bShowListOnCreate"),
    Kit::Field<&ListBox::nDelayBreakTime>("nDelayBreakTime"),
    Kit::Field<&ListBox::nStepCreateCount>("nStepCreateCount"),
    Kit::Prop<&ListBox::CellRect>("CellRect"),
    Kit::Prop<&ListBox::CellScale>("CellScale"),
    Kit::Prop<&ListBox::CellScaleWithGap>("CellScaleWithGap"),
    Kit::Prop<&ListBox::DirectionPos>("DirectionPos"),
    Kit::Prop<&ListBox::InstantiateSize>("InstantiateSize"),
    Kit::Prop<&ListBox::PageCount>("PageCount"),
    Kit::Prop<&ListBox::InstantiateCount>("InstantiateCount"),
    Kit::Prop<&ListBox::MaxPrevPos>("MaxPrevPos"),
    Kit::Prop<&ListBox::scale>("scale"),
}};

constexpr Class kListItem{"ListItem", &GameTypes::ListItem, nullptr, {
    Kit::Fn<&ListItem::OnCreateItem>("OnCreateItem"),
    Kit::Fn<&ListItem::OnUpdateItem>("OnUpdateItem"),
    Kit::Fn<&ListItem::OnClickItem>("OnClickItem"),
    Kit::Fn<&ListItem::onSelectItem>("onSelectItem"),
    Kit::Fn<&ListItem::onDestroyItem>("onDestroyItem"),
    Kit::Field<&ListItem::IndexInData>("IndexInData"),
}};

constexpr Class kLuaListBox{"LuaListBox", &GameTypes::LuaListBox, &Kit::Constructor<LuaListBox>, {
    Kit::Fn<&LuaListBox::Data>("Data"),
    Kit::Fn<&LuaListBox::SetLayOutSize>("SetLayOutSize"),
    Kit::Fn<&LuaListBox::SetItemSize>("SetItemSize"),
    Kit::Fn<&LuaListBox::SetPage>("SetPage"),
    Kit::Fn<&LuaListBox::SetGap>("SetGap"),
    Kit::Fn<&LuaListBox::SetItemCreateHandle>("SetItemCreateHandle"),
    Kit::Fn<&LuaListBox::SetHorizontalDire>("SetHorizontalDire"),
    Kit::Fn<&LuaListBox::SetScrollPage>("SetScrollPage"),
    Kit::Fn<&LuaListBox::SetInitSelectItemIndex>("SetInitSelectItemIndex"),
    Kit::Fn<&LuaListBox::MoveToPageIndex>("MoveToPageIndex"),
    Kit::Fn<&LuaListBox::IsEnd>("IsEnd"),
    Kit::Fn<&LuaListBox::ResetSelectIndex>("ResetSelectIndex"),
    Kit::Fn<&LuaListBox::SetShowIndex>("SetShowIndex"),
    Kit::Fn<&LuaListBox::GetCurrentIndex>("GetCurrentIndex"),
    Kit::Fn<&LuaListBox::SetInCenter>("SetInCenter"),
    Kit::Fn<&LuaListBox::ClearList>("ClearList"),
    Kit::Prop<&LuaListBox::MaxPrevPos>("MaxPrevPos"),
}};

constexpr Class kLuaListItem{"LuaListItem", &GameTypes::LuaListItem, &Kit::Constructor<LuaListItem>, {
    Kit::Fn<&LuaListItem::SetUpdateHandle>("SetUpdateHandle"),
    Kit::Fn<&LuaListItem::SetClickHandle>("SetClickHandle"),
    Kit::Fn<&LuaListItem::SetSelectHandle>("SetSelectHandle"),
    Kit::Fn<&LuaListItem::SetDestroyHandle>("SetDestroyHandle"),
    Kit::Fn<&LuaListItem::OnUpdateItem>("OnUpdateItem"),
    Kit::Fn<&LuaListItem::OnClickItem>("OnClickItem"),
    Kit::Fn<&LuaListItem::onSelectItem>("onSelectItem"),
    Kit::Fn<&LuaListItem::onDestroyItem>("onDestroyItem"),
}};

constexpr Class kListBoxVHeight{"ListBoxVHeight", &GameTypes::ListBoxVHeight, &Kit::Constructor<ListBoxVHeight>, {
    Kit::Fn<&ListBoxVHeight::Data>("Data"),
    Kit::Fn<&ListBoxVHeight::GetPageScale>("GetPageScale"),
    Kit::Fn<&ListBoxVHeight::SetShowIndex>("SetShowIndex"),
    Kit::Field<&ListBoxVHeight::bUpdateOnSet>("bUpdateOnSet"),
    Kit::Field<&ListBoxVHeight::nLastCount>("nLastCount"),
    Kit::Prop<&ListBoxVHeight::MaxPrevPos>("MaxPrevPos"),
}};

constexpr Class kListBoxUnequalHeight{"ListBoxUnequalHeight", &GameTypes::ListBoxUnequalHeight,
                                      &Kit::Constructor<ListBoxUnequalHeight>, {
    Kit::Fn<&ListBoxUnequalHeight::GetPageScale>("GetPageScale"),
    Kit::Fn<&ListBoxUnequalHeight::SetItemSize>("SetItemSize"),
    Kit::Fn<&ListBoxUnequalHeight::RandomHeightData>("RandomHeightData"),
    Kit::Fn<&ListBoxUnequalHeight::Data>("Data"),
    Kit::Fn<&ListBoxUnequalHeight::SetShowIndex>("SetShowIndex"),
    Kit::Fn<&ListBoxUnequalHeight::SetIndex>("SetIndex"),
}};

}  // namespace OvyraExtend
