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
#include "ui/TextMeshEffects.h"
#include "engine/ui/Graphic.h"
#include "engine/bundle/Assets.h"
#include "engine/core/TextFormat.h"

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

// ---- ring: the two list forms

// The list interfaces of the ring's list form of Join. No native list implements them, so
// no handle matches that form by type: only nils choose it, and it fails on the missing
// list. Scripts join whole lists through ResetAndJoin.
class RingShareList : public Object {
  OVYRA_TYPE(RingShareList)
};
// A type of its own rather than a second use of RingShareList, so each parameter of the list form
// of Join is matched against a different class. Like its sibling it has no data, since it exists
// to be named in a signature.
class RingColorList : public Object {
  OVYRA_TYPE(RingColorList)
};
// The parameters are unnamed because none is read: whatever arguments select this form, the call
// ends in the exception and the ring stays as it was.
void RingJoinLists(Kit::Self<RingGraphic>, Ref<RingShareList>, Ref<RingColorList>) {
  throw NullReferenceException("Object reference not set to an instance of an object.");
}

// ResetAndJoin reads each list with the class reader: a native list of the element type,
// or nil; a script table is no such list.
template <class E>
std::vector<E> ListArg(const Ref<Object>& o, int slot, const char* typeName) {
  // Nil is tested before the casts, so a missing list and a list of the wrong kind raise different
  // errors.
  if (!o) throw NullReferenceException("Object reference not set to an instance of an object.");
  // Two containers are accepted, the native array and the native list, and the element type must
  // be exactly E: an array of integers does not pass for one of floats. The items are returned by
  // value, so the caller works on its own vector and not on the script's container.
  if (auto* a = dynamic_cast<TypedArray<E>*>(o.Get())) return a->items;
  if (auto* l = dynamic_cast<List<E>*>(o.Get())) return l->items;
  // The slot is the argument's position on the script stack, counted with the object itself as 1.
  // A list of integers given as percents therefore reports "arg 2 is not type of IList<Single>".
  throw Exception(Format("arg {0} is not type of {1}", slot, typeName));
}
// Both lists are taken as plain objects so that a wrong kind gets as far as ListArg, which raises
// the error that names the argument.
void RingResetAndJoin(Kit::Self<RingGraphic> r, Ref<Object> percents, Ref<Object> colors) {
  // Both lists are converted before the ring is touched, so a bad color list cannot leave it reset
  // with nothing joined. Percents are read first; when both arguments are wrong, the error is
  // about percents.
  const std::vector<float> p = ListArg<float>(percents, 2, "IList<Single>");
  const std::vector<Color> c = ListArg<Color>(colors, 3, "IList<Color>");
  r->ResetAndJoin(p, c);
}

// ---- sprite animation: a table of sprites is read here, where the script state is

// The atlas is read as the frame reads an array of sprites: a table whose entries must each
// be a sprite or nil, or a handle of an array of sprites. Anything else is no atlas, and it
// is refused before the frames change.
void SpriteAnimationSetAtlas(Kit::Self<UISpriteAnimation> a, Ref<Object> atlas, std::string prefix) {
  // The script table is the special case and is tried first. A nil atlas gives a null pointer, for
  // which dynamic_cast also yields null, so nil skips this branch and is left to the IsAtlas test
  // below.
  if (auto* t = dynamic_cast<Korvalith::LuaTable*>(atlas.Get())) {
    std::vector<Ref<Sprite>> sprites;
    // Script tables count from 1 and the vector from 0, so table entry 1 becomes sprites[0]. The
    // length is read once before the loop; an empty table runs no round and passes on an empty
    // vector.
    for (int i = 1, n = t->length(); i <= n; ++i) {
      Ref<Object> e = t->Get(i);
      // The entry is tested for being set before its type is tested, since a failed cast alone
      // could not tell a nil entry from an object of the wrong class. One wrong entry abandons the
      // whole call, and the animation keeps its present frames.
      if (e && !dynamic_cast<Sprite*>(e.Get()))
        throw InvalidCastException("Object cannot be stored in an array of this type.");
      // A nil entry is stored as an empty reference instead of being skipped, so the sprites after
      // it keep their positions: if entry 2 of 3 is nil, entry 3 still lands at index 2 of the
      // vector.
      sprites.push_back(DynamicRefCast<Sprite>(e));
    }
    // Reached once every entry has passed. The return also keeps a table from falling into the
    // handle checks below.
    return a->SetAtlas(sprites, prefix);
  }
  // SpritesOf is called after this test has accepted the object, so keep the two in this order.
  if (!UISpriteAnimation::IsAtlas(atlas.Get()))
    throw NullReferenceException("UISpriteAnimation.SetAtlas: the atlas is no array of sprites");
  a->SetAtlas(UISpriteAnimation::SpritesOf(atlas.Get()), prefix);
}

