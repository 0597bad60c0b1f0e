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
#include "scene/SceneProviders.h"
#include "framework/DataManager.h"
#include "fx/UIEffectManager.h"
#include "ui/UIPlacement.h"
#include "ui/UIPools.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr float kCastHold = 0.05f;

// Sets t at the world point u and floors its local x and y to whole UI units.
Vector2 PlaceFloored(Transform* t, Vector3 u) {
  t->SetPosition(u);
  Vector3 l = t->localPosition();
  Vector2 floored(std::floor(l.x), std::floor(l.y));
  t->SetLocalPosition(Vector3(floored.x, floored.y, l.z));
  return floored;
}

float BarValue(float current, float maximum) {
  if (current == 0 || maximum == 0) return 0;
  float v = current / maximum;
  return v < HeadTitleController::kMinBar ? HeadTitleController::kMinBar : v;
}
}  // namespace

std::string HeadTitleController::PlainText(const std::string& text) {
  std::string valid = Game::Network::DecodeUtf8(reinterpret_cast<const uint8_t*>(text.data()), text.size());
  std::string out;
  out.reserve(valid.size());
  for (char c : valid) {
    if (c == '<')
      out += "&lt;";
    else
      out += c;
  }
  return out;
}

void HeadTitleController::Init(CustomActor* a, uint32_t bits, bool initVisible) {
  curHp = maxHp = curHuDun = maxHuDun = -1;
  charName.clear();
  unionName.clear();
  nameColor = "0xFEF0CB";
  offsetPos = Vector3(0, 2, 0);
  showType = bits;
  height_ = 0;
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
  castVisible = otherImageVisible = inView = false;
  otherImagePath.clear();
  touxianVisible = angerVisible = false;
  angerValue = -1;
  FireTopChangeHandle();
  setVisible(initVisible);
}

void HeadTitleController::OnDestroy() {
  TopChangeHandle = nullptr;
  castVisible = false;
  RemoveTitleUIEffect();
  if (gameObject()) {
    setPartsValid(false);
    visible = true;
    gameObject()->SetActive(true);
  }
  showType = 0;
  loaded = false;
  HideOtherImg();
  actor = nullptr;
  inView = false;
}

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

void HeadTitleController::adjustPosition(Vector3 offset) {
  offsetPos = offset;
  FireTopChangeHandle();
}

void HeadTitleController::setPartsValid(bool valid) {
  if (valid != isUpdateSetInvalidPos) return;  // only on a change
  isUpdateSetInvalidPos = !valid;
  GameObject* go = gameObject();
  if (!go) return;
  if (valid)
    go->transform()->SetLocalPosition(Vector3());
  else
    Util::SetInvalidPos(go->transform());
}

void HeadTitleController::setVisible(bool show) {
  visible = show;
  if (GameObject* go = gameObject()) {
    if (go->activeSelf() != show) go->SetActive(show);
    if (show) {
      hpBarVisible = (showType & kShowHp) != 0;
      huDunBarVisible = (showType & kShowHuDun) != 0 && maxHuDun != 0;
      nameVisible = (showType & kShowName) != 0;
      bUseEffect = bUselbl = (showType & kShowName) != 0;
      bUseImage = (showType & (kShowHp | kShowHuDun)) != 0;
      isUpdateSetInvalidPos = false;
    } else {
      setPartsValid(false);
    }
  }
  FireTopChangeHandle();
}

void HeadTitleController::SetVisible(bool show) {
  if (visible == show) return;
  setVisible(show);
}

void HeadTitleController::updateView() {
  if (_updatingView) return;
  _updatingView = true;
  struct Clear {
    bool& f;
    ~Clear() { f = false; }
  } clear{_updatingView};
  if (visible) {
    if (!loaded) Load();
  } else if (!gameObject()) {
    return;
  }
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
    namePos = Vector2(nTouxianIconId != 0 ? namePos.x : 0, static_cast<float>(h));
    nameVisible = true;
    h += kLineHeight;
    unionPos = Vector2(0, static_cast<float>(h));
    unionVisible = !unionName.empty();
    if (unionVisible) h += kLineHeight;
    celebrityPos = Vector2(0, static_cast<float>(h)) + celebrityOffPos;
    celebrityVisible = !sCelebrityName.empty();
    if (celebrityVisible) h += kLineHeight;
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
  FireTopChangeHandle();
}

