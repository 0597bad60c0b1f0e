#include "app/DemoBindings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "actors/ActorMgr.h"
#include "skills/BattleModule.h"
#include "actors/CustomActor.h"
#include "app/FrameComponents.h"
#include "app/LuaHelper.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/ObjectPoolManager.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Material.h"
#include "engine/Microphone.h"
#include "engine/RenderTexture.h"
#include "engine/Transform.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "fx/SoundManager.h"
#include "net/LogicManager.h"
#include "platform/PhotoControl.h"
#include "scene/MapComponent.h"
#include "scene/SceneDataProvider.h"
#include "scene/ShadowUISceneCamera.h"
#include "script_bridge/BindKit.h"
#include "skills/SkillModule.h"
#include "engine/ui/ScrollRect.h"
#include "ui/EventTriggerListener.h"
#include "ui/FadeComponent.h"
#include "ui/TargetHead.h"
#include "ui/MoveComponents.h"
#include "ui/lists/LuaListBox.h"
#include "ui/richtext/QenRichText.h"
#include "ui/UIWidgets.h"
#include "ui/UIPools.h"
#include "ui/PanelFloatTip.h"
#include "engine/core/Boxed.h"

namespace OvyraExtend {

namespace {

using namespace OvyraEngine;

// The UI stage the crowd battle plays on: "UISceneRoot" with its "Main Camera", made once.
Ref<GameObject> MakeUISceneRoot() {
  if (Ref<GameObject> root = GameObject::Find("UISceneRoot"); Alive(root)) return root;
  Ref<GameObject> root = GameObject::Create("UISceneRoot");
  Ref<GameObject> cam = GameObject::Create("Main Camera");
  cam->transform()->SetParent(root->transform(), false);
  cam->AddComponent<Camera>();
  return root;
}

bool ActorAlive(uint32_t id) {
  CustomActor* a = ActorMgr::GetActor(id);
  return a && !a->IsDead();
}

// The local player's normal attack on an actor, facing it; false while either is missing.
bool NormalAttack(uint32_t target, uint8_t combo) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  CustomActor* t = ActorMgr::GetActor(target);
  if (!me || !t || t->IsDead()) return false;
  Vector2 from = me->GetPlanePositon(), to = t->GetPlanePositon();
  float dx = to.x - from.x, dz = to.y - from.y;
  const float len = std::sqrt(dx * dx + dz * dz);
  if (len > 1e-4f) {
    dx /= len;
    dz /= len;
  } else {
    dx = 0;
    dz = 1;
  }
  BattleModule::SendNormalAttack(dx, dz, combo, target);
  return true;
}

// The local player's cast of a skill from its first slot, as a press of that slot's button.
bool CastSkill(uint32_t skill, uint32_t level) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  SkillModule* m = me ? me->skillModule() : nullptr;
  if (!m) return false;
  m->updateCastedSkill(1, skill, level, true);
  return m->StartSkillHit(1);
}

// The UI stage's shadow camera, set up once under "UISceneRoot"; what it was set up with.
std::string SetUpStageShadow() {
  Ref<GameObject> root = MakeUISceneRoot();
  Ref<ShadowUISceneCamera> shadow;
  if (Ref<GameObject> old = GameObject::Find("UISceneRoot/ShadowCamera"); Alive(old)) {
    shadow = old->GetComponent<ShadowUISceneCamera>();
  } else {
    Ref<GameObject> go = GameObject::Create("ShadowCamera");
    go->transform()->SetParent(root->transform(), false);
    shadow = go->AddComponent<ShadowUISceneCamera>();
    shadow->SceneRoot = Ref<Transform>(root->transform());
    shadow->OnInitDone();
  }
  Camera* cam = shadow ? shadow->camera() : nullptr;
  RenderTexture* rt = shadow ? shadow->rt() : nullptr;
  if (!cam || !rt) return "no shadow camera";
  return fmt::format("{} camera, depth {}, culling mask {:#x}, target {} x {}, strength {:.2f}, {} receiver groups, "
                     "SHADOW_ON {}",
                     cam->orthographic ? "orthographic" : "perspective", cam->depth, cam->cullingMask, rt->width(),
                     rt->height(), shadow->mShadowStrength, shadow->shadowMats().size(),
                     Shader::IsKeywordEnabled("SHADOW_ON") ? "on" : "off");
}