// ---- mesh effects: a script hands its mesh in the engine's mesh builder

template <class E>
void ModifyMeshOf(E& effect, VertexHelper* vh) {
  // Activity is checked before the mesh, and the order shows from a script: an inactive effect
  // ignores even a nil mesh, while an active one raises an error for it.
  if (!effect.IsActive()) return;
  if (!vh) throw NullReferenceException("Object reference not set to an instance of an object.");
  // Calling through the base reference makes the lookup of ModifyMesh start in BaseMeshEffect, so
  // members of the same name declared in the derived effect play no part in choosing the overload.
  // The mesh builder is passed by dereferencing, which is why the null test must come before.
  static_cast<BaseMeshEffect&>(effect).ModifyMesh(*vh);
}
// This and the gradient's version below only unwrap the script's object; the activity and null
// rules are shared in ModifyMeshOf, so a change there affects both effects.
void WordArtModifyMesh(Kit::Self<WordArt> w, VertexHelper* vh) { ModifyMeshOf(*w, vh); }
void GradientModifyMesh(Kit::Self<UIGradient> g, VertexHelper* vh) { ModifyMeshOf(*g, vh); }
// Works on a bare vertex list instead of a mesh builder. Unlike the ModifyMesh wrappers it does
// not ask whether the effect is active, so a script can run it on a disabled gradient too.
void GradientModifyVertices(Kit::Self<UIGradient> g, List<UIVertex>* list) {
  if (!list) throw NullReferenceException("Object reference not set to an instance of an object.");
  // The list's own items are passed on, with no copy made here.
  g->ModifyVertices(list->items);
}

// ---- rich text: the class-wide loader takes assign, add and remove like the instance
// callback fields; the kit's callback field is an instance member.

template <Kit::Form M>
int AssetDelegateSetAs(lua_State* L) {
  // One body serves both calling forms: M selects how errors and results are handed back, while
  // the work inside is the same. Run wraps the body, so exceptions thrown by the steps below are
  // handled in the way that form expects.
  return Kit::detail::Run<M>(L, [](lua_State* L) {
    // The loader is class-wide, so there is no instance to read it from. It is fetched into a
    // local handle first because adding or removing needs the present value to start from.
    Ref<Callables::AssetDelegate> d = Q::assetDelegate;
    // The script's value sits at stack index 2 and is applied to the local handle. If it is not
    // acceptable and this throws, the next line is not reached and the loader in use stays.
    Korvalith::LuaDelegation::assignDelegate<Callables::AssetDelegate>(L, 2, d);
    // The result must be stored back explicitly, as the change so far was made to the local
    // handle. Without this call an assignment from a script would have no effect.
    Q::SetAssetDelegate(d);
    Kit::detail::Begin<M>(L);
    // Zero, because a setter has no value of its own to give the script.
    return Kit::detail::Done<M>(0);
  });
}
// The function that the property row registers is the flagged form. Naming the static member in
// the first statement makes the compiler instantiate it, which it would not do for an unused
// member of a template, and that ties the raising form to this function. The statement looks idle
// but removing it loses that pairing.
int AssetDelegateSetter(lua_State* L) {
  (void)Kit::detail::Forms<&AssetDelegateSetter, &AssetDelegateSetAs<Kit::Form::Raising>>::filed;
  return AssetDelegateSetAs<Kit::Form::Flagged>(L);
}

}  // namespace

