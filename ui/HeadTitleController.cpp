// The head title's and the speech bubble's state: names, bars, cast bar, offsets, timing.
#include <cmath>

#include "actors/ActorMgr.h"
#include "framework/Util.h"
#include "framework/ManagerName.h"
#include "framework/Facade.h"
#include "fx/SoundManager.h"
#include "actors/CustomActor.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/Time.h"
#include "engine/core/TextFormat.h"
#include "net/ByteBuffer.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "scene/SceneProviders.h"
#include "framework/DataManager.h"
#include "fx/UIEffectManager.h"
#include "ui/UIPlacement.h"
#include "ui/UIPools.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
// Seconds the filled cast bar stays on screen before the sequence in ShowCastProgress hides it.
constexpr float kCastHold = 0.05f;

// Sets t at the world point u and floors its local x and y to whole UI units.
Vector2 PlaceFloored(Transform* t, Vector3 u) {
  // The world position goes in first so that the local one can be read back in the parent's space,
  // where whole units count. A local point of (10.7, -3.2) becomes (10, -4); z is kept as it came
  // out.
  t->SetPosition(u);
  Vector3 l = t->localPosition();
  Vector2 floored(std::floor(l.x), std::floor(l.y));
  t->SetLocalPosition(Vector3(floored.x, floored.y, l.z));
  return floored;
}

// A child's rect transform, or null.
Ref<RectTransform> RectAt(Transform* root, const char* path) {
  // A missing root, a missing path and a transform that is no RectTransform all give null, so a
  // template may lack optional parts and the users test each one.
  Transform* t = root ? root->Find(path) : nullptr;
  return Ref<RectTransform>(t ? dynamic_cast<RectTransform*>(t) : nullptr);
}
template <class C>
Ref<C> ComponentAt(Transform* root, const char* path) {
  Transform* t = root ? root->Find(path) : nullptr;
  return t ? t->gameObject()->GetComponent<C>() : nullptr;
}
Ref<GameObject> ObjectAt(Transform* root, const char* path) {
  Transform* t = root ? root->Find(path) : nullptr;
  return Ref<GameObject>(t ? t->gameObject() : nullptr);
}

// Shown elements sit at their layout position, hidden ones out of sight.
void PlaceOrHide(RectTransform* r, bool shown, Vector2 at) {
  if (!r) return;
  if (shown)
    r->SetAnchoredPosition(at);
  else
    Util::SetInvalidPos(r);
}
// Compares with the object's own flag, not its parents' state, and skips the call when nothing
// would change. This lets applyView run as often as it likes.
void SetActiveOnChange(GameObject* g, bool active) {
  if (g && g->activeSelf() != active) g->SetActive(active);
}

// A sprite of the whole texture, centred, and the image at that native size.
void ShowWhole(Image* img, const Ref<Texture2D>& tex) {
  const Rect r(0, 0, static_cast<float>(tex->width()), static_cast<float>(tex->height()));
  img->sprite = MakeRef<Sprite>(tex->name(), tex, r, Vector2(0.5f, 0.5f));
  if (auto* rt = dynamic_cast<RectTransform*>(img->transform())) rt->SetSizeDelta(Vector2(r.width, r.height));
}

// Gives the slider value for a bar. Exactly 0 is kept for an empty bar or a zero maximum, which
// also avoids the division; a small remainder is raised to kMinBar so it stays visible. There is
// no upper clamp: 150 of 100 gives 1.5. The unset pair -1 and -1 gives 1, a full bar.
float BarValue(float current, float maximum) {
  if (current == 0 || maximum == 0) return 0;
  float v = current / maximum;
  return v < HeadTitleController::kMinBar ? HeadTitleController::kMinBar : v;
}
}  // namespace