MapComponent* OpenedMap() {
  Ref<GameObject> panel = GameObject::Find("MapPanel");
  return Alive(panel) ? panel->GetComponent<MapComponent>().Get() : nullptr;
}

// The map panel of a scene with a blank picture of its map's size; false without its map row.
bool OpenMap(int32_t sceneId) {
  const SceneMapInfo* row =
      DataManager::sceneDataProvider ? DataManager::sceneDataProvider->GetSceneMapInfo(sceneId) : nullptr;
  if (!row) return false;
  if (MapComponent* old = OpenedMap()) EngineObject::DestroyImmediate(old->gameObject());
  Ref<GameObject> panel = GameObject::Create("MapPanel");
  panel->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
  Ref<MapComponent> openMap = panel->AddComponent<MapComponent>();
  Ref<MapInfo> info = panel->AddComponent<MapInfo>();
  info->srcMapWidth = static_cast<float>(row->srcMapWidth);
  info->srcMapHeight = static_cast<float>(row->srcMapHeight);
  openMap->SetSceneId(sceneId);
  openMap->SetMapInfo(info.Get());
  openMap->LoadTexture(MakeRef<Texture2D>("map", row->srcMapWidth * 2, row->srcMapHeight * 2, std::vector<uint8_t>{}).Get());
  openMap->SetRecieveClick();
  return openMap->bgReady;
}

// Where the open map shows the local player's arrow.
std::string MapArrow() {
  MapComponent* openMap = OpenedMap();
  if (!openMap || !openMap->arrTr) return "no arrow";
  const Vector3 p = openMap->arrTr->localPosition();
  return fmt::format("({:.1f}, {:.1f})", p.x, p.y);
}

// A click on the open map at a screen point; where the local player then walks.
std::string ClickMap(float x, float y) {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  MapComponent* openMap = OpenedMap();
  if (!openMap || !Alive(openMap->mapObject) || !me) return "no map or no player";
  PointerEventData e;
  e.position = Vector2(x, y);
  Ref<PointerEventData> data(new PointerEventData(e));
  if (Ref<EventTriggerListener> l = EventTriggerListener::Get(openMap->mapObject.Get(), EventTriggerType::PointerClick, true))
    l->Raise(data);
  if (!me->UnderPathing()) return fmt::format("no walk in scene {}", LogicManager::sceneId);
  const size_t n = me->GetWayPointsCount();
  if (n == 0) return fmt::format("a walk in scene {}, its path on the way", LogicManager::sceneId);
  const Vector2 end = me->pathWayPoints[n - 1];
  return fmt::format("a walk in scene {} of {} way points to ({:.1f}, {:.1f})", LogicManager::sceneId, n, end.x, end.y);
}

// What a change into an area does with its music: the area's background music (property
// type 7) plays, and an area without one stops it. The music's name, or "none".
std::string PlayAreaMusic(int32_t areaId) {
  const SceneDataProvider* p = DataManager::sceneDataProvider;
  const SceneAreaProperty* prop = p ? p->GetSceneAreaDataProperty(areaId, SceneAreaPropertyType::eSceneBGM) : nullptr;
  SoundManager* sound = LuaHelper::GetSoundManager();
  if (!sound) return "none (no sound manager)";
  if (!prop || prop->value.bgm.empty()) {
    sound->StopBGM();
    return "none";
  }
  sound->PlayBGM(prop->value.bgm, false);
  return prop->value.bgm;
}

// Where the local player stands, as "(x, z)".
std::string LocalPlayerAt() {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  if (!me) return "nowhere (no local player)";
  const Vector3 p = me->GetPositon();
  return fmt::format("({:.1f}, {:.1f})", p.x, p.z);
}

// ---- the chat panel: a scroll view 600 by 400 whose content carries a script list

constexpr Vector2 kChatView{600, 400};

LuaListBox* OpenedChat() {
  Ref<GameObject> content = GameObject::Find("ChatPanel/Content");
  return Alive(content) ? content->GetComponent<LuaListBox>().Get() : nullptr;
}