void HeadTitleController::UpdateName(const std::string& name, const std::string& sUnionName,
                                     const std::string& celebrityName) {
  charName = PlainText(name);
  unionName = PlainText(sUnionName);
  sCelebrityName = PlainText(celebrityName);
  if ((showType & kShowName) && !loaded) Load();
  nameText = sMilitaryName.empty() ? charName : Format("{0}{1}", charName, sMilitaryName);
  celebrityOffPos.y = unionName.empty() ? -static_cast<float>(kLineHeight) : 0;
  unionVisible = !unionName.empty();
  celebrityVisible = !sCelebrityName.empty();
  updateView();
}

void HeadTitleController::UpdateNameColor(const std::string& color) { nameColor = color; }

void HeadTitleController::ShowName(bool show) {
  showType = show ? (showType | kShowName) : (showType & ~kShowName);
  if (visible || loaded) updateView();
}

void HeadTitleController::ShowHp(bool show) {
  showType = show ? (showType | kShowHp) : (showType & ~kShowHp);
  if (visible || loaded) updateView();
  refreshBars();
}

void HeadTitleController::refreshBars() {
  bool ui = gameObject() != nullptr;
  hpBarVisible = ui && (showType & kShowHp);
  if (hpBarVisible) hpBarValue = BarValue(curHp, maxHp);
  huDunBarVisible = ui && (showType & kShowHuDun) && maxHuDun != 0;
  if (huDunBarVisible) huDunBarValue = BarValue(curHuDun, maxHuDun);
}

void HeadTitleController::initHpInfo(HpBarType type, float nHp, float nMaxHp) {
  curHp = nHp;
  maxHp = nMaxHp;
  if (!gameObject()) return;
  SetHpBarColor(type);
  refreshBars();
}

void HeadTitleController::updateHp(float current, float maximum) {
  curHp = current;
  if (maximum > 0) maxHp = maximum;
  refreshBars();
}

void HeadTitleController::updateHuDun(float current, float maximum) {
  curHuDun = current;
  if (maximum >= 0) maxHuDun = maximum;
  refreshBars();
}

void HeadTitleController::SetHpBarColor(HpBarType type) {
  hpBarType = type;
  hpBarSprite = Format("hpBar{0}", static_cast<int32_t>(type));
}

void HeadTitleController::ShowCastProgress(float time, float value) {
  castVisible = true;
  castTime = time > 0 ? time : 0;
  castValue = value;
  castStart = Time::time();
  castFill = castTime > 0 ? 0 : value;
}

void HeadTitleController::ShowOtherImage(const std::string& iconName) {
  if (otherImageVisible && otherImgName == iconName) return;
  otherImgName = iconName;
  otherImagePath = Format("icons/other/{0}.png", iconName);
  otherImageVisible = true;
}

void HeadTitleController::HideOtherImg() {
  otherImgName.clear();
  otherImageVisible = false;
}

void HeadTitleController::ShowCustom(int32_t idxFrom1, bool show) {
  const uint32_t bit = 256u << (static_cast<uint32_t>(idxFrom1 - 1) & 31u);
  showType = show ? (showType | bit) : (showType & ~bit);
}

void HeadTitleController::Load() {
  loaded = true;
  RefreshPos();
  updateView();
  if (curHp != -1) initHpInfo(hpBarType, curHp, maxHp);
}

void HeadTitleController::SetGradientColor(const std::string& topColor, const std::string& bottomColor) {
  gradientTop = topColor;
  gradientBottom = bottomColor;
  gradientApplied = !topColor.empty();
}

void HeadTitleController::SetTouxianIconId(uint32_t id) {
  nTouxianIconId = id;
  touxianVisible = id != 0;
  if (touxianVisible) bUseImage = true;
}

void HeadTitleController::OnTouxianIconLoaded(float textureWidth, float nameWidth) {
  bUseImage = true;
  const float g = TouxianWidth(textureWidth);
  imgTouxianPos = Vector2(10 - (nameWidth + g) * 0.5f - g * 0.5f, -25.5f);
  namePos.x = g * 0.5f - 10;
}

void HeadTitleController::RemoveTitleUIEffect() {
  bUseEffect = false;
  nTitleId = 0;
  titleEffectPlayId = 0;
  if (titleEffect) {
    if (auto* e = dynamic_cast<UIEffectInstance*>(titleEffect.Get())) e->Destroy();
    titleEffect = nullptr;
  }
  titleEffectVisible = false;
}