// Makes a server or player string fit for a rich text field: the bytes are decoded first, then
// every less-than sign is replaced by its entity so that no tag can open. Other characters, the
// ampersand included, pass unchanged.
std::string HeadTitleController::PlainText(const std::string& text) {
  std::string valid = Game::Network::DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::string out;
  out.reserve(valid.size());
  // Going byte by byte is enough, because in UTF-8 the less-than byte never occurs inside a longer
  // character.
  for (char c : valid) {
    if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

HeadTitleController::HeadTitleController() = default;
HeadTitleController::~HeadTitleController() { stopCastTween(); }

// Does nothing without a tween, so it can be called repeatedly. It leaves castVisible and castFill
// alone; a caller that ends the cast for good also has to clear castVisible.
void HeadTitleController::stopCastTween() {
  if (!mTween) return;
  mTween->SetRecyclable(false);
  mTween->Kill(false);
  mTween = nullptr;
}

// Gives the title its object. One that already has an object only gets its parts brought back;
// otherwise the template is copied, its parts are looked up, the three groups move to the shared
// roots, and the title starts parked out of sight until onUpdate places it. Without a root or
// template the base class supplies the object.
void HeadTitleController::OnCreateFromPool() {
  if (gameObject()) {
    setPartsValid(true);
    return;
  }
  GameObject* root = LogicManager::HeadTitle();  // makes the three layer roots too
  Ref<GameObject> copy = root ? CopyTemplate(kTemplateName, root->transform()) : nullptr;
  if (!copy) {
    PooledUIObject::OnCreateFromPool();
    return;
  }
  // All lookups use paths below the copy, so they have to finish before the three groups are
  // reparented; afterwards these paths would no longer lead anywhere.
  Transform* t = copy->transform();
  rectTrans = Ref<RectTransform>(dynamic_cast<RectTransform*>(t));
  imageTrans = RectAt(t, "Images");
  labelTrans = RectAt(t, "Labels");
  effectTrans = RectAt(t, "Effects");
  hpSlider = ComponentAt<Slider>(t, "Images/HpBar");
  hpBar = ComponentAt<Image>(t, "Images/HpBar/Fill Area/Fill");
  hpSliderTrans = RectAt(t, "Images/HpBar");
  huDunSliderTrans = RectAt(t, "Images/oHuDunBarGo");
  huDunSlider = ComponentAt<Slider>(t, "Images/oHuDunBarGo/oHuDunBar");
  huDunBar = ComponentAt<Image>(t, "Images/oHuDunBarGo/oHuDunBar/Fill Area/Fill");
  lblName = ObjectAt(t, "Labels/LblName");
  txtName = ComponentAt<Text>(t, "Labels/LblName");
  lblNameTrans = RectAt(t, "Labels/LblName");
  lblUnion = ObjectAt(t, "Labels/UnionName");
  txtUnion = ComponentAt<Text>(t, "Labels/UnionName");
  lblUnionTrans = RectAt(t, "Labels/UnionName");
  txtCelebrityName = ComponentAt<Text>(t, "Labels/txtCelebrityName");
  oGradient = ComponentAt<UIGradient>(t, "Labels/txtCelebrityName");
  rectTxtCelebrityTrans = RectAt(t, "Labels/txtCelebrityName");
  oTextAnger = ObjectAt(t, "Labels/oTextAnger");
  txtAnger = ComponentAt<Text>(t, "Labels/oTextAnger");
  oImgAnger = ObjectAt(t, "Images/oImgAnger");
  imgTouxianIcon = ObjectAt(t, "Images/oTouxianImg");
  imgTouxian = ComponentAt<Image>(t, "Images/oTouxianImg");
  imgTouxianTrans = RectAt(t, "Images/oTouxianImg");
  imgOtherIcon = ObjectAt(t, "Images/oOtherImg");
  imgOtherIconComponent = ComponentAt<Image>(t, "Images/oOtherImg");
  imgOtherIconTf = RectAt(t, "Images/oOtherImg");
  titleEftGrpTrans = RectAt(t, "Effects/oTitleEffectGrp");
  castSlider = ComponentAt<Slider>(t, "Images/oCastProgress");
  castBar = ComponentAt<Image>(t, "Images/oCastProgress/Fill Area/Fill");
  castSliderTrans = RectAt(t, "Images/oCastProgress");
  // Only these parts are required. The others, such as the union line or the cast bar, may be
  // null, and their users check them.
  if (!rectTrans || !imageTrans || !labelTrans || !effectTrans || !hpSlider || !lblNameTrans || !txtName) {
    Debug::LogError("HeadTitleController: the template lacks Images, Labels, Effects, Images/HpBar or Labels/LblName");
    // The refs are cleared before the copy is destroyed, so the fallback object is not mixed with
    // parts of a rejected template.
    for (auto* r : {&rectTrans, &imageTrans, &labelTrans, &effectTrans}) r->Reset();
    EngineObject::Destroy(copy.Get());
    PooledUIObject::OnCreateFromPool();
    return;
  }
  // The outer object stays active and is shown or hidden by position; the slider inside it is what
  // applyView switches on and off by maxHuDun.
  if (Alive(huDunSliderTrans)) SetActiveOnChange(huDunSliderTrans->gameObject(), true);
  SetActiveOnChange(imgOtherIcon.Get(), false);
  // The template's x is saved now because hiding moves the icon away. refreshOtherImgY puts this x
  // back together with a new height.
  if (Alive(imgOtherIconTf)) otherImgX = imgOtherIconTf->anchoredPosition().x;
  if (Alive(txtUnion)) txtUnion->verticalOverflow = Text::VerticalWrapMode::Overflow;
  // Every title's images share one root, its texts a second and its effects a third.
  imageTrans->SetParent(LogicManager::HeadTitleImagesTrans(), false);
  labelTrans->SetParent(LogicManager::HeadTitleTextsTrans(), false);
  effectTrans->SetParent(LogicManager::HeadTitleEffectTrans(), false);
  Adopt(std::move(copy));
  // The flag means "parked", and setPartsValid acts only on a change. It has to be false here or
  // the next call would return early and leave the fresh copy visible at its template position.
  // Adopt comes first because setPartsValid goes by HasCopy.
  isUpdateSetInvalidPos = false;
  setPartsValid(false);
}

// The three groups hang under the shared roots, not under the copy, so they must be destroyed one
// by one; the base class then deals with the title's own object.
void HeadTitleController::OnDestroyFromPool() {
  stopCastTween();
  for (auto* part : {&imageTrans, &labelTrans, &effectTrans}) {
    if (Alive(*part)) EngineObject::Destroy((*part)->gameObject());
    part->Reset();
  }
  rectTrans.Reset();
  PooledUIObject::OnDestroyFromPool();
}

// Writes the stored state onto the copy and changes none of it, so the setters can store a field
// and call this, in any number. Without a copy it returns at once and the fields alone carry the
// state until a later call.
void HeadTitleController::applyView() {
  if (!HasCopy()) return;
  PlaceOrHide(hpSliderTrans.Get(), hpBarVisible, Vector2());
  if (Alive(hpSlider)) hpSlider->SetValue(hpBarValue);
  PlaceOrHide(huDunSliderTrans.Get(), huDunBarVisible, Vector2());
  if (Alive(huDunSlider)) {
    SetActiveOnChange(huDunSlider->gameObject(), maxHuDun != 0);
    huDunSlider->SetValue(huDunBarValue);
  }
  PlaceOrHide(lblNameTrans.Get(), nameVisible, namePos);
  PlaceOrHide(lblUnionTrans.Get(), unionVisible, unionPos);
  PlaceOrHide(rectTxtCelebrityTrans.Get(), celebrityVisible, celebrityPos);
  PlaceOrHide(titleEftGrpTrans.Get(), titleEffectVisible, titleEftPos);
  if (Alive(txtName)) {
    txtName->text = nameText;
    // An unreadable colour is logged and the text keeps the colour it had; an empty string means
    // the default one.
    try {
      txtName->color = Util::HexToColor(nameColor.empty() ? "0xFEF0CB" : nameColor);
    } catch (const std::exception& e) {
      Debug::LogError(Format("HeadTitleController: name colour: {0}", e.what()));
    }
  }
  if (Alive(txtUnion)) txtUnion->text = unionName;
  if (Alive(txtCelebrityName)) txtCelebrityName->text = sCelebrityName;
  // The bar sprite waits for Load and for a sprite source. A lookup that finds nothing leaves the
  // current sprite in place.
  if (Alive(hpBar) && loaded && !hpBarSprite.empty() && getSprite) {
    if (Ref<Sprite> sp = getSprite(kHpBarAtlas, hpBarSprite)) hpBar->sprite = sp;
  }
  SetActiveOnChange(oTextAnger.Get(), angerVisible);
  SetActiveOnChange(oImgAnger.Get(), angerVisible);
  if (angerVisible && Alive(txtAnger)) txtAnger->text = std::to_string(static_cast<int>(angerValue));
  SetActiveOnChange(imgTouxianIcon.Get(), touxianVisible);
  PlaceOrHide(imgTouxianTrans.Get(), touxianVisible, imgTouxianPos);
  // The other icon shows once its texture has arrived, on top of the stack.
  SetActiveOnChange(imgOtherIcon.Get(), otherImageVisible && otherImageLoaded);
  // Has to follow the placing above: the icon's height comes from GetHeight, which looks at which
  // elements are at a valid position right now.
  refreshOtherImgY();
  applyCast();
}

// Kept apart from applyView so that the end of a cast can hide the bar without writing all the
// other parts again.
void HeadTitleController::applyCast() {
  if (!HasCopy()) return;
  PlaceOrHide(castSliderTrans.Get(), castVisible, castPos);
  if (castVisible && Alive(castSlider)) castSlider->SetValue(castFill);
}

void HeadTitleController::refreshOtherImgY() {
  if (!HasCopy() || !Alive(imgOtherIconTf)) return;
  if (otherImageVisible && otherImageLoaded)
    imgOtherIconTf->SetAnchoredPosition(Vector2(otherImgX, GetHeight()));
  else
    Util::SetInvalidPos(imgOtherIconTf.Get());
}

// Finds the top element by testing title effect, union, name and HP bar in that order, from the
// highest layout slot down. Shown means placed at a valid position, not active, since elements are
// hidden by moving them. Null comes back without a copy, with an inactive object or with nothing
// shown, and base is then left untouched.
RectTransform* HeadTitleController::highestShown(float* base) const {
  GameObject* go = gameObject();
  if (!HasCopy() || !go || !go->activeSelf()) return nullptr;
  auto shown = [](const Ref<RectTransform>& r) { return Alive(r) && Util::IsValidPos(r.Get()); };
  if (shown(titleEftGrpTrans)) {
    *base = titleEftPos.y;
    return titleEftGrpTrans.Get();
  }
  if (shown(lblUnionTrans)) {
    *base = unionPos.y;
    return lblUnionTrans.Get();
  }
  for (const Ref<RectTransform>* r : {&lblNameTrans, &hpSliderTrans})
    if (shown(*r)) {
      *base = (*r)->anchoredPosition().y;
      return r->Get();
    }
  return nullptr;
}

// With a copy this is the real top edge: a union line at y 40 with a rect 20 high gives 60, and
// nothing shown gives 0. Without a copy it is the sum the last updateView worked out.
float HeadTitleController::GetHeight() const {
  if (!HasCopy()) return static_cast<float>(height_);
  float base = 0;
  RectTransform* top = highestShown(&base);
  return top ? base + top->rect().height : 0;
}

// Projects the top element through the UI camera. With no element shown or no camera, both the
// result and HalfHeight are zero.
Vector3 HeadTitleController::GetHeadScreenPos(float& HalfHeight) const {
  HalfHeight = 0;
  float base = 0;
  RectTransform* top = highestShown(&base);
  Camera* ui = top ? LogicManager::UiCamera() : nullptr;
  if (!ui) return Vector3();
  HalfHeight = top->rect().height * 0.5f;
  return ui->WorldToScreenPoint(top->position());
}

void HeadTitleController::SetObjName(const std::string& name) {
  if (GameObject* go = gameObject()) go->SetName(name);
}

// Readies a pooled title for a new owner. The stored fields are reset before setVisible and
// applyView, so that these write the new owner's state and not the old one's.
void HeadTitleController::Init(CustomActor* a, uint32_t bits, bool initVisible) {
  // -1 stands for "not told yet": Load replays the HP values only when curHp differs from it.
  curHp = maxHp = curHuDun = maxHuDun = -1;
  charName.clear();
  unionName.clear();
  nameColor = "0xFEF0CB";
  offsetPos = Vector3(0, 2, 0);
  showType = bits;
  height_ = 0;
  // Zeroing the id also turns away an icon load still running for the previous owner, as its
  // callback compares the id it was started with.
  nTouxianIconId = 0;
  nTitleId = 0;
  otherImgName.clear();
  sMilitaryName.clear();
  actor = a;
  bUseRectTrans = bUseImage = bUselbl = bUseEffect = false;
  // What the previous owner left behind.
  nameText.clear();
  sCelebrityName.clear();
  unionVisible = celebrityVisible = nameVisible = false;
  celebrityOffPos = Vector2();
  castVisible = otherImageVisible = otherImageLoaded = inView = false;
  otherImagePath.clear();
  touxianVisible = angerVisible = false;
  angerValue = -1;
  FireTopChangeHandle();
  // Not SetVisible, which ignores an unchanged value: the new showType bits must be turned into
  // element flags even when the visibility stays the same.
  setVisible(initVisible);
  applyView();
}

// Releases the owner but keeps the object for reuse. The listener goes first, so no later change
// reaches it, and onUpdate stops once actor is null.
void HeadTitleController::OnDestroy() {
  TopChangeHandle = nullptr;
  stopCastTween();
  castVisible = false;
  RemoveTitleUIEffect();
  if (gameObject()) {
    setPartsValid(false);
    // A released title is active but parked by position, so visible is set to match the active
    // object and not the hidden look.
    visible = true;
    gameObject()->SetActive(true);
  }
  showType = 0;
  // Makes the next updateView of a visible title run Load again, which brings the parts back and
  // rewrites them for the new owner.
  loaded = false;
  HideOtherImg();
  actor = nullptr;
  inView = false;
}

// Puts the anchor above the actor's head. A body height of 2 with a table value of 0.3 gives an
// offset of 2.3 upwards for a player; other actor types, or a missing table entry, use the body
// height alone. Without an actor the offset is zero.
void HeadTitleController::RefreshPos() {
  ++refreshCount;
  if (!actor) {
    adjustPosition(Vector3());
    return;
  }
  float h = actor->GetBodyHeight();
  if (actor->actorType == ActorType::ePlayer)
    if (auto add = CustomActor::GlobalTableNumber("fPlayNameAddHeight")) h += static_cast<float>(*add);
  adjustPosition(Vector3::up() * h);
}

// Only stores the offset and tells the listener; the move on screen happens in the next onUpdate,
// which adds it to the actor's position.
void HeadTitleController::adjustPosition(Vector3 offset) {
  offsetPos = offset;
  FireTopChangeHandle();
}

void HeadTitleController::setPartsValid(bool valid) {
  // The flag has the opposite sense of valid, so equal values mean a change. Parked (true) and
  // asked to be valid (true) goes on; not parked (false) and asked to be valid (true) returns.
  if (valid != isUpdateSetInvalidPos) return;  // only on a change
  isUpdateSetInvalidPos = !valid;
  GameObject* go = gameObject();
  if (!go) return;
  if (HasCopy()) {
    // The groups have separate parents, so moving the root alone would leave images, labels and
    // effects where they were.
    for (auto* part : {&rectTrans, &imageTrans, &labelTrans, &effectTrans})
      if (Alive(*part)) PlaceOrHide(part->Get(), valid, Vector2());
    return;
  }
  if (valid)
    go->transform()->SetLocalPosition(Vector3());
  else
    Util::SetInvalidPos(go->transform());
}

// The unconditional form behind SetVisible. Showing derives the element flags from showType and
// places the groups; hiding parks them. Without an object only visible is stored and the listener
// told.
void HeadTitleController::setVisible(bool show) {
  visible = show;
  if (GameObject* go = gameObject()) {
    if (go->activeSelf() != show) go->SetActive(show);
    if (show) {
      hpBarVisible = (showType & kShowHp) != 0;
      huDunBarVisible = (showType & kShowHuDun) != 0 && maxHuDun != 0;
      nameVisible = (showType & kShowName) != 0;
      // Labels and effects both follow the name bit, while either bar is enough to use the image
      // group. onUpdate picks the groups to move by these flags.
      bUseEffect = bUselbl = (showType & kShowName) != 0;
      bUseImage = (showType & (kShowHp | kShowHuDun)) != 0;
      if (HasCopy()) {
        PlaceOrHide(imageTrans.Get(), (showType & kShowHp) != 0, Vector2());
        PlaceOrHide(labelTrans.Get(), (showType & kShowName) != 0, Vector2());
        PlaceOrHide(effectTrans.Get(), (showType & kShowName) != 0, Vector2());
      }
      // The groups were just placed without setPartsValid, so the parked flag is corrected by
      // hand. Left true, the next setPartsValid(false) would see no change and the title would
      // stay on screen.
      isUpdateSetInvalidPos = false;
      applyView();
    } else {
      // Switching the root object off does not hide the groups, which are no longer its children.
      setPartsValid(false);
    }
  }
  FireTopChangeHandle();
}

void HeadTitleController::SetVisible(bool show) {
  if (visible == show) return;
  setVisible(show);
}

// Lays the title out from the bottom up and then applies it. It loads a visible title on first
// need; a hidden one is laid out only if it already has an object.
void HeadTitleController::updateView() {
  // Load calls this method again, directly and through UpdateName. The guard makes those inner
  // calls return, and the outer one does the layout once Load is back.
  if (_updatingView) return;
  _updatingView = true;
  // Clears the guard on every way out, the early return and an exception included; a guard left
  // set would stop all later layouts.
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{_updatingView};
  if (visible) {
    if (!loaded) Load();
  } else if (!gameObject()) {
    return;
  }
  // The running height is each element's y. With HP bar, name and union but no celebrity line, the
  // name sits at kHpBarHeight, the union one kLineHeight above it, and the title effect at
  // kHpBarHeight + 3 * kLineHeight.
  uint32_t h = 0;
  bUseImage = false;
  if (showType & kShowHp) {
    bUseImage = true;
    hpBarVisible = true;
    h += kHpBarHeight;
  } else {
    hpBarVisible = false;
  }
  huDunBarVisible = (showType & kShowHuDun) && maxHuDun > 0;
  if (huDunBarVisible) bUseImage = true;
  refreshBars();
  if (showType & kShowName) {
    // With an icon the x that OnTouxianIconLoaded worked out is kept, so a new layout does not
    // undo the shift; without one the name is centred.
    namePos = Vector2(nTouxianIconId != 0 ? namePos.x : 0, static_cast<float>(h));
    nameVisible = true;
    h += kLineHeight;
    unionPos = Vector2(0, static_cast<float>(h));
    unionVisible = !unionName.empty();
    if (unionVisible) h += kLineHeight;
    celebrityPos = Vector2(0, static_cast<float>(h)) + celebrityOffPos;
    celebrityVisible = !sCelebrityName.empty();
    if (celebrityVisible) h += kLineHeight;
    // One more line is left free below the title effect, whether or not a celebrity line is shown.
    h += kLineHeight;
    titleEftPos = Vector2(0, static_cast<float>(h));
    titleEffectVisible = nTitleId != 0 && titleEffectPlayId != 0;
    bUselbl = true;
  } else {
    nameVisible = unionVisible = celebrityVisible = titleEffectVisible = false;
    bUselbl = false;
  }
  height_ = h;
  setVisible(visible);
  applyView();
  FireTopChangeHandle();
}

void HeadTitleController::UpdateName(const std::string& name, const std::string& sUnionName,
                                     const std::string& celebrityName) {
  // The names are stored before the Load below, because Load reads them and calls this method
  // again with them.
  charName = PlainText(name);
  unionName = PlainText(sUnionName);
  sCelebrityName = PlainText(celebrityName);
  if ((showType & kShowName) && !loaded) Load();
  nameText = sMilitaryName.empty() ? charName : Format("{0}{1}", charName, sMilitaryName);
  // Without a union name the celebrity line is lowered by one line; updateView adds this offset to
  // the line's slot.
  celebrityOffPos.y = unionName.empty() ? -static_cast<float>(kLineHeight) : 0;
  unionVisible = !unionName.empty();
  celebrityVisible = !sCelebrityName.empty();
  updateView();
}

void HeadTitleController::UpdateNameColor(const std::string& color) {
  nameColor = color;
  applyView();
}

// Changes the bit at once, but lays out only a title that is visible or loaded. For another one
// the bit waits until updateView runs.
void HeadTitleController::ShowName(bool show) {
  showType = show ? (showType | kShowName) : (showType & ~kShowName);
  if (visible || loaded) updateView();
}

void HeadTitleController::ShowHp(bool show) {
  showType = show ? (showType | kShowHp) : (showType & ~kShowHp);
  if (visible || loaded) updateView();
  refreshBars();
}

// Recomputes both bars from the stored numbers. A hidden bar keeps its last value, and without an
// object neither bar counts as visible.
void HeadTitleController::refreshBars() {
  bool ui = gameObject() != nullptr;
  hpBarVisible = ui && (showType & kShowHp);
  if (hpBarVisible) hpBarValue = BarValue(curHp, maxHp);
  huDunBarVisible = ui && (showType & kShowHuDun) && maxHuDun != 0;
  if (huDunBarVisible) huDunBarValue = BarValue(curHuDun, maxHuDun);
  applyView();
}

// The numbers are stored even without an object, so that Load can replay them once there is one.
void HeadTitleController::initHpInfo(HpBarType type, float nHp, float nMaxHp) {
  curHp = nHp;
  maxHp = nMaxHp;
  if (!gameObject()) return;
  SetHpBarColor(type);
  refreshBars();
}

void HeadTitleController::updateHp(float current, float maximum) {
  curHp = current;
  // A maximum of 0 or less means "unchanged", so a caller can send the current value alone.
  if (maximum > 0) maxHp = maximum;
  refreshBars();
}

void HeadTitleController::updateHuDun(float current, float maximum) {
  curHuDun = current;
  // Here 0 is a real value, which hides the bar; only a negative maximum keeps the old one.
  if (maximum >= 0) maxHuDun = maximum;
  refreshBars();
}

void HeadTitleController::SetHpBarColor(HpBarType type) {
  hpBarType = type;
  // The enum's number picks the sprite, so type 2 asks for "hpBar2" in the atlas.
  hpBarSprite = Format("hpBar{0}", static_cast<int32_t>(type));
  applyView();
}

// Runs the cast bar from 0 to value, holds it briefly and hides it. For a time of 2 and a value of
// 1 the fill is 0.5 after one second and 1 after two, and the bar goes at about 2.05. Without the
// slider parts nothing starts.
void HeadTitleController::ShowCastProgress(float time, float value) {
  if (!Alive(castSlider) || !Alive(castSliderTrans)) return;
  // A cast still running is stopped first, or its closing callback would hide the new bar halfway.
  stopCastTween();
  castVisible = true;
  castTime = time > 0 ? time : 0;  // NaN too: at once
  castValue = value;
  castStart = Time::time();
  castFill = 0;
  applyCast();
  // The tweens hold the title alone: it kills the sequence before it goes.
  Ref<FloatTween> fill = Tweens::To([this] { return castFill; },
                                    [this](float v) {
                                      castFill = v;
                                      if (Alive(castSlider)) castSlider->SetValue(v);
                                    },
                                    value, castTime);
  fill->SetEase(Ease::Linear);
  // The steps run one after another: fill, hold, hide. The order of the append calls is the order
  // on screen.
  mTween = Tweens::NewSequence();
  mTween->Append(fill);
  mTween->AppendInterval(kCastHold);
  mTween->AppendCallback([this] {
    castVisible = false;
    applyCast();
  });
}

// A loader set in loadIcon takes precedence over the resource manager. With neither, done is never
// called; with the manager, an object that is no texture reaches done as null.
void HeadTitleController::loadIconFile(const std::string& path, TextureDone done) {
  if (loadIcon) {
    loadIcon(path, std::move(done));
  } else if (Alive(resMgr)) {
    resMgr->LoadIcon(path, [done = std::move(done)](const Ref<EngineObject>& obj) {
      done(Ref<Texture2D>(dynamic_cast<Texture2D*>(obj.Get())));
    });
  }
}

void HeadTitleController::loadTouxianIcon() {
  // Loads wait for the loader the first Load takes; until then Load loads the stored id.
  if (nTouxianIconId == 0 || !resTaken_ || !Alive(imgTouxian)) return;
  Ref<HeadTitleController> self(this);
  // The id is captured by value, since the callback may run after the title has changed its icon
  // or its owner.
  const uint32_t id = nTouxianIconId;
  loadIconFile(Format("icons/touxian/{0}.png", id), [self, id](Ref<Texture2D> tex) {
    // A load that yields no texture, or one overtaken by another id, changes nothing.
    if (!tex || self->nTouxianIconId != id || !Alive(self->imgTouxian)) return;
    ShowWhole(self->imgTouxian.Get(), tex);
    self->applyView();  // the name text the width is measured from
    self->OnTouxianIconLoaded(static_cast<float>(tex->width()),
                              Alive(self->txtName) ? self->txtName->preferredWidth() : 0);
  });
}

void HeadTitleController::ShowOtherImage(const std::string& iconName) {
  // The same icon asked for twice keeps the load under way or the picture already shown.
  if (otherImageVisible && otherImgName == iconName) return;
  otherImgName = iconName;
  otherImagePath = Format("icons/other/{0}.png", iconName);
  otherImageVisible = true;
  otherImageLoaded = false;
  applyView();  // the icon stays hidden while otherImageLoaded is false
  if (!Alive(imgOtherIconComponent) || !resTaken_) return;
  Ref<HeadTitleController> self(this);
  loadIconFile(otherImagePath, [self, iconName](Ref<Texture2D> tex) {
    // The result counts only while this very icon is still wanted: HideOtherImg clears both the
    // name and the flag, so a late texture cannot bring a hidden icon back.
    if (!tex || !self->otherImageVisible || self->otherImgName != iconName || !Alive(self->imgOtherIconComponent))
      return;
    ShowWhole(self->imgOtherIconComponent.Get(), tex);
    self->otherImageLoaded = true;
    self->applyView();
  });
}

void HeadTitleController::HideOtherImg() {
  otherImgName.clear();
  otherImageVisible = otherImageLoaded = false;
  applyView();
}

void HeadTitleController::ShowCustom(int32_t idxFrom1, bool show) {
  // Index 1 is bit 256 and index 3 is 1024. The mask keeps the shift below 32, where it is
  // defined, so index 33 means index 1 again; indexes 25 to 32 shift the bit out and change
  // nothing.
  const uint32_t bit = 256u << (static_cast<uint32_t>(idxFrom1 - 1) & 31u);
  showType = show ? (showType | bit) : (showType & ~bit);
}

// Connects the title to its loader and object, then replays the stored state through the ordinary
// setters: offset, layout, HP, names, colours and icon. It can be entered from updateView or from
// UpdateName.
void HeadTitleController::Load() {
  if (!Alive(resMgr)) resMgr = Ref<ResourceManager>(AppFacade::LiveManager<ResourceManager>(ManagerName::Resource));
  resTaken_ = true;
  // Set before anything else is called: updateView and UpdateName load when this is false, and
  // both are called below.
  loaded = true;
  OnCreateFromPool();  // the copy, or its parts made valid
  // The lines and bars come back through the layout and the setters below, so nothing a
  // previous owner left on the copy shows.
  hpBarVisible = huDunBarVisible = nameVisible = unionVisible = celebrityVisible = false;
  castVisible = titleEffectVisible = false;
  applyView();
  RefreshPos();
  updateView();
  if (curHp != -1) initHpInfo(hpBarType, curHp, maxHp);
  if (!charName.empty()) {
    // The stored names are already escaped. A second pass through PlainText finds no less-than
    // sign left, so the text is not escaped twice.
    const std::string name = charName, sUnion = unionName, celebrity = sCelebrityName;
    UpdateName(name, sUnion, celebrity);
  } else {
    // Without a character name the union and celebrity names are emptied too.
    UpdateName("", "", "");
  }
  UpdateNameColor(nameColor.empty() ? "0xFEF0CB" : nameColor);
  SetGradientColor(gradientTop, gradientBottom);
  // The title icon stored before there was a loader; without one the name line is centred.
  if (nTouxianIconId != 0) {
    touxianVisible = bUseImage = true;
    loadTouxianIcon();
  } else {
    touxianVisible = false;
    namePos.x = 0;
  }
  // Any other icon asked for earlier is dropped here, so one that is wanted has to be asked for
  // after loading.
  HideOtherImg();
}

// Both strings are stored whatever happens, so Load can apply them to a component that did not
// exist yet. An empty top colour leaves the component as it is.
void HeadTitleController::SetGradientColor(const std::string& topColor, const std::string& bottomColor) {
  gradientTop = topColor;
  gradientBottom = bottomColor;
  gradientApplied = !topColor.empty();
  if (!gradientApplied || !Alive(oGradient)) return;
  try {
    // Both colours are parsed before the call, so one bad string leaves the old gradient whole.
    oGradient->SetNewColor(Util::HexToColor(topColor), Util::HexToColor(bottomColor));
  } catch (const std::exception& e) {
    Debug::LogError(Format("HeadTitleController: gradient colours: {0}", e.what()));
  }
}

// Stores the id and switches the icon object at once; picture and position follow when the texture
// arrives. Id 0 hides the icon and starts no load.
void HeadTitleController::SetTouxianIconId(uint32_t id) {
  nTouxianIconId = id;
  touxianVisible = id != 0;
  if (touxianVisible) bUseImage = true;
  applyView();
  loadTouxianIcon();
}

void HeadTitleController::OnTouxianIconLoaded(float textureWidth, float nameWidth) {
  bUseImage = true;
  // Icon and name are moved apart so that they stand side by side. With g = 40 and a name 100
  // wide, the icon goes to x = 10 - 70 - 20 = -80 and the name to x = 20 - 10 = 10.
  const float g = TouxianWidth(textureWidth);
  imgTouxianPos = Vector2(10 - (nameWidth + g) * 0.5f - g * 0.5f, -25.5f);
  namePos.x = g * 0.5f - 10;
  applyView();
}

void HeadTitleController::RemoveTitleUIEffect() {
  bUseEffect = false;
  // With the id back at 0, SetTitleEffect accepts the same title again and plays it anew.
  nTitleId = 0;
  titleEffectPlayId = 0;
  if (titleEffect) {
    if (auto* e = dynamic_cast<UIEffectInstance*>(titleEffect.Get())) e->Destroy();
    titleEffect = nullptr;
  }
  titleEffectVisible = false;
  applyView();
}

void HeadTitleController::SetTitleEffect(uint32_t id) {
  if (id == nTitleId) return;
  // Must come before the new id is stored, because it sets nTitleId to 0.
  RemoveTitleUIEffect();
  nTitleId = id;
  const TitleDataProvider* table = DataManager::titleDataProvider;
  const TitleData* row = id != 0 && table ? table->GetTitleInfo(id) : nullptr;
  // An id without a table row stays recorded, with no effect shown, so asking for it again does
  // nothing.
  if (!row) return;
  titleEffectPlayId = row->nEffectId;
  // Without the UI effect manager (a headless run before start-up) the effect is only recorded.
  if (auto* effects = AppFacade::LiveManager<UIEffectManager>(ManagerName::UIEffect))
    titleEffect = effects->PlayEffect(row->nEffectId, GetEffectParent(), Vector3(), nullptr, false);
  titleEffectVisible = true;
  bUseEffect = true;
  applyView();
}

void HeadTitleController::ShowAnger(int8_t value) {
  angerValue = value;
  // Only -1 hides the number; 0 is shown as a value.
  angerVisible = value != -1;
  applyView();
}

void HeadTitleController::ShowMilitaryName(const std::string& name) {
  sMilitaryName = name;
  // Built from charName and not from the shown text, so a second call replaces the suffix and does
  // not add another.
  nameText = sMilitaryName.empty() ? charName : Format("{0}{1}", charName, sMilitaryName);
  applyView();
}

Transform* HeadTitleController::GetUITransform() {
  // Asking for the transform has a lasting effect: from now until the next Init, onUpdate also
  // moves the root object, so that whatever the caller attaches to it follows the actor.
  bUseRectTrans = true;
  return gameObject() ? gameObject()->transform() : nullptr;
}

// Each frame a shown title is either placed over its actor or parked. Having no bits set, being
// too far away, being outside the main camera's view or failing the projection all lead to the
// parking at the end.
void HeadTitleController::onUpdate() {
  GameObject* go = gameObject();
  if (!actor || !go || !visible) return;
  if (showType != 0) {
    CustomActor* local = ActorMgr::localPlayer.Get();
    if (!local || !local->TF) return;  // neither moved nor hidden
    const Vector3 p = actor->GetPositon();
    // Squared lengths are compared, which spares a square root; a title exactly at kShowDistance
    // still shows.
    const bool inRange = (p - local->GetPositon()).sqrMagnitude() <= kShowDistance * kShowDistance &&
                         Util::IsAPointInACamera(Camera::main(), p);
    Vector3 s, u;
    if (inRange && WorldToUIPoint(p + offsetPos, &s, &u)) {
      inView = true;
      // Comes before the placing below, because bringing the parts back sets them to (0, 0) and
      // would overwrite the new position.
      setPartsValid(true);
      screenPoint = s;
      if (!HasCopy()) {
        if (bUseRectTrans || bUselbl || bUseImage || bUseEffect) uiPos = PlaceFloored(go->transform(), u);
        return;
      }
      if (bUseRectTrans) go->transform()->SetPosition(u);
      // One part is placed, the others take its floored anchored position.
      RectTransform* first = bUselbl ? labelTrans.Get() : bUseImage ? imageTrans.Get() : bUseEffect ? effectTrans.Get() : nullptr;
      if (!first) return;
      // The world point is set on one group and read back as an anchored position, then floored
      // for all groups in use: (120.6, 45.2) becomes (120, 45). Sharing one result keeps bars and
      // texts aligned.
      first->SetPosition(u);
      const Vector2 a = first->anchoredPosition();
      uiPos = Vector2(std::floor(a.x), std::floor(a.y));
      if (bUselbl) labelTrans->SetAnchoredPosition(uiPos);
      if (bUseImage) imageTrans->SetAnchoredPosition(uiPos);
      if (bUseEffect) effectTrans->SetAnchoredPosition(uiPos);
      return;
    }
  }
  inView = false;
  setPartsValid(false);
}

// Copies the bubble once and leaves it inactive and out of sight; later calls return at once. A
// template lacking its inner parts is logged but still adopted, as the users of those parts check
// them.
void TalkController::OnCreateFromPool() {
  if (gameObject()) return;
  GameObject* root = LogicManager::TalkPanel();
  Ref<GameObject> copy = root ? CopyTemplate(kTemplateName, root->transform()) : nullptr;
  if (!copy) {
    PooledUIObject::OnCreateFromPool();
    return;
  }
  // The bubble's frame does not draw itself; its image and text do.
  if (Ref<CanvasRenderer> r = copy->GetComponent<CanvasRenderer>()) EngineObject::DestroyImmediate(r.Get());
  tfCenter = Ref<Transform>(copy->transform()->Find("oCenterPanel"));
  rectCenter = Ref<RectTransform>(dynamic_cast<RectTransform*>(tfCenter.Get()));
  Transform* img = tfCenter ? tfCenter->Find("oImgSay") : nullptr;
  Transform* text = img ? img->Find("oTextSay") : nullptr;
  if (img) imgSay = img->gameObject()->GetComponent<Image>();
  if (text) {
    txtSay = text->gameObject()->GetComponent<Text>();
    lblSay = Ref<RectTransform>(dynamic_cast<RectTransform*>(text));
  }
  if (!rectCenter || !imgSay || !txtSay || !lblSay)
    Debug::LogError("TalkController: the template lacks oCenterPanel/oImgSay/oTextSay");
  copy->SetActive(false);
  Util::SetInvalidPos(copy->transform());
  Adopt(std::move(copy));
}

// Binds the bubble to an actor, anchored at body height until RefreshPos ties it to a title, and
// stops any line still being timed.
void TalkController::Init(CustomActor* a) {
  actor = a;
  offsetPos = a ? Vector3::up() * a->GetBodyHeight() : Vector3();
  attachedToTitle = false;
  saying_ = false;
  sayStartTime = 0;
  visible = true;  // so that the hiding below acts
  ShowSayPanel(false);
}

// Ends the timing and parks the bubble by position; the object itself stays for the next Init.
// With actor null, onUpdate does nothing.
void TalkController::OnDestroy() {
  content.clear();
  sayStartTime = sayTime = sayInterval = sayCount = 0;
  saying_ = false;
  actor = nullptr;
  screenPoint = Util::invalidPos;
  if (GameObject* go = gameObject()) Util::SetInvalidPos(go->transform());
}

void TalkController::SetSayContent(const std::string& text) {
  content = HeadTitleController::PlainText(text);
  if (!Alive(txtSay)) return;
  // Measured in the template's box, then the box and the background fit the line.
  if (Alive(lblSay)) {
    // The previous line left the box at its own size. Without this step the new text would be
    // measured against that size.
    lblSay->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, kSayWidth);
    lblSay->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, kSayHeight);
  }
  txtSay->text = content;
  const float w = txtSay->preferredWidth(), h = txtSay->preferredHeight();
  if (Alive(lblSay)) {
    lblSay->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w);
    lblSay->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h);
  }
  // The background gets the measured text size plus fixed margins, so it grows and shrinks with
  // the line.
  if (auto* bg = Alive(imgSay) ? dynamic_cast<RectTransform*>(imgSay->transform()) : nullptr) {
    bg->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, w + kSayMarginX);
    bg->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, h + kSayMarginY);
  }
}