// A scroll view of the given size under a fresh object of that name, whose content (anchored
// top left) carries a script list; an older panel of the name goes first.
Ref<LuaListBox> OpenScrollList(const char* name, Vector2 size) {
  if (Ref<GameObject> old = GameObject::Find(name); Alive(old)) EngineObject::DestroyImmediate(old.Get());
  Ref<GameObject> panel = GameObject::Create(name);
  panel->AddComponent<RectTransform>()->SetSizeDelta(size);
  Ref<ScrollRect> scroll = panel->AddComponent<ScrollRect>();
  Ref<GameObject> content = GameObject::Create("Content");
  Ref<RectTransform> rect = content->AddComponent<RectTransform>();
  rect->SetAnchorMin(Vector2(0, 1));
  rect->SetAnchorMax(Vector2(0, 1));
  rect->SetPivot(Vector2(0, 1));
  content->transform()->SetParent(panel->transform(), false);
  scroll->content = rect;
  return content->AddComponent<LuaListBox>();
}

Ref<LuaListBox> OpenChat() { return OpenScrollList("ChatPanel", kChatView); }

// A rich text filling an item, for the item's script functions to fill.
Ref<LuaRichText> AddChatText(LuaListItem* item) {
  if (!Alive(item)) return nullptr;
  const RectTransform* itemRect = RectTransform::Of(item->transform());
  Ref<GameObject> go = GameObject::Create("Text");
  Ref<RectTransform> rect = go->AddComponent<RectTransform>();
  rect->SetAnchorMin(Vector2(0, 1));
  rect->SetAnchorMax(Vector2(0, 1));
  rect->SetPivot(Vector2(0, 1));
  rect->SetSizeDelta(itemRect ? itemRect->sizeDelta() : Vector2(kChatView.x, 40));
  go->transform()->SetParent(item->transform(), false);
  return go->AddComponent<LuaRichText>();
}

// The entries of the lines inside the view, top to bottom, as "a..b"; "none" when none.
std::string ChatVisible() {
  LuaListBox* list = OpenedChat();
  if (!list || !Alive(list->m_Rect)) return "none";
  const float top = list->m_Rect->anchoredPosition().y;
  int first = -1, last = -1;
  for (const Ref<RectTransform>& it : list->m_InstantiateItems) {
    if (!it->gameObject()->activeSelf()) continue;
    const float y = it->anchoredPosition().y + top, h = it->sizeDelta().y;
    if (y - h >= 0 || y <= -kChatView.y) continue;  // above or below the view
    const int e = it->gameObject()->GetComponent<ListItem>()->IndexInData;
    first = first < 0 ? e : std::min(first, e);
    last = std::max(last, e);
  }
  return first < 0 ? "none" : fmt::format("{}..{}", first, last);
}

// A press and a click on the first link of a rich text through the event system's handlers.
std::string ClickFirstLink(QenRichText* text) {
  if (!Alive(text)) return "no text";
  if (!GameObject::Find("UICamera")) return "no UI camera";  // the text maps taps through it
  for (const auto& line : text->lines())
    for (const auto& link : line->linkDatas) {
      const Vector3 world =
          text->transform()->TransformPoint(Vector3((link->xMin + link->xMax) / 2, (link->yMin + link->yMax) / 2, 0));
      Ref<PointerEventData> e(new PointerEventData());
      e->position = Vector2(world.x, world.y);
      e->pressPosition = e->position;
      GameObject* go = text->gameObject();
      ExecuteEvents::Execute(go, e.Get(), &IPointerDownHandler::OnPointerDown);
      ExecuteEvents::Execute(go, e.Get(), &IPointerUpHandler::OnPointerUp);
      ExecuteEvents::Execute(go, e.Get(), &IPointerClickHandler::OnPointerClick);
      return "clicked";
    }
  return "no link";
}

// A tap on the first link of the line that shows an entry, as the pointer gives it.
std::string ClickChatLink(int32_t entry) {
  LuaListBox* list = OpenedChat();
  if (!list) return "no chat";
  if (!GameObject::Find("UICamera")) return "no UI camera";
  for (const Ref<RectTransform>& it : list->m_InstantiateItems) {
    if (!it->gameObject()->activeSelf() || it->gameObject()->GetComponent<ListItem>()->IndexInData != entry) continue;
    Ref<LuaRichText> text = it->gameObject()->GetComponentInChildren<LuaRichText>();
    return text ? ClickFirstLink(text.Get()) : "no text";
  }
  return "not shown";
}

// ---- the UI components section: a list panel of its own, a rich text, a sprite player

// A scroll view 400 by 300 whose content carries a script list, "UiDemoPanel".
Ref<LuaListBox> OpenUiDemoList() { return OpenScrollList("UiDemoPanel", {400, 300}); }