void HeadTitleController::SetTitleEffect(uint32_t id) {
  if (id == nTitleId) return;
  RemoveTitleUIEffect();
  nTitleId = id;
  const TitleDataProvider* table = DataManager::titleDataProvider;
  const TitleData* row = id != 0 && table ? table->GetTitleInfo(id) : nullptr;
  if (!row) return;
  titleEffectPlayId = row->nEffectId;
  // Without the UI effect manager (a headless run before start-up) the effect is only recorded.
  if (auto* effects = AppFacade::LiveManager<UIEffectManager>(ManagerName::UIEffect))
    titleEffect = effects->PlayEffect(row->nEffectId, GetEffectParent(), Vector3(), nullptr, false);
  titleEffectVisible = true;
  bUseEffect = true;
}

void HeadTitleController::ShowAnger(int8_t value) {
  angerValue = value;
  angerVisible = value != -1;
}

void HeadTitleController::ShowMilitaryName(const std::string& name) {
  sMilitaryName = name;
  nameText = sMilitaryName.empty() ? charName : Format("{0}{1}", charName, sMilitaryName);
}

Transform* HeadTitleController::GetUITransform() {
  bUseRectTrans = true;
  return gameObject() ? gameObject()->transform() : nullptr;
}

void HeadTitleController::onUpdate() {
  if (castVisible) {
    float elapsed = Time::time() - castStart;
    if (elapsed >= castTime + kCastHold)
      castVisible = false;
    else
      castFill = elapsed >= castTime ? castValue : castValue * elapsed / castTime;
  }
  GameObject* go = gameObject();
  if (!actor || !go || !visible) return;
  if (showType != 0) {
    CustomActor* local = ActorMgr::localPlayer.Get();
    if (!local || !local->TF) return;  // neither moved nor hidden
    const Vector3 p = actor->GetPositon();
    const bool inRange = (p - local->GetPositon()).sqrMagnitude() <= kShowDistance * kShowDistance &&
                         Util::IsAPointInACamera(Camera::main(), p);
    Vector3 s, u;
    if (inRange && WorldToUIPoint(p + offsetPos, &s, &u)) {
      inView = true;
      setPartsValid(true);
      screenPoint = s;
      if (bUseRectTrans || bUselbl || bUseImage || bUseEffect) uiPos = PlaceFloored(go->transform(), u);
      return;
    }
  }
  inView = false;
  setPartsValid(false);
}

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
  if (text) txtSay = text->gameObject()->GetComponent<Text>();
  if (!rectCenter || !imgSay || !txtSay) Debug::LogError("TalkController: the template lacks oCenterPanel/oImgSay/oTextSay");
  copy->SetActive(false);
  Util::SetInvalidPos(copy->transform());
  Adopt(std::move(copy));
}

void TalkController::Init(CustomActor* a) {
  actor = a;
  offsetPos = a ? Vector3::up() * a->GetBodyHeight() : Vector3();
  attachedToTitle = false;
  saying_ = false;
  sayStartTime = 0;
  visible = true;  // so that the hiding below acts
  ShowSayPanel(false);
}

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
  if (Alive(txtSay)) txtSay->text = content;
}

void TalkController::ShowSayPanel(bool show) {
  if (visible == show) return;
  visible = show;
  if (GameObject* go = gameObject()) go->SetActive(show);
}

void TalkController::Say(const std::string& text, float time, float interval, uint8_t count, uint16_t soundId) {
  SetSayContent(text);
  ShowSayPanel(true);
  sayStartTime = Time::time();
  saying_ = true;
  sayTime = time;
  sayInterval = interval;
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
    offsetPos = title->GetOffset();
    anchoredPosition = Vector2(kTitleRight, static_cast<float>(title->Height()) - kTitleDown);
    if (Alive(rectCenter)) rectCenter->SetAnchoredPosition(anchoredPosition);
    attachedToTitle = true;
  } else {
    offsetPos = actor ? Vector3::up() * actor->GetBodyHeight() : Vector3();
    attachedToTitle = false;
  }
}

void TalkController::onUpdate() {
  if (!actor || !gameObject()) return;
  if (saying_) {
    const float now = Time::time();
    const float end = sayStartTime + sayTime;
    if (now >= end) {
      if (sayCount <= 0) {
        saying_ = false;
        sayStartTime = 0;
        ShowSayPanel(false);
      } else if (now > end + sayInterval) {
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
  if (WorldToUIPoint(actor->GetPositon() + offsetPos, &s, &u)) {
    screenPoint = s;
    uiPos = PlaceFloored(gameObject()->transform(), u);
  }
}

}  // namespace OvyraExtend