// Skips a repeated request, so onUpdate may call it every frame. The wish is recorded even when
// there is no object.
void TalkController::ShowSayPanel(bool show) {
  if (visible == show) return;
  visible = show;
  if (GameObject* go = gameObject()) go->SetActive(show);
}

// Shows a line for `time`, then hides it for `interval`, as many times as count says. The sound is
// played here only, not on the repeats.
void TalkController::Say(const std::string& text, float time, float interval, uint8_t count, uint16_t soundId) {
  SetSayContent(text);
  ShowSayPanel(true);
  sayStartTime = Time::time();
  saying_ = true;
  sayTime = time;
  sayInterval = interval;
  // Holds the showings still to come after this one: a count of 3 leaves 2, and 0 stands for
  // kEndlessCount repeats.
  sayCount = count > 0 ? static_cast<float>(count - 1) : static_cast<float>(kEndlessCount);
  saySoundId = soundId;
  PlaySound(soundId);
}

void TalkController::PlaySound(uint16_t soundId) {
  // Named "{0:00000}.ogg" of the type Other, on the actor, as the server's battle sounds.
  if (soundId == 0 || !actor) return;
  SoundManager::PlayServerSound(soundId, false, actor->TF);
}

void TalkController::RefreshPos(HeadTitleController* title) {
  if (title && title->Visible()) {
    // Bubble and title share one offset, so both project to the same point; the panel inside the
    // bubble is then shifted to the right of the title and near its top.
    offsetPos = title->GetOffset();
    anchoredPosition = Vector2(kTitleRight, title->GetHeight() - kTitleDown);
    if (Alive(rectCenter)) rectCenter->SetAnchoredPosition(anchoredPosition);
    attachedToTitle = true;
  } else {
    offsetPos = actor ? Vector3::up() * actor->GetBodyHeight() : Vector3();
    attachedToTitle = false;
  }
}