// A rich text 400 by 60 on an object of its own.
Ref<LuaRichText> MakeRichText(const std::string& name) {
  Ref<GameObject> go = GameObject::Create(name);
  Ref<RectTransform> rect = go->AddComponent<RectTransform>();
  rect->SetSizeDelta(Vector2(400, 60));
  rect->SetPivot(Vector2(0, 1));
  return go->AddComponent<LuaRichText>();
}

// A sprite player beside an image, and a sheet of frames named prefix + 1..count (and as
// many others that the prefix leaves out) for it.
Ref<UISpriteAnimation> MakeSpritePlayer(const std::string& name) {
  Ref<GameObject> go = GameObject::Create(name);
  go->AddComponent<RectTransform>();
  go->AddComponent<Image>();
  return go->AddComponent<UISpriteAnimation>();
}
Ref<ObjectArray> SpriteSheet(const std::string& prefix, int32_t count) {
  std::vector<Ref<Object>> sprites;
  for (int32_t i = 1; i <= count; ++i) {
    sprites.push_back(MakeRef<Sprite>(prefix + std::to_string(i), nullptr, Rect(0, 0, 32, 32), Vector2(0.5f, 0.5f)));
    sprites.push_back(MakeRef<Sprite>("other_" + std::to_string(i), nullptr, Rect(0, 0, 32, 32), Vector2(0.5f, 0.5f)));
  }
  return MakeRef<ObjectArray>(Sprite::StaticType(), std::move(sprites));
}
// The name of the frame the player's image shows.
std::string FrameShown(UISpriteAnimation* player) {
  Image* image = Alive(player) ? player->GetComponent<Image>().Get() : nullptr;
  return image && image->sprite ? image->sprite->name() : "none";
}

// Speaks the stand-in voice into a running capture; the samples it took.
int32_t SpeakIntoMicrophone(float seconds) {
  const std::vector<float> tone = Microphone::Tone(static_cast<int>(seconds * 8000), 8000);
  return static_cast<int32_t>(Microphone::Feed(tone));
}

// A UI image that shows a player's photo, under the name given.
PhotoComponent* MakePhotoFrame(const std::string& name) {
  Ref<GameObject> go = GameObject::Create(name);
  go->AddComponent<RectTransform>()->SetSizeDelta({96, 96});
  go->AddComponent<Image>();
  return go->AddComponent<PhotoComponent>().Get();
}

// What the photo frame of that name shows: "nothing", or the picture's name and size.
std::string PhotoShown(const std::string& name) {
  Ref<GameObject> go = GameObject::Find(name);
  Ref<Image> image = Alive(go) ? go->GetComponent<Image>() : nullptr;
  if (!Alive(image) || !image->sprite || !image->sprite->texture()) return "nothing";
  const Texture2D* tex = image->sprite->texture();
  return fmt::format("{} ({}x{})", tex->name(), tex->width(), tex->height());
}

// What the demo's managers section reaches through the engine's component functions,
// which scripts do not have: a plain scene object, the pool manager of the managers'
// object, and a late-update component on an object of its own.
Ref<GameObject> MakeObject(std::string name) { return GameObject::Create(name); }
Ref<ObjectPoolManager> PoolManager() {
  AppFacade* f = AppFacade::Instance();
  return f ? f->GetManager<ObjectPoolManager>(ManagerName::ObjectPool) : nullptr;
}
Ref<LateUpdateComponent> AddLateUpdate(std::string name) {
  return GameObject::Create(name)->AddComponent<LateUpdateComponent>();
}

// The local player's target panel, if its HUD has one.
TargetHead* PanelOfHud() {
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  ActorController* hud = me ? me->GetActorController() : nullptr;
  return hud ? hud->GetTargetHead() : nullptr;
}

// Selects an actor as a tap on it does; whether the target panel then shows.
bool SelectTarget(uint32_t id) {
  CustomActor* a = ActorMgr::GetActor(id);
  if (!a) return false;
  ActorMgr::SetCurrentSelectTarget(a, false);
  TargetHead* head = PanelOfHud();
  return head && head->IsTargetHeadVisible();
}

std::string TextOf(const Ref<Text>& t) { return Alive(t) ? t->text : std::string("-"); }
std::string SpriteOf(const Ref<Image>& i) { return Alive(i) && i->sprite ? i->sprite->name() : std::string("-"); }