// These complete the OVYRA_TYPE declarations inside the two list classes, which the Join row
// further down uses as parameter types. A new marker class needs both halves.
OVYRA_TYPE_IMPL(RingShareList, Object, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(RingColorList, Object, "", kGameModule, kTypeNone)

constexpr Class kQenRichText{"QenRichText", &GameTypes::QenRichText, nullptr, {
    Kit::Fn<&Q::CalculateLayoutInputHorizontal>("CalculateLayoutInputHorizontal"),
    Kit::Fn<&Q::CalculateLayoutInputVertical>("CalculateLayoutInputVertical"),
    Kit::Fn<&Q::OnPointerClick>("OnPointerClick"),
    Kit::Fn<&Q::OnPointerDown>("OnPointerDown"),
    Kit::Fn<&Q::OnPointerUp>("OnPointerUp"),
    Kit::Fn<&Q::OnBeginDrag>("OnBeginDrag"),
    Kit::Fn<&Q::OnEndDrag>("OnEndDrag"),
    Kit::Fn<&Q::OnPointerExit>("OnPointerExit"),
    Kit::Fn<&Q::Init>("Init"),
    Kit::DelegateField<&Q::onLinkClick, Kit::Access::WriteOnly>("onLinkClick"),
    Kit::DelegateField<&Q::onClick, Kit::Access::WriteOnly>("onClick"),
    Kit::DelegateField<&Q::onLongPress, Kit::Access::WriteOnly>("onLongPress"),
    Kit::Prop<&Q::EmotePngPathFormat, &Q::SetEmotePngPathFormat>("emotePngPathFormat"),
    Kit::Prop<&Q::AnimEmotePrefabPathFormat, &Q::SetAnimEmotePrefabPathFormat>("animEmotePrefabPathFormat"),
    Kit::RawProp("assetDelegate", nullptr, &AssetDelegateSetter, Kit::Side::Static),
    Kit::Prop<&Q::EditorMode, &Q::SetEditorMode>("editorMode"),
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
    Kit::Prop<&Q::flexibleHeight>("flexibleHeight"),
    Kit::Prop<&Q::flexibleWidth>("flexibleWidth"),
    Kit::Prop<&Q::layoutPriority>("layoutPriority"),
    Kit::Prop<&Q::minHeight>("minHeight"),
    Kit::Prop<&Q::minWidth>("minWidth"),
    Kit::Prop<&Q::preferredHeight>("preferredHeight"),
    Kit::Prop<&Q::preferredWidth>("preferredWidth"),
}};

// Here callbacks are handed over through setter functions, one each for link, click and long
// press, where QenRichText exposes write-only callback fields. Unlike QenRichText, this class also
// gives scripts a constructor.
constexpr Class kLuaRichText{"LuaRichText", &GameTypes::LuaRichText, &Kit::Constructor<LuaRichText>, {
    Kit::Fn<&LuaRichText::SetLinkHandle>("SetLinkHandle"),
    Kit::Fn<&LuaRichText::SetClickHandle>("SetClickHandle"),
    Kit::Fn<&LuaRichText::SetLongPressHandle>("SetLongPressHandle"),
}};

// The color and spacing rows reach the members directly, while the two sample counts go through
// accessors, so a write to them runs the native setter. ModifyMesh uses the wrapper that checks
// for an inactive effect and a nil mesh.
constexpr Class kWordArt{"WordArt", &GameTypes::WordArt, &Kit::Constructor<WordArt>, {
    Kit::Fn<&WordArtModifyMesh>("ModifyMesh"),
    Kit::Field<&WordArt::textSpacing>("textSpacing"),
    Kit::Field<&WordArt::GradientTopColor>("GradientTopColor"),
    Kit::Field<&WordArt::GradientBottomColor>("GradientBottomColor"),
    Kit::Prop<&WordArt::halfSampleCountX, &WordArt::SetHalfSampleCountX>("halfSampleCountX"),
    Kit::Prop<&WordArt::halfSampleCountY, &WordArt::SetHalfSampleCountY>("halfSampleCountY"),
}};

// ResetAndJoin goes through the wrapper because the native member takes vectors. For Join, a call
// with 0.25 and a color table picks the single form, and a call with two nils picks the list form
// and raises. The remaining rows are plain fields: a script's write lands in the member with no
// setter run.
constexpr Class kRingGraphic{"RingGraphic", &GameTypes::RingGraphic, &Kit::Constructor<RingGraphic>, {
    Kit::Fn<&RingGraphic::Init>("Init"),
    Kit::Fn<&RingGraphic::Clear>("Clear"),
    Kit::Fn<&RingResetAndJoin>("ResetAndJoin"),
    // By types: a number and any table take the single form.
    Kit::Fn<Kit::Sig<void(float, Color), RingGraphic>::Of<&RingGraphic::Join>, &RingJoinLists>("Join"),
    Kit::Field<&RingGraphic::rings>("rings"),
    Kit::Field<&RingGraphic::intervalAngle>("intervalAngle"),
    Kit::Field<&RingGraphic::Smooth>("Smooth"),
    Kit::Field<&RingGraphic::innerRadius>("innerRadius"),
    Kit::Field<&RingGraphic::outerRadius>("outerRadius"),
}};

// Both mesh rows use wrappers that turn a nil argument into a script error; SetNewColor is bound
// directly.
constexpr Class kUIGradient{"UIGradient", &GameTypes::UIGradient, &Kit::Constructor<UIGradient>, {
    Kit::Fn<&GradientModifyMesh>("ModifyMesh"),
    Kit::Fn<&GradientModifyVertices>("ModifyVertices"),
    Kit::Fn<&UIGradient::SetNewColor>("SetNewColor"),
}};

// No constructor is given, so scripts work with animations that already exist. The playback
// settings are plain fields open to writing, whereas isPlaying and frameCount have a getter alone.
// SetAtlas must stay on the wrapper, which is where a script's table of sprites is turned into a
// native vector.
constexpr Class kUISpriteAnimation{"UISpriteAnimation", &GameTypes::UISpriteAnimation, nullptr, {
    Kit::Fn<&UISpriteAnimation::Play>("Play"),
    Kit::Fn<&UISpriteAnimation::PlayReverse>("PlayReverse"),
    Kit::Fn<&UISpriteAnimation::Pause>("Pause"),
    Kit::Fn<&UISpriteAnimation::Resume>("Resume"),
    Kit::Fn<&UISpriteAnimation::Stop>("Stop"),
    Kit::Fn<&UISpriteAnimation::Rewind>("Rewind"),
    Kit::Fn<&SpriteAnimationSetAtlas>("SetAtlas"),
    Kit::Field<&UISpriteAnimation::FPS>("FPS"),
    Kit::Field<&UISpriteAnimation::forward>("forward"),
    Kit::Field<&UISpriteAnimation::autoPlay>("autoPlay"),
    Kit::Field<&UISpriteAnimation::nativeSize>("nativeSize"),
    Kit::Field<&UISpriteAnimation::loop>("loop"),
    Kit::Prop<&UISpriteAnimation::isPlaying>("isPlaying"),
    Kit::Prop<&UISpriteAnimation::frameCount>("frameCount"),
}};

// The two roots are read as their transforms.
Transform* NumPanelRoot() { return NumText::PanelNumRoot()->transform(); }
// The root is looked up again at each read and nothing is cached here, so a script sees whichever
// root NumText holds at that moment.
Transform* NumObjectRoot() { return NumText::GameObjRoot()->transform(); }

// The forms of setNumber differ by their count of arguments, with or without the flag. The two
// root rows use functions that take no object, unlike the rows bound to members, and they can be
// read but not set. Spellings such as onDestory are part of the script interface, so correcting
// one here would break the scripts that use it.
constexpr Class kNumText{"NumText", &GameTypes::NumText, &Kit::Constructor<NumText>, {
    Kit::Fn<&NumText::SetParent>("SetParent"),
    Kit::Fn<&NumText::setSpacing>("setSpacing"),
    Kit::Fn<&NumText::init>("init"),
    Kit::Fn<&NumText::SetPivot>("SetPivot"),
    Kit::Fn<Kit::Sig<int32_t(int64_t, bool), NumText>::Of<&NumText::setNumber>,
            Kit::Sig<int32_t(int64_t), NumText>::Of<&NumText::setNumber>>("setNumber"),
    Kit::Fn<&NumText::layoutToLeftCenter>("layoutToLeftCenter"),
    Kit::Fn<&NumText::layoutToCenter>("layoutToCenter"),
    Kit::Fn<&NumText::layoutToRightCenter>("layoutToRightCenter"),
    Kit::Fn<&NumText::setScale>("setScale"),
    Kit::Fn<&NumText::onDestory>("onDestory"),
    Kit::Fn<&NumText::getSize>("getSize"),
    Kit::Fn<&NumText::DOFade>("DOFade"),
    Kit::Fn<&NumText::setVisible>("setVisible"),
    Kit::Fn<&NumText::Show>("Show"),
    Kit::Fn<&NumText::ShowWithSpace>("ShowWithSpace"),
    Kit::Prop<&NumPanelRoot>("PanelNumRoot"),
    Kit::Prop<&NumObjectRoot>("GameObjRoot"),
}};

using Tip = PanelFloatTip;
// Scripts know this class as FloatTip, although the native type is PanelFloatTip. Show is offered
// with five arguments or with seven, the longer form adding a flag and a float; no form with six
// is listed, so a script that wants to give the flag has to give the float as well. Each form
// returns a tip.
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

// The six list views, rows in the order the scripts' tables list them. Names a subclass
// registers again call the virtual member, so an override answers through any class.
constexpr Class kListBox{"ListBox", &GameTypes::ListBox, nullptr, {
    Kit::Fn<&ListBox::GetPageScale>("GetPageScale"),
    Kit::Fn<&ListBox::SetCellTransform>("SetCellTransform"),
    Kit::Fn<&ListBox::Data>("Data"),
    Kit::Fn<&ListBox::SetToBegin>("SetToBegin"),
    Kit::Fn<&ListBox::SetToBeginScroll>("SetToBeginScroll"),
    Kit::Fn<&ListBox::UpdateList>("UpdateList"),
    Kit::Fn<&ListBox::OnPointerClick>("OnPointerClick"),
    Kit::Fn<&ListBox::setFirstRowIndex>("setFirstRowIndex"),
    Kit::Fn<&ListBox::setFirstItemIndex>("setFirstItemIndex"),
    Kit::Fn<&ListBox::FreshData>("FreshData"),
    Kit::Fn<&ListBox::FreshFixCountData>("FreshFixCountData"),
    Kit::Fn<&ListBox::OnDestroy>("OnDestroy"),
    Kit::Field<&ListBox::b_InCenter>("b_InCenter"),
    Kit::Prop<&ListBox::StaticBreakTime, &ListBox::SetStaticBreakTime>("nListBoxStaticBreakTime"),
    Kit::Prop<&ListBox::ShowListOnCreate, &ListBox::SetShowListOnCreate>("bShowListOnCreate"),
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

// Scripts cannot construct this class; the list offers a constructor for LuaListItem instead. Its
// callbacks mix upper and lower case first letters, and a script must match each name exactly.
constexpr Class kListItem{"ListItem", &GameTypes::ListItem, nullptr, {
    Kit::Fn<&ListItem::OnCreateItem>("OnCreateItem"),
    Kit::Fn<&ListItem::OnUpdateItem>("OnUpdateItem"),
    Kit::Fn<&ListItem::OnClickItem>("OnClickItem"),
    Kit::Fn<&ListItem::onSelectItem>("onSelectItem"),
    Kit::Fn<&ListItem::onDestroyItem>("onDestroyItem"),
    Kit::Field<&ListItem::IndexInData>("IndexInData"),
}};

// Data and MaxPrevPos are also rows of ListBox and are listed again with this class's own members.
// The layout, page and gap settings are functions here, not fields, so each change runs native
// code. MaxPrevPos has no setter.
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

// The four handle setters correspond to the four events listed above them: update, click, destroy
// and select. OnCreateItem appears in ListItem's table but is not repeated here, and no handle
// setter is listed for it.
constexpr Class kLuaListItem{"LuaListItem", &GameTypes::LuaListItem, &Kit::Constructor<LuaListItem>, {
    Kit::Fn<&LuaListItem::OnUpdateItem>("OnUpdateItem"),
    Kit::Fn<&LuaListItem::OnClickItem>("OnClickItem"),
    Kit::Fn<&LuaListItem::onDestroyItem>("onDestroyItem"),
    Kit::Fn<&LuaListItem::onSelectItem>("onSelectItem"),
    Kit::Fn<&LuaListItem::SetUpdateHandle>("SetUpdateHandle"),
    Kit::Fn<&LuaListItem::SetDestroyHandle>("SetDestroyHandle"),
    Kit::Fn<&LuaListItem::SetClickHandle>("SetClickHandle"),
    Kit::Fn<&LuaListItem::SetSelectHandle>("SetSelectHandle"),
}};

// This view can be constructed from scripts, which ListBox itself cannot. GetPageScale and Data
// repeat names from ListBox's table, while the remaining rows are particular to this one.
constexpr Class kListBoxUnequalHeight{"ListBoxUnequalHeight", &GameTypes::ListBoxUnequalHeight,
                                      &Kit::Constructor<ListBoxUnequalHeight>, {
    Kit::Fn<&ListBoxUnequalHeight::GetPageScale>("GetPageScale"),
    Kit::Fn<&ListBoxUnequalHeight::SetItemSize>("SetItemSize"),
    Kit::Fn<&ListBoxUnequalHeight::RandomHeightData>("RandomHeightData"),
    Kit::Fn<&ListBoxUnequalHeight::Data>("Data"),
    Kit::Fn<&ListBoxUnequalHeight::SetShowIndex>("SetShowIndex"),
    Kit::Fn<&ListBoxUnequalHeight::SetIndex>("SetIndex"),
}};

// bUpdateOnSet and nLastCount are bare fields, so a script's write changes the member and triggers
// nothing by itself. MaxPrevPos is read through a getter and cannot be assigned.
constexpr Class kListBoxVHeight{"ListBoxVHeight", &GameTypes::ListBoxVHeight, &Kit::Constructor<ListBoxVHeight>, {
    Kit::Fn<&ListBoxVHeight::Data>("Data"),
    Kit::Fn<&ListBoxVHeight::GetPageScale>("GetPageScale"),
    Kit::Fn<&ListBoxVHeight::SetShowIndex>("SetShowIndex"),
    Kit::Field<&ListBoxVHeight::bUpdateOnSet>("bUpdateOnSet"),
    Kit::Field<&ListBoxVHeight::nLastCount>("nLastCount"),
    Kit::Prop<&ListBoxVHeight::MaxPrevPos>("MaxPrevPos"),
}};

}  // namespace OvyraExtend