// Timing comes before placing, so a bubble that reappears is put in its place in the same frame.
void TalkController::onUpdate() {
  if (!actor || !gameObject()) return;
  if (saying_) {
    const float now = Time::time();
    const float end = sayStartTime + sayTime;
    if (now >= end) {
      // No repeats left: the line ends for good. With count 3, time 2 and interval 1 the line
      // shows from 0 to 2, from about 3 to 5 and from about 6 to 8, and this branch is reached at
      // the third end.
      if (sayCount <= 0) {
        saying_ = false;
        sayStartTime = 0;
        ShowSayPanel(false);
      } else if (now > end + sayInterval) {
        // The next showing is timed from this frame and not from the planned moment, so a late
        // frame never shortens it.
        sayStartTime = now;
        sayCount -= 1;
        ShowSayPanel(true);
      } else {
        ShowSayPanel(false);
      }
    }
  }
  if (!visible || !actor->TF) return;
  // Bubbles are placed without a distance or view test.
  Vector3 s, u;
  // A point that cannot be projected leaves the bubble where it was.
  if (WorldToUIPoint(actor->GetPositon() + offsetPos, &s, &u)) {
    screenPoint = s;
    uiPos = PlaceFloored(gameObject()->transform(), u);
  }
}

}  // namespace OvyraExtend