// What the target panel shows: the boss group's name, bars and number, or the ordinary
// group's name, level and bar.
std::string TargetPanel() {
  TargetHead* head = PanelOfHud();
  if (!head) return "no target panel";
  if (!head->IsTargetHeadVisible()) return "closed";
  if (head->isBossTarget) {
    const float fill = Alive(head->_BossHpProgress) ? head->_BossHpProgress->value() : 0;
    return fmt::format("boss \"{}\", {} of {} bars left, bar {} over {} at {:.2f}, \"{}\"", TextOf(head->_targetBossName),
                       head->lastHpCount, head->nDefaultHpCount, SpriteOf(head->_bossHpFill),
                       SpriteOf(head->_bossHpBack), fill, TextOf(head->_oBossHpValue));
  }
  const float fill = Alive(head->_targetHpProgress) ? head->_targetHpProgress->value() : 0;
  return fmt::format("\"{}\" level \"{}\", bar at {:.2f}, \"{}\"", TextOf(head->_targetName),
                     TextOf(head->_targetLevel), fill, TextOf(head->_targetHpProgressText));
}

// The screen fade's alpha and the text line it shows.
std::string FadeShown() {
  FadeComponent* fade = FadeComponent::instance();
  if (!fade) return "no fade";
  std::string text = fade->ShownText();
  std::replace(text.begin(), text.end(), '\n', '/');
  return fmt::format("alpha {:.2f}, text \"{}\"", fade->Alpha(), text);
}

// An object that a move carries from one object's pose to another's.
MoveObject2Object* MakeMover(const std::string& name) {
  return GameObject::Create(name)->AddComponent<MoveObject2Object>().Get();
}

// The framework's per-frame component on "UpdateObject", which the utilities section finds
// through the engine's component functions that scripts do not have.
Ref<UpdateComponent> FrameUpdater() {
  Ref<GameObject> go = GameObject::Find("UpdateObject");
  return go ? go->GetComponent<UpdateComponent>() : nullptr;
}

// Whether a scene's main camera is there, through which titles and tips are placed.
bool HasMainCamera() { return Camera::main() != nullptr; }

// The head titles in view of the actors other than the local player, one line each: the
// name, the HP bar, where the title stands on the screen and its title effect; then how
// many titles are hidden (far from the local player or out of the camera's view).
std::string HeadTitleReport() {
  std::string out;
  int hidden = 0;
  ActorMgr::ForEachActorExceptLocal([&](CustomActor* a) {
    HeadTitleController* t = a->headTitleComp.Get();
    if (!t) return false;  // false: on to the next actor
    if (!t->inView) {
      ++hidden;
      return false;
    }
    const std::string name = Alive(t->txtName) ? t->txtName->text : t->nameText;
    const float hp = Alive(t->hpSlider) ? t->hpSlider->value() : t->hpBarValue;
    if (!out.empty()) out += "; ";
    out += fmt::format("{} '{}' hp {:.2f} at ({:.0f}, {:.0f})", a->globalId(), name, hp, t->screenPoint.x,
                       t->screenPoint.y);
    if (t->nTitleId != 0) {
      out += fmt::format(" title {} effect {}", t->nTitleId, t->titleEffectPlayId);
      if (!t->titleEffect) out += " (not playing)";
    }
    if (!t->HasCopy()) out += " (no copy)";
    return false;
  });
  if (out.empty()) out = "none in view";
  return out + fmt::format("; {} hidden", hidden);
}

// An actor's talk bubble: its line, whether it shows, the size of its background.
std::string BubbleReport(uint32_t globalId) {
  CustomActor* a = ActorMgr::GetActor(globalId);
  TalkController* talk = a ? a->GetTalkController(false) : nullptr;
  if (!talk) return "no bubble";
  std::string size = "no copy";
  if (Alive(talk->imgSay))
    if (auto* bg = RectTransform::Of(talk->imgSay->transform()))
      size = fmt::format("{:.0f}x{:.0f}", bg->sizeDelta().x, bg->sizeDelta().y);
  return fmt::format("'{}' {} {} at ({:.0f}, {:.0f})", talk->content, talk->visible ? "shown" : "hidden", size,
                     talk->screenPoint.x, talk->screenPoint.y);
}

