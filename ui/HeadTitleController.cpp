// The head title's and the speech bubble's state: names, bars, cast bar, offsets, timing.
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
#include "ui/UIPools.h"

namespace OvyraExtend {

using namespace OvyraEngine;

namespace {
constexpr float kCastHold = 0.05f;
constexpr float kUnionLineShift = 25.0f;

// Inside the main camera's view: in front of it and within the viewport rectangle.
bool InMainView(Vector3 world, Vector3* viewport) {
  Camera* cam = Camera::main();
  if (!cam) return false;
  Vector3 v = cam->WorldToViewportPoint(world);
  if (viewport) *viewport = v;
  return v.z > 0 && v.x >= 0 && v.x <= 1 && v.y >= 0 && v.y <= 1;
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

void HeadTitleController::Init(CustomActor* a, uint32_t bits, bool startVisible) {
  actor = a;
  hp = huDun = -1;
  hpMax = 0;
  huDunMax = -1;
  nameText.clear();
  unionText.clear();
  celebrityText.clear();
  militaryName.clear();
  unionVisible = celebrityVisible = false;
  celebrityY = 0;
  nameColor = "0xFEF0CB";
  showBits = bits;
  castVisible = otherImageVisible = usedByOthers = inView = false;
  otherImagePath.clear();
  plainName.clear();
  gradientTop.clear();
  gradientBottom.clear();
  gradientApplied = touxianVisible = angerVisible = false;
  touxianIconId = titleEffectId = 0;
  angerValue = 255;
  refreshBars();
  RefreshPos();
  visible = !startVisible;  // so that SetVisible applies the start state
  SetVisible(startVisible);
}

void HeadTitleController::OnDestroy() {
  TopChangeHandle = nullptr;
  castVisible = false;
  otherImageVisible = false;
  actor = nullptr;
  visible = false;
  inView = false;
  showBits = 0;
  usedByOthers = false;
}

void HeadTitleController::RefreshPos() {
  ++refreshCount;
  if (!actor) {
    adjustPosition(Vector3());
    return;
  }
  float h = actor->GetBodyHeight();
  if (actor->actorType == ActorType::ePlayer && globalNumber)
    if (auto add = globalNumber("fPlayNameAddHeight")) h += static_cast<float>(*add);
  adjustPosition(Vector3::up() * h);
}

void HeadTitleController::adjustPosition(Vector3 offset) {
  headOffset = offset;
  if (TopChangeHandle) TopChangeHandle(this);
}

void HeadTitleController::SetVisible(bool show) {
  if (visible == show) return;
  visible = show;
  if (TopChangeHandle) TopChangeHandle(this);
}

void HeadTitleController::UpdateName(const std::string& name, const std::string& unionName,
                                     const std::string& celebrityName) {
  plainName = PlainText(name);
  nameText = Format("{0}{1}", plainName, militaryName);
  unionText = PlainText(unionName);
  celebrityText = PlainText(celebrityName);
  unionVisible = !unionText.empty();
  celebrityY = unionVisible ? 0 : kUnionLineShift;
  celebrityVisible = !celebrityText.empty();
}

void HeadTitleController::UpdateNameColor(const std::string& color) { nameColor = color; }

void HeadTitleController::ShowName(bool show) {
  showBits = show ? (showBits | kShowName) : (showBits & ~kShowName);
}

void HeadTitleController::ShowHp(bool show) {
  showBits = show ? (showBits | kShowHp) : (showBits & ~kShowHp);
  refreshBars();
}

namespace {
float BarValue(float current, float maximum) {
  if (current == 0 || maximum == 0) return 0;
  float v = current / maximum;
  return v < HeadTitleController::kMinBar ? HeadTitleController::kMinBar : v;
}
}  // namespace

void HeadTitleController::refreshBars() {
  bool ui = gameObject() != nullptr;
  hpBarVisible = ui && (showBits & kShowHp);
  if (hpBarVisible) hpBarValue = BarValue(hp, hpMax);
  huDunBarVisible = ui && (showBits & kShowHuDun) && huDunMax != 0;
  if (huDunBarVisible) huDunBarValue = BarValue(huDun, huDunMax);
}

void HeadTitleController::updateHp(float current, float maximum) {
  hp = current;
  if (maximum > 0) hpMax = maximum;
  refreshBars();
}

void HeadTitleController::updateHuDun(float current, float maximum) {
  huDun = current;
  if (maximum >= 0) huDunMax = maximum;
  refreshBars();
}

void HeadTitleController::SetHpBarColor(HpBarType type) {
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
  otherImagePath = Format("icons/other/{0}.png", iconName);
  otherImageVisible = true;
}

void HeadTitleController::HideOtherImg() { otherImageVisible = false; }

void HeadTitleController::ShowCustom(int32_t slot, bool show) {
  if (slot < 0 || slot > 23) return;
  const uint32_t bit = 256u << slot;
  showBits = show ? (showBits | bit) : (showBits & ~bit);
}

void HeadTitleController::Load() {
  refreshBars();
  RefreshPos();
}

void HeadTitleController::SetGradientColor(const std::string& topColor, const std::string& bottomColor) {
  gradientTop = topColor;
  gradientBottom = bottomColor;
  gradientApplied = !topColor.empty();
}

void HeadTitleController::SetTouxianIconId(uint32_t id) {
  touxianIconId = id;
  touxianVisible = id != 0;
}

void HeadTitleController::SetTitleEffect(uint32_t id) { titleEffectId = id; }

void HeadTitleController::ShowAnger(uint8_t value) {
  angerValue = value;
  angerVisible = value != 255;
}

void HeadTitleController::ShowMilitaryName(const std::string& name) {
  militaryName = name;
  nameText = Format("{0}{1}", plainName, militaryName);
}

Transform* HeadTitleController::GetUITransform() {
  usedByOthers = true;
  return gameObject() ? gameObject()->transform() : nullptr;
}

uint32_t HeadTitleController::Height() const {
  uint32_t h = 0;
  if (showBits & kShowName) h += 24 + (unionVisible ? 25 : 0) + (celebrityVisible ? 25 : 0);
  if (showBits & kShowHp) h += 12;
  if (huDunBarVisible) h += 8;
  return h;
}

void HeadTitleController::onUpdate() {
  if (castVisible) {
    float elapsed = Time::time() - castStart;
    if (elapsed >= castTime + kCastHold)
      castVisible = false;
    else
      castFill = elapsed >= castTime ? castValue : castValue * elapsed / castTime;
  }
  inView = false;
  if (!actor || !actor->TF) return;
  CustomActor* local = ActorMgr::localPlayer.Get();
  if (!local || !local->TF) return;
  Vector3 pos = actor->TF->position();
  if (Vector3::Distance(pos, local->TF->position()) > kShowDistance) return;
  inView = InMainView(pos + headOffset, &screenPoint);
}

void TalkController::Init(CustomActor* a) {
  actor = a;
  offset = a ? Vector3::up() * a->GetBodyHeight() : Vector3();
  attachedToTitle = false;
  visible = false;
  showing = false;
  remaining = 0;
  content.clear();
}

void TalkController::OnDestroy() {
  content.clear();
  showTime = interval = phaseEnd = 0;
  remaining = 0;
  showing = false;
  actor = nullptr;
  visible = false;
  screenPoint = Vector3(-10000, -10000, 0);
}

void TalkController::Say(const std::string& text, float time, float pause, uint8_t count, uint16_t soundId) {
  content = HeadTitleController::PlainText(text);
  showTime = time;
  interval = pause;
  remaining = count == 0 ? kEndlessCount : count;
  showing = true;
  visible = true;
  phaseEnd = Time::time() + showTime;
  // The voice is a sound-folder wave named by its five-digit id.
  if (soundId == 0) return;
  if (auto* s = AppFacade::LiveManager<SoundManager>(ManagerName::Sound))
    s->Play2DSound(SoundType::NPC, Util::BuildWaveNameString(soundId));
}

void TalkController::RefreshPos(HeadTitleController* title) {
  if (title && title->visible) {
    offset = title->headOffset;
    anchoredPosition = Vector2(53, static_cast<float>(title->Height()) - 20);
    attachedToTitle = true;
  } else {
    offset = actor ? Vector3::up() * actor->GetBodyHeight() : Vector3();
    anchoredPosition = Vector2(0, 0);
    attachedToTitle = false;
  }
}

void TalkController::onUpdate() {
  if (remaining > 0) {
    float now = Time::time();
    while (remaining > 0 && now >= phaseEnd) {
      if (showing) {
        showing = false;
        --remaining;
        phaseEnd += interval;
      } else {
        showing = true;
        phaseEnd += showTime;
      }
      if (showTime <= 0 && interval <= 0) {  // nothing to time: one step per frame
        break;
      }
    }
    visible = remaining > 0 && showing;
  }
  if (actor && actor->TF) InMainView(actor->TF->position() + offset, &screenPoint);
}

}  // namespace OvyraExtend