// The digit sprites a number shows, in order (its parked characters left out).
std::string DigitSprites(const NumText* num) {
  std::string out;
  if (!num) return out;
  for (size_t i = 0; i < num->mtNumImgs.size() && i < num->mtNumRTObjs.size(); ++i) {
    const Image* img = num->mtNumImgs[i].Get();
    RectTransform* rt = num->mtNumRTObjs[i].Get();
    // Characters beyond the number are parked far to the left of the row.
    if (!Alive(img) || !Alive(rt) || rt->anchoredPosition().x < 0) continue;
    if (!out.empty()) out += " ";
    out += img->sprite ? img->sprite->name() : std::string("?");
  }
  return out;
}

// The live float tips: kind, number, its digit sprites and where each stands on the screen.
std::string TipReport() {
  std::string out;
  Camera* ui = LogicManager::UiCamera();
  for (const Ref<PanelFloatTip>& tip : CameraRelatedMgr::Instance().mFloatTipList) {
    if (!tip || !tip->gameObject()) continue;
    const Vector3 s = ui ? ui->WorldToScreenPoint(tip->gameObject()->transform()->position()) : Vector3();
    if (!out.empty()) out += "; ";
    out += fmt::format("{} {} [{}] at ({:.0f}, {:.0f})", PanelFloatTip::StateName(tip->mType), tip->mNumber,
                       DigitSprites(tip->mNumText.Get()), s.x, s.y);
  }
  return out.empty() ? "no tips" : out;
}

// A ring chart of the two shares and, below it, a sprite player over the number sprites
// of one style, made once under "RingAndSprites"; the ring's vertex count.
int32_t MakeRingAndSpritePlayer(float first, float second) {
  Ref<GameObject> go = GameObject::Find("RingAndSprites");
  if (!Alive(go)) {
    go = GameObject::Create("RingAndSprites");
    go->AddComponent<RectTransform>();
    go->AddComponent<RingGraphic>();
    Ref<GameObject> icon = GameObject::Create("Digits");
    icon->AddComponent<RectTransform>()->SetParent(go->transform(), false);
    icon->AddComponent<Image>();
    icon->AddComponent<UISpriteAnimation>();
  }
  auto ring = go->GetComponent<RingGraphic>();
  ring->Init(100, 80, 1.5f);
  ring->Clear();
  ring->Join(first, Color::red());
  ring->Join(second, Color::green());
  auto anim = go->transform()->Find("Digits")->gameObject()->GetComponent<UISpriteAnimation>();
  std::vector<Ref<Sprite>> atlas;
  for (int d = 0; d <= 9; ++d)
    if (Ref<Sprite> sp = PooledUIObject::getSprite ? PooledUIObject::getSprite("UI/Textures/Nums", fmt::format("3_{}", d)) : nullptr)
      atlas.push_back(sp);
  anim->SetAtlas(atlas, "3_");
  // Four frames a second: the once-a-second reports see it move on.
  anim->FPS = 4;
  anim->autoPlay = true;  // the player's start, on the next frame, plays it
  anim->Play();
  return ring->DrawRing()->Count();
}

// The sprite player's frame: "frame k of n: sprite", or why there is none.
std::string SpritePlayerFrame() {
  Ref<GameObject> go = GameObject::Find("RingAndSprites");
  Transform* icon = Alive(go) ? go->transform()->Find("Digits") : nullptr;
  if (!icon) return "no sprite player";
  auto anim = icon->gameObject()->GetComponent<UISpriteAnimation>();
  auto image = icon->gameObject()->GetComponent<Image>();
  return fmt::format("frame {} of {}: {}", anim->curFrame(), anim->frameCount(),
                     image->sprite ? image->sprite->name() : std::string("none"));
}

template <auto Fn>
int Raising(lua_State* L) {
  return static_cast<int>(Korvalith::Kit::detail::StaticAs<Fn, Korvalith::Kit::Form::Raising>(L));
}

}  // namespace

void ExportDemoStage(lua_State* L) {
  lua_newtable(L);
  lua_pushcfunction(L, &Raising<&MakeUISceneRoot>);
  lua_setfield(L, -2, "MakeUISceneRoot");
  lua_pushcfunction(L, &Raising<&ActorAlive>);
  lua_setfield(L, -2, "ActorAlive");
  lua_pushcfunction(L, &Raising<&NormalAttack>);
  lua_setfield(L, -2, "NormalAttack");
  lua_pushcfunction(L, &Raising<&CastSkill>);
  lua_setfield(L, -2, "CastSkill");
  lua_pushcfunction(L, &Raising<&SetUpStageShadow>);
  lua_setfield(L, -2, "SetUpStageShadow");
  lua_pushcfunction(L, &Raising<&OpenMap>);
  lua_setfield(L, -2, "OpenMap");
  lua_pushcfunction(L, &Raising<&MapArrow>);
  lua_setfield(L, -2, "MapArrow");
  lua_pushcfunction(L, &Raising<&ClickMap>);
  lua_setfield(L, -2, "ClickMap");
  lua_pushcfunction(L, &Raising<&PlayAreaMusic>);
  lua_setfield(L, -2, "PlayAreaMusic");
  lua_pushcfunction(L, &Raising<&LocalPlayerAt>);
  lua_setfield(L, -2, "LocalPlayerAt");
  lua_pushcfunction(L, &Raising<&OpenChat>);
  lua_setfield(L, -2, "OpenChat");
  lua_pushcfunction(L, &Raising<&AddChatText>);
  lua_setfield(L, -2, "AddChatText");
  lua_pushcfunction(L, &Raising<&ChatVisible>);
  lua_setfield(L, -2, "ChatVisible");
  lua_pushcfunction(L, &Raising<&ClickChatLink>);
  lua_setfield(L, -2, "ClickChatLink");
  lua_pushcfunction(L, &Raising<&OpenUiDemoList>);
  lua_setfield(L, -2, "OpenUiDemoList");
  lua_pushcfunction(L, &Raising<&MakeRichText>);
  lua_setfield(L, -2, "MakeRichText");
  lua_pushcfunction(L, &Raising<&ClickFirstLink>);
  lua_setfield(L, -2, "ClickFirstLink");
  lua_pushcfunction(L, &Raising<&MakeSpritePlayer>);
  lua_setfield(L, -2, "MakeSpritePlayer");
  lua_pushcfunction(L, &Raising<&SpriteSheet>);
  lua_setfield(L, -2, "SpriteSheet");
  lua_pushcfunction(L, &Raising<&FrameShown>);
  lua_setfield(L, -2, "FrameShown");
  lua_pushcfunction(L, &Raising<&SpeakIntoMicrophone>);
  lua_setfield(L, -2, "SpeakIntoMicrophone");
  lua_pushcfunction(L, &Raising<&MakePhotoFrame>);
  lua_setfield(L, -2, "MakePhotoFrame");
  lua_pushcfunction(L, &Raising<&PhotoShown>);
  lua_setfield(L, -2, "PhotoShown");
  lua_pushcfunction(L, &Raising<&MakeObject>);
  lua_setfield(L, -2, "MakeObject");
  lua_pushcfunction(L, &Raising<&PoolManager>);
  lua_setfield(L, -2, "PoolManager");
  lua_pushcfunction(L, &Raising<&AddLateUpdate>);
  lua_setfield(L, -2, "AddLateUpdate");
  lua_pushcfunction(L, &Raising<&SelectTarget>);
  lua_setfield(L, -2, "SelectTarget");
  lua_pushcfunction(L, &Raising<&TargetPanel>);
  lua_setfield(L, -2, "TargetPanel");
  lua_pushcfunction(L, &Raising<&FadeShown>);
  lua_setfield(L, -2, "FadeShown");
  lua_pushcfunction(L, &Raising<&MakeMover>);
  lua_setfield(L, -2, "MakeMover");
  lua_pushcfunction(L, &Raising<&FrameUpdater>);
  lua_setfield(L, -2, "FrameUpdater");
  lua_pushcfunction(L, &Raising<&HasMainCamera>);
  lua_setfield(L, -2, "HasMainCamera");
  lua_pushcfunction(L, &Raising<&HeadTitleReport>);
  lua_setfield(L, -2, "HeadTitleReport");
  lua_pushcfunction(L, &Raising<&BubbleReport>);
  lua_setfield(L, -2, "BubbleReport");
  lua_pushcfunction(L, &Raising<&TipReport>);
  lua_setfield(L, -2, "TipReport");
  lua_pushcfunction(L, &Raising<&MakeRingAndSpritePlayer>);
  lua_setfield(L, -2, "MakeRingAndSpritePlayer");
  lua_pushcfunction(L, &Raising<&SpritePlayerFrame>);
  lua_setfield(L, -2, "SpritePlayerFrame");
  lua_setglobal(L, "DemoStage");
}

}  // namespace OvyraExtend
