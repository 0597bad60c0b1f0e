/*
 * Draws a scene's map as stacked UI layers: the picture with its safe areas, the names and fixed
 * icons, the player's arrow, and a dynamic layer placed anew each late update. A picture comes in
 * by path, image or texture and ends in SetMapSprite, which derives the scale that both coordinate
 * conversions share and then lays out names and safe areas. The map placement and the scene id
 * therefore have to be set before the picture. Labels and icons are recycled through a use list
 * and a free list. A click runs the conversion backwards and sends the local player walking.
 */
#include "scene/MapComponent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "actors/ActorMgr.h"
#include "actors/ActorMgrVisit.h"
#include "actors/ActorProviders.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "framework/ManagerName.h"
#include "framework/OwnerThread.h"
#include "framework/Util.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/core/ProcessState.h"
#include "engine/core/Log.h"
#include "engine/core/TextFormat.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransformUtility.h"
#include "fx/PresentationWidgets.h"
#include "net/LogicManager.h"
#include "resources/ResourceManager.h"
#include "scene/MateScene.h"
#include "scene/SceneDataProvider.h"
#include "ui/EventTriggerListener.h"

namespace OvyraExtend {

using namespace OvyraEngine;

OVYRA_TYPE_IMPL(MapInfo, Behaviour, "", kGameModule, kTypeNone)
OVYRA_TYPE_IMPL(MapComponent, ScriptBehaviour, "", kGameModule, kTypeNone)

Ref<Component> MapInfo::Clone() const {
  // A field added to MapInfo has to be copied here too, or clones start with its default.
  Ref<MapInfo> c(new MapInfo());
  c->srcMapWidth = srcMapWidth;
  c->srcMapHeight = srcMapHeight;
  c->nOffX = nOffX;
  c->nOffZ = nOffZ;
  c->nRotateX = nRotateX;
  c->nRotateY = nRotateY;
  c->nRotateZ = nRotateZ;
  return c;
}

namespace {

// Held as strings so that a lookup per icon and frame builds no text.
const std::string& AtlasName() {
  static const std::string s = MapComponent::kAtlas;
  return s;
}
const std::string& CommonBundle() {
  static const std::string s = "UI/Builds/Common";
  return s;
}
const std::string& NameTextAsset() {
  static const std::string s = "NameText";
  return s;
}

// A path as the log shows it: control bytes (a NUL among them) as \xNN.
std::string Printable(const std::string& s) {
  std::string out;
  // The unsigned type matters: bytes from 0x80 up, as in UTF-8 text, would be negative in a signed
  // char, pass the test below and index hex out of range. As it is, they are copied unchanged.
  for (unsigned char c : s) {
    if (c < 0x20 || c == 0x7F) {
      static const char* hex = "0123456789ABCDEF";
      out += "\\x";
      // High half first: byte 0x1F gives hex[1] and hex[15], shown as \x1F.
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Centred: anchors and pivot in the middle, position 0, scale 1.
RectTransform* CentredRect(GameObject* go) {
  Ref<RectTransform> r = go->AddComponent<RectTransform>();
  Util::Center(r.Get());
  return r.Get();
}

Ref<GameObject> Child(Transform* parent, const char* name) {
  Ref<GameObject> go = GameObject::Create(name);
  // Awake casts the transforms of some of these children to RectTransform, so the rect has to be
  // added here.
  CentredRect(go.Get());
  go->transform()->SetParent(parent, false);
  return go;
}

void PlaceLocal(Transform* t, float x, float y) { t->SetLocalPosition(Vector3(x, y, 0)); }

}  // namespace

// ---------------------------------------------------------------- creation

void MapComponent::Awake() {
  // Without a facade the manager stays unset; LoadBg then logs an error unless a loadPicture hook
  // is there.
  if (AppFacade* f = AppFacade::Instance()) resourceManager = f->GetManager<ResourceManager>(ManagerName::Resource);

  mapObject = GameObject::Create("mapObject");
  Ref<RectTransform> mr = mapObject->AddComponent<RectTransform>();
  mapObject->transform()->SetParent(transform(), false);
  Util::MatchRect(mr.Get());
  mapRectTransform = mr.Get();

  // Creation order is the child order under mapObject: background, static layer, arrow, dynamic
  // layer. Moving one of these blocks changes how the layers stack.
  bgObject = Child(mapObject->transform(), "bgObject");
  bgRectTransform = dynamic_cast<RectTransform*>(bgObject->transform());
  bgImage = bgObject->AddComponent<Image>();
  staticObject = Child(mapObject->transform(), "staticObject");
  staticObjectTransform = staticObject->transform();
  arrObject_ = Child(mapObject->transform(), "oPlayArrow");
  arrTr = dynamic_cast<RectTransform*>(arrObject_->transform());
  arrTr->SetSizeDelta({10, 10});
  dynamicObject = Child(mapObject->transform(), "dynamicObject");
  dynamicObjectTransform = dynamicObject->transform();

  bgPicRect.x = bgPicRect.y = 0;
  playerForEachWayPointDelegate = [this](Vector2 p, bool isLast) { LoadWayPoint(p, isLast); };
  // UpdateDynamic tests this delegate before visiting. Cleared, it stops the live team points, and
  // team mates are drawn from their stored positions instead.
  playerForEachTeamMemPointDelegate = [this](uint32_t id, float x, float z) { LoadTeamMemberPoint(id, x, z); };
}

void MapComponent::OnDestroy() {
  // bgPath names the one picture bundle this panel still holds. It goes back by the hook if set,
  // else by the manager, and clearing the path keeps a second call from returning it twice.
  if (!bgPath.empty()) {
    if (unloadPicture)
      unloadPicture(bgPath);
    else if (Alive(resourceManager))
      resourceManager->UnloadAssetBundle(bgPath, false);
    bgPath.clear();
  }
  if (Alive(ownSprite_)) EngineObject::Destroy(ownSprite_.Get());
  ownSprite_ = nullptr;
}

// Lets go of handles and destroys nothing. It has to come after OnDestroy, which still needs
// resourceManager to give the picture bundle back; bgPath and ownSprite_ are left to OnDestroy.
void MapComponent::DropReferences() {
  // The click handlers on "mapObject" hold the panel: letting the layers go ends the ring.
  resourceManager = nullptr;
  mapInfo = nullptr;
  clickListener_ = nullptr;
  mapObject = bgObject = staticObject = dynamicObject = arrObject_ = nullptr;
  mapRectTransform = bgRectTransform = arrTr = nullptr;
  staticObjectTransform = dynamicObjectTransform = nullptr;
  bgImage = nullptr;
  oImageArea.clear();
  nameObjectUsePool.clear();
  nameObjectFreePool.clear();
  iconObjectUsePool.clear();
  iconObjectFreePool.clear();
  placedDynamic_.clear();
  spriteCache_.clear();
  for (auto& k : kindSprite_) k = nullptr;
}

// ---------------------------------------------------------------- conversions

void MapComponent::Turn(float& c, float& s) {
  // Worked out again only when the placement's angle changes.
  if (mapInfo->nRotateY != turnDegrees_) {
    // Reads mapInfo without a test, so callers check that it is alive first.
    turnDegrees_ = mapInfo->nRotateY;
    const float r = turnDegrees_ * Mathf::Deg2Rad;
    turnCos_ = std::cos(r);
    turnSin_ = std::sin(r);
  }
  c = turnCos_;
  s = turnSin_;
}

// Moves the point to the placement's origin, turns it by nRotateY, then scales it to map units.
// The unnamed parameters are ignored. Without a live mapInfo the outputs keep whatever the caller
// put in them.
void MapComponent::ScenePos2UIMapPos(float scenePosX, float scenePosZ, float, float, float, float& mapPosX,
                                     float& mapPosZ) {
  const MapInfo* info = mapInfo.Get();
  if (!Alive(info)) return;
  const float dx = scenePosX - info->nOffX, dz = scenePosZ - info->nOffZ;
  float c = turnCos_, s = turnSin_;
  if (info->nRotateY != turnDegrees_) Turn(c, s);
  // With offsets 10 and 10, a turn of 90 degrees and scale 2, scene point (13, 10) gives dx 3 and
  // dz 0, hence map point (0, 6).
  const float x = (dx * c - dz * s) * mapUI2Scene;
  const float z = (dx * s + dz * c) * mapUI2Scene;
  // scene2Map is static, so it holds the latest result of whichever panel converted last, not a
  // value of this panel.
  scene2Map.x = x;
  scene2Map.z = z;
  mapPosX = x;
  mapPosZ = z;
}

// The exact reverse of ScenePos2UIMapPos: scale undone first, then the turn, then the offset.
// Changing the order or a sign in one of them means changing the other.
void MapComponent::UIMapPos2ScenePos(float mapPosX, float mapPosZ, float, float, float, float& scenePosX,
                                     float& scenePosZ) {
  if (!Alive(mapInfo)) return;
  // The division relies on SetPictureFactor, which stores either a positive finite factor or 1.
  const float sx = mapPosX / mapUI2Scene, sz = mapPosZ / mapUI2Scene;
  float c, s;
  Turn(c, s);
  // The transposed rotation undoes the turn: map point (0, 6) at scale 2 and 90 degrees gives sx 0
  // and sz 3, so (3, 0), and offsets of 10 bring back (13, 10).
  map2Scene.x = sx * c + sz * s;
  map2Scene.z = -sx * s + sz * c;
  scenePosX = map2Scene.x + mapInfo->nOffX;
  scenePosZ = map2Scene.z + mapInfo->nOffZ;
}

void MapComponent::MapPosOf(float sceneX, float sceneZ, float& x, float& y) {
  // Zeroed first because the conversion leaves its outputs alone when mapInfo is gone; the point
  // then falls on the map's centre.
  x = 0;
  y = 0;
  ScenePos2UIMapPos(sceneX, sceneZ, 0, 0, 0, x, y);
}

// The scale is map units per scene unit, taken from the height alone: a picture 1024 high over a
// srcMapHeight of 256 gives 4, so 10 scene units cover 40 on the map.
void MapComponent::SetPictureFactor(float textureHeight) {
  const float h = Alive(mapInfo) ? mapInfo->srcMapHeight : 0;
  const float f = h != 0 ? textureHeight / h : 0;
  // A zero height (or a picture without rows) would make every conversion divide by zero.
  if (!(f > 0) || !std::isfinite(f)) {
    Debug::LogError(Format("MapComponent: picture height {0} over map height {1} gives no scale, sceneid = {2}",
                                textureHeight, h, sceneId));
    mapUI2Scene = 1;
    return;
  }
  mapUI2Scene = f;
}

// ---------------------------------------------------------------- the picture

void MapComponent::SetSceneId(int32_t id) {
  const SceneMapInfo* row =
      DataManager::sceneDataProvider ? DataManager::sceneDataProvider->GetSceneMapInfo(id) : nullptr;
  if (Alive(mapObject) && !mapObject->activeSelf()) mapObject->SetActive(true);
  // Only records the scene; no names or areas are drawn here. SetMapSprite hands this id to the
  // name and area lookups, so it has to be set before the picture is.
  sceneId = id;
  // A scene without a row counts as not wholly safe, so its areas are still looked up.
  bAllSafeArea = row ? row->bAllSafeArea : false;
}

void MapComponent::SetMapSprite(Sprite* sprite) {
  if (!LayersAlive()) return;
  if (!Alive(sprite) || !Alive(sprite->texture())) {
    Debug::LogError("Texture2D not exit sceneid = " + std::to_string(sceneId));
    return;
  }
  Texture2D* tex = sprite->texture();
  bgPicRect.width = static_cast<float>(tex->width());
  bgPicRect.height = static_cast<float>(tex->height());
  // Has to precede LoadName and SetSafeArea below: both convert scene positions with this factor,
  // and with the old one they would land where the previous picture had them.
  SetPictureFactor(bgPicRect.height);
  // Only a sprite this panel made goes: a borrowed one (the scene's "LittleMap") stays theirs.
  if (Alive(ownSprite_) && ownSprite_.Get() != sprite) {
    EngineObject::Destroy(ownSprite_.Get());
    ownSprite_ = nullptr;
  }
  bgImage->sprite = Ref<Sprite>(sprite);
  bgRectTransform->SetSizeDelta({bgPicRect.width, bgPicRect.height});
  // Opens the dynamic layer and clicks, which both wait for a picture. LoadBg closes them again
  // while a new one loads.
  bgReady = true;
  if (!mapObject->activeSelf()) mapObject->SetActive(true);
  LoadName();
  SetSafeArea(sceneId);
}

// mapInfo is not part of the test: without it drawing goes on and positions fall on the map's
// centre.
bool MapComponent::LayersAlive() const {
  // A script may destroy the layers; the panel then draws nothing.
  return Alive(mapObject) && Alive(bgObject) && Alive(staticObject) && Alive(dynamicObject) && Alive(arrObject_) &&
         bgImage;
}

// Accepts relative paths with forward slashes only. Two dots in a row are refused wherever they
// stand, so "maps/a..b" fails just as "maps/../b" does.
bool MapComponent::IsSafeBgPath(const std::string& path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\0') != std::string::npos || path.find('\\') != std::string::npos) return false;
  return path.find("..") == std::string::npos;
}

void MapComponent::SetCameraAngle(float degrees) {
  // cameraAngle is static and shared by the panels, hence the check that the write happens on the
  // owner thread.
  OVYRA_ASSERT_OWNER_THREAD("MapComponent.cameraAngle");
  cameraAngle = degrees;
}

void MapComponent::LoadBg(const std::string& path) {
  // bgPath changes only when a load succeeds, so this skips a picture already loaded, not one
  // still on its way.
  if (!Alive(mapObject) || path == bgPath) return;
  if (!IsSafeBgPath(path)) {
    Debug::LogError("LoadBg refused the picture path \"" + Printable(path) + "\"");
    return;
  }
  // Together with the hidden mapObject this stops dynamic drawing and clicks until SetMapSprite
  // shows the new picture.
  bgReady = false;
  mapObject->SetActive(false);
  // The callback holds a reference so that the panel's memory outlasts the load; whether the panel
  // was destroyed meanwhile is then asked with Alive.
  Ref<MapComponent> self(this);
  auto done = [self, path](const Ref<EngineObject>& obj) {
    auto* tex = dynamic_cast<Texture2D*>(obj.Get());
    if (!Alive(self)) {
      // The panel went while the file loaded: its reference goes back at once.
      if (tex) {
        if (unloadPicture)
          unloadPicture(path);
        else if (AppFacade* f = AppFacade::Instance())
          if (auto rm = f->GetManager<ResourceManager>(ManagerName::Resource); Alive(rm)) rm->UnloadAssetBundle(path, false);
      }
      return;
    }
    // A failed load or another asset type leaves bgPath as it was, so the earlier bundle is still
    // known and can be given back later.
    if (!tex) {
      Debug::LogError("LoadBg could not load the picture \"" + Printable(path) + "\"");
      return;
    }
    // The earlier bundle goes back only now that its successor has arrived. An equal path is left
    // out, since that bundle is the one about to be shown.
    if (!self->bgPath.empty() && self->bgPath != path) {
      if (unloadPicture)
        unloadPicture(self->bgPath);
      else if (Alive(self->resourceManager))
        self->resourceManager->UnloadAssetBundle(self->bgPath, false);
    }
    self->bgPath = path;
    self->bgReady = true;
    self->LoadTexture(tex);
  };
  if (loadPicture) {
    // The hook, when set, replaces the resource manager for loading; unloading has its own hook
    // and chooses separately.
    loadPicture(path, done);
  } else if (Alive(resourceManager)) {
    resourceManager->LoadIcon(path, ResourceManager::ObjectAction(done));
  } else {
    Debug::LogError("LoadBg: no resource manager for \"" + Printable(path) + "\"");
  }
}

// Borrows the sprite of another image. Neither bgPath nor ownSprite_ takes it on, so this panel
// never unloads or destroys it.
void MapComponent::LoadBg(Image* image) {
  if (!Alive(mapObject) || !Alive(image) || !Alive(image->sprite)) return;
  if (!Alive(mapInfo)) {
    Debug::LogError("LoadBg mapInfo not exit sceneid = " + std::to_string(sceneId));
    return;
  }
  SetMapSprite(image->sprite.Get());
}

void MapComponent::LoadTexture(Texture2D* texture) {
  // Checked before any sprite is made, because the scale comes from the placement's srcMapHeight.
  if (!Alive(mapInfo)) {
    Debug::LogError("mapInfo not exit sceneid = " + std::to_string(sceneId));
    return;
  }
  if (!Alive(texture)) {
    Debug::LogError("Texture2D not exit sceneid = " + std::to_string(sceneId));
    return;
  }
  if (!LayersAlive()) return;
  // The picture's size and scale are set with the sprite.
  bgPicRect.width = static_cast<float>(texture->width());
  bgPicRect.height = static_cast<float>(texture->height());
  Ref<Sprite> sprite = MakeRef<Sprite>(texture->name(), Ref<Texture2D>(texture),
                                       Rect(0, 0, bgPicRect.width, bgPicRect.height), Vector2(0.5f, 0.5f));
  SetMapSprite(sprite.Get());
  // Recorded only after SetMapSprite, which destroys the sprite owned before. Set earlier, that
  // older sprite would lose its last handle here without being destroyed.
  ownSprite_ = sprite;
}

// Takes the placement from the scene's "MapInfo" object, keeping the present one if there is none,
// then the picture. The HUD's mini map is the first source, with its texture wrapped in a sprite
// of this panel's own; if it has none, the HUD is asked to fill this panel.
void MapComponent::ResetMapInfo() {
  if (Ref<GameObject> info = GameObject::Find("MapInfo"); Alive(info))
    if (Ref<MapInfo> mi = info->GetComponent<MapInfo>()) mapInfo = mi;
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  ActorController* hud = me ? me->GetActorController() : nullptr;
  if (!Alive(hud)) return;
  MapComponent* mini = hud->GetBaseMapComponet();
  Image* img = Alive(mini) ? mini->bgImage.Get() : nullptr;
  if (Alive(img) && Alive(img->sprite) && Alive(img->sprite->texture()))
    LoadTexture(img->sprite->texture());
  else
    hud->SetLittleMap(this);
}

// ---------------------------------------------------------------- labels and icons

Ref<Sprite> MapComponent::AtlasSprite(const std::string& name) {
  // A cached sprite that has died is looked up again. Failed lookups are not stored, so a name
  // missing now is asked for anew at the next call.
  if (auto it = spriteCache_.find(name); it != spriteCache_.end() && Alive(it->second)) return it->second;
  Ref<Sprite> s = getSprite ? getSprite(AtlasName(), name) : nullptr;
  if (Alive(s)) spriteCache_[name] = s;
  return s;
}

// Children are parked far outside the map rather than deactivated, so placing one again only takes
// a new position. A null keep list parks them all.
void MapComponent::HideAllChildren(Transform* layer, const std::vector<Transform*>* keep) {
  // The invalid world position in the layer's space, found once: every child shares the parent.
  bool found = false;
  Vector3 invalid;
  for (Transform* c : layer->children()) {
    if (keep && std::find(keep->begin(), keep->end(), c) != keep->end()) continue;
    if (!found) {
      // The layer's own position and scale enter into this, so the local point has to be worked
      // out per layer and cannot be a constant.
      invalid = layer->InverseTransformPoint(Vector3(-10000, -10000, 0));
      found = true;
    }
    c->SetLocalPosition(invalid);
  }
}

// On a missing template the result has an empty gameObject, which callers test before using it.
// The count serves only as the object's name.
NameCacheObject MapComponent::NewName(Transform* parent, size_t count) {
  NameCacheObject n;
  Ref<GameObject> go = getPrefabObject ? getPrefabObject(CommonBundle(), NameTextAsset()) : nullptr;
  if (!Alive(go)) {
    Debug::LogError("MapComponent: no template NameText of UI/Builds/Common");
    return n;
  }
  Ref<RectTransform> r = go->GetComponent<RectTransform>();
  if (!r) r = go->AddComponent<RectTransform>();
  go->transform()->SetParent(parent, false);
  Util::Center(r.Get());
  go->SetName(std::to_string(count));
  n.gameObject = go;
  n.objTransform = go->transform();
  n.rectTransform = r.Get();
  n.textComponent = go->GetComponentInChildren<Text>(true);
  return n;
}

void MapComponent::LoadNameAtPos(Transform* parent, const std::string& text, float x, float y) {
  NameCacheObject n;
  if (!nameObjectFreePool.empty()) {
    n = nameObjectFreePool.back();
    nameObjectFreePool.pop_back();
  } else {
    // The parent matters for a new label only; a recycled one stays where it was. That works
    // because callers here pass the static layer, while safe-area labels are made by NewName
    // directly and never enter the pool.
    n = NewName(parent, nameObjectUsePool.size() + 1);
    if (!n.gameObject) return;
  }
  nameObjectUsePool.push_back(n);
  if (!Alive(n.gameObject)) return;
  PlaceLocal(n.objTransform, x, y);
  if (n.textComponent) n.textComponent->text = text;
}

void MapComponent::LoadIconAtPos(Transform* parent, int kind, float x, float y, bool isStatic) {
  // The two kinds drawn every frame keep their sprite while it lives.
  Ref<Sprite>& cached = kindSprite_[static_cast<size_t>(kind)];
  // The cached sprite wins while it lives, so a change to iconPaths shows only once that sprite is
  // gone. The kind indexes both arrays unchecked; callers here pass 4 for way points and 5 for
  // team mates.
  if (!Alive(cached)) cached = AtlasSprite(iconPaths[static_cast<size_t>(kind)]);
  PlaceIcon(parent, cached.Get(), x, y, isStatic);
}

void MapComponent::LoadIconAtPosByIconPath(Transform* parent, const std::string& spriteName, float x, float y,
                                           bool isStatic) {
  Ref<Sprite> sprite = AtlasSprite(spriteName);
  PlaceIcon(parent, sprite.Get(), x, y, isStatic);
}

void MapComponent::PlaceIcon(Transform* parent, Sprite* sprite, float x, float y, bool isStatic) {
  if (!iconObjectFreePool.empty()) {
    // Taken from the back, which is why UpdateDynamic frees its icons last first: icons 1, 2, 3
    // are freed as 3, 2, 1 and come out again as 1, 2, 3.
    iconObjectUsePool.push_back(std::move(iconObjectFreePool.back()));
    iconObjectFreePool.pop_back();
    Transform* t = iconObjectUsePool.back().objTransform;
    // Both layers draw on one free list, so a recycled icon may still sit in the dynamic layer
    // when the static one asks for it.
    if (t->parent() != parent) t->SetParent(parent, false);
    // The dynamic layer puts its placed icons in order once its placing ends.
    if (!(placingDynamic_ && parent == dynamicObjectTransform) && parent->GetChild(parent->childCount() - 1) != t)
      t->SetAsLastSibling();
  } else {
    IconCacheObject icon;
    Ref<GameObject> go = GameObject::Create(std::to_string(iconObjectUsePool.size() + 1));
    icon.rectTransform = CentredRect(go.Get());
    go->transform()->SetParent(parent, false);
    icon.objTransform = go->transform();
    icon.imgComponent = go->AddComponent<Image>();
    icon.gameObject = std::move(go);
    iconObjectUsePool.push_back(std::move(icon));
  }
  IconCacheObject& icon = iconObjectUsePool.back();
  // Set on every use, since a recycled icon may change its role. UpdateDynamic frees only the
  // icons where this is false.
  icon.isStatic = isStatic;
  // Keeps the placing order, which UpdateDynamic needs to sort the layer and to tell placed
  // children from leftovers.
  if (placingDynamic_ && parent == dynamicObjectTransform) placedDynamic_.push_back(icon.objTransform);
  // A sprite missing from the atlas leaves an empty icon of no size.
  const Rect r = Alive(sprite) ? sprite->rect() : Rect();
  icon.rectTransform->SetSizeDelta({r.width, r.height});
  // Centred in a centred layer: the anchored position is the map position.
  icon.rectTransform->SetAnchoredPosition({x, y});
  if (icon.imgComponent->sprite.Get() != sprite) icon.imgComponent->sprite = Ref<Sprite>(sprite);
}

void MapComponent::LoadName() {
  if (!LayersAlive()) return;
  if (hideNameObj) return;
  // Parks the whole static layer, extra icons and texts included, before names are placed.
  // LoadExtStaticActor and LoadExtStaticText therefore have to run after this for their entries to
  // be seen.
  HideAllChildren(staticObjectTransform);
  // Labels not needed again stay parked: after five names, a scene with three reuses three objects
  // and leaves two in the free list.
  for (auto& n : nameObjectUsePool) nameObjectFreePool.push_back(n);
  nameObjectUsePool.clear();
  auto place = [this](void (*source)(int32_t, std::vector<MapNameRow>&), bool spawns) {
    rows_.clear();
    source(sceneId, rows_);
    for (const MapNameRow& row : rows_) {
      if (row.bHideInMap) continue;
      // Spawn rows are named only with type 0 and a known monster record; NPC and gate rows skip
      // this test.
      if (spawns && (row.nIdType != 0 || !row.hasRecord)) continue;
      float x, y;
      MapPosOf(row.nPosX, row.nPosZ, x, y);
      LoadNameAtPos(staticObjectTransform, row.name, x, y);
    }
  };
  place(&MonsterSpawnNames, true);
  place(&NpcNames, false);
  place(&GateNames, false);
}

void MapComponent::MonsterSpawnNames(int32_t sceneId, std::vector<MapNameRow>& out) {
  const MonsterDataProvider* monsters = DataManager::monsterDataProvider;
  const std::vector<MonsterSpawnInfo>* rows = monsters ? monsters->GetMonsterRespawnInfo(sceneId) : nullptr;
  if (!rows) return;
  for (const MonsterSpawnInfo& m : *rows) {
    const MonsterInfo* info = monsters->GetMonsterInfo(static_cast<uint16_t>(m.nMonsterId));
    // A spawn without a monster record is still passed on, with an empty name and hasRecord false,
    // and the caller decides to drop it.
    out.push_back({info ? info->Name : std::string(), m.nPosX, m.nPosZ, m.bHideInMap, static_cast<int32_t>(m.nIdType),
                   info != nullptr});
  }
}

void MapComponent::NpcNames(int32_t sceneId, std::vector<MapNameRow>& out) {
  const NPCDataProvider* npcs = DataManager::npcDataProvider;
  const std::vector<NPCInfo>* rows = npcs ? npcs->GetSceneNpcInfo(sceneId) : nullptr;
  if (!rows) return;
  // The two last fields are left at their defaults; LoadName reads them for monster spawns only.
  for (const NPCInfo& n : *rows) out.push_back({n.sName, n.nPosX, n.nPosZ, n.bHideInMap});
}

void MapComponent::GateNames(int32_t sceneId, std::vector<MapNameRow>& out) {
  const GateDataProvider* gates = DataManager::gateDataProvider;
  const std::vector<GateInfo>* rows = gates ? gates->GetSceneGateInfo(sceneId) : nullptr;
  if (!rows) return;
  for (const GateInfo& g : *rows) out.push_back({g.sName, g.nPosX, g.nPosZ, g.bHideInMap});
}

void MapComponent::AddExtStaticActor(float nPosX, float nPosY, const std::string& sprite) {
  // Only stored, in scene coordinates with nPosY holding the scene's z. It is drawn when
  // LoadExtStaticActor runs, after a picture has set the scale.
  m_tExtStaticActorList.push_back({nPosX, nPosY, sprite});
}

void MapComponent::AddExtStaticText(float nPosX, float nPosY, const std::string& text) {
  m_tExtStaticTextList.push_back({nPosX, nPosY, text});
}

void MapComponent::LoadExtStaticActor() {
  if (!LayersAlive()) return;
  for (const MapActorInfo& a : m_tExtStaticActorList) {
    float x, y;
    MapPosOf(a.nPosX, a.nPosY, x, y);
    LoadIconAtPosByIconPath(staticObjectTransform, a.sData, x, y, true);
  }
}

void MapComponent::LoadExtStaticText() {
  if (!LayersAlive()) return;
  for (const MapActorInfo& a : m_tExtStaticTextList) {
    float x, y;
    MapPosOf(a.nPosX, a.nPosY, x, y);
    LoadNameAtPos(staticObjectTransform, a.sData, x, y);
  }
}

// ---------------------------------------------------------------- the dynamic layer

void MapComponent::LateUpdate() { UpdateDynamic(); }

void MapComponent::LoadWayPoint(Vector2 point, bool isLast) {
  // Only the end of the path is marked, so visiting a whole path through the delegate still draws
  // one icon.
  if (!isLast) return;
  float x, y;
  MapPosOf(point.x, point.y, x, y);
  // The icon sits 13 map units above its point: (40, 20) on the map puts it at (40, 33).
  LoadIconAtPos(dynamicObjectTransform, 4, x, y + 13, false);
}

void MapComponent::LoadTeamMemberPoint(uint32_t globalId, float x, float z) {
  if (LocalPlayer* me = ActorMgr::localPlayer.Get()) {
    for (TeamMemPos& p : me->tTeamPosData) {
      // The sign is tested before the cast, as a negative id would otherwise turn into a large
      // unsigned one and could match.
      if (p.nGlobalId > 0 && static_cast<uint32_t>(p.nGlobalId) == globalId) {
        // Tells UpdateDynamic that this member is already drawn in this frame; the stored position
        // is refreshed for frames without a live point.
        p.bSet = true;
        p.nPosX = x;
        p.nPosY = z;
        break;
      }
    }
  }
  float mx, my;
  MapPosOf(x, z, mx, my);
  // Drawn even when the id has no entry in tTeamPosData.
  LoadIconAtPos(dynamicObjectTransform, 5, mx, my, false);
}

void MapComponent::UpdateDynamic() {
  if (!LayersAlive()) return;
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  // Before a picture is ready there is no valid scale, so the layer is left as it stands.
  if (!me || !bgReady) return;
  const Vector3 pos = me->GetPositon();
  // Uses the same position as the arrow further down, so map and arrow move together within a
  // frame.
  if (playerCenter) CentreOn(pos);

  // Every child of the layer goes off the map unless this frame places it again; the ones
  // placed again are moved once, so the layer is hidden after the placing.
  // Freed last first, so this frame takes them in last frame's order and the layer's
  // children are mostly in place already.
  for (auto it = iconObjectUsePool.rbegin(); it != iconObjectUsePool.rend(); ++it)
    if (!it->isStatic) iconObjectFreePool.push_back(std::move(*it));
  // Static icons leave the list here as well, without being freed: their objects stay in the
  // static layer and are not handed out again.
  iconObjectUsePool.clear();
  placedDynamic_.clear();
  placingDynamic_ = true;

  // Only the last way point draws: it is read directly rather than visiting the whole path.
  if (const size_t n = me->GetWayPointsCount()) LoadWayPoint(me->pathWayPoints[n - 1], true);
  if (me->GetTeamId() != 0 && playerForEachTeamMemPointDelegate)
    VisitTeamMemPoints([this](uint32_t id, float x, float z) { playerForEachTeamMemPointDelegate(id, x, z); });
  // Second pass for members the visit above did not report; they appear at their last stored
  // position. Running it first would draw reported members twice.
  for (const TeamMemPos& p : me->tTeamPosData) {
    if (p.nGlobalId <= 0 || p.bSet) continue;
    float x, y;
    MapPosOf(p.nPosX, p.nPosY, x, y);
    LoadIconAtPos(dynamicObjectTransform, 5, x, y, false);
  }
  // Cleared for the next frame, or a member whose live point stops would vanish instead of falling
  // back to the stored position.
  for (TeamMemPos& p : me->tTeamPosData) p.bSet = false;

  const Vector3 next = me->nextWayPoint;
  // Without a path, nextWayPoint still marks a target. A vector within 0.0001 of zero on all axes
  // counts as none.
  if (me->GetWayPointsCount() == 0 &&
      (std::fabs(next.x) > 0.0001f || std::fabs(next.y) > 0.0001f || std::fabs(next.z) > 0.0001f)) {
    float x, y;
    MapPosOf(next.x, next.z, x, y);
    LoadIconAtPos(dynamicObjectTransform, 4, x, y + 13, false);
  }

  placingDynamic_ = false;
  // The placed icons end the layer in placing order, as if each had been put last when
  // placed; the children before them are the ones this frame did not place.
  const std::vector<Transform*>& children = dynamicObjectTransform->children();
  // With children a, b, c and placed icons b, c the tail already matches: nothing is reordered and
  // only a is parked. Had the order been b, a, c, moving b and then c to the end would give a, b,
  // c first.
  const size_t placed = placedDynamic_.size();
  if (children.size() < placed ||
      !std::equal(placedDynamic_.begin(), placedDynamic_.end(), children.end() - static_cast<std::ptrdiff_t>(placed)))
    for (Transform* t : placedDynamic_) t->SetAsLastSibling();
  if (children.size() > placed) {
    const Vector3 invalid = dynamicObjectTransform->InverseTransformPoint(Vector3(-10000, -10000, 0));
    for (size_t i = 0, n = children.size() - placed; i < n; ++i) children[i]->SetLocalPosition(invalid);
  }

  float ax, ay;
  MapPosOf(pos.x, pos.z, ax, ay);
  PlaceLocal(arrTr, ax, ay);
  // The arrow's two images are made at the first update with a ready picture; turning starts with
  // the next one.
  if (!bCreateArr) {
    auto image = [this](const char* name, const std::string& sprite, float x, float y) {
      Ref<GameObject> go = Child(arrTr, name);
      Ref<Image> img = go->AddComponent<Image>();
      img->sprite = AtlasSprite(sprite);
      if (img->sprite)
        dynamic_cast<RectTransform*>(go->transform())->SetSizeDelta({img->sprite->rect().width, img->sprite->rect().height});
      PlaceLocal(go->transform(), x, y);
    };
    static const std::string bg2 = "0395", bg1 = "0394";
    image("oArrBg2", bg2, -27, -22);
    image("oArrBg1", bg1, -6, -4);
    bCreateArr = true;
  } else if (Alive(mapInfo)) {
    const float yaw = me->TF ? PlayerYaw(me->TF->rotation()) : 0;
    // The map's turn counts for the arrow and the player's yaw against it: a map turned by 90 with
    // a yaw of 45 gives 90 - 45 - 135 = -90.
    const float angle = mapInfo->nRotateY - yaw - 135;
    if (angle != playerUIDir.z || !arrowTurned_) {
      playerUIDir.z = angle;
      arrTr->SetLocalEulerAngles(playerUIDir);
      // Makes the first turn happen even if the angle equals the value playerUIDir.z started with.
      arrowTurned_ = true;
    }
  }
}

float MapComponent::PlayerYaw(Quaternion rotation) {
  // Compared bit for bit: the angles of -0 and 0 may differ.
  if (!yawKnown_ || std::memcmp(&rotation, &yawRotation_, sizeof rotation) != 0) {
    yawRotation_ = rotation;
    yaw_ = rotation.eulerAngles().y;
    yawKnown_ = true;
  }
  return yaw_;
}

void MapComponent::UpdateMapToPlayerCenter() {
  if (LocalPlayer* me = ActorMgr::localPlayer.Get()) CentreOn(me->GetPositon());
}

// Shifts the map against the player's position so that the player sits in the panel's middle,
// except near the edges, where the picture's border stops at the panel's.
void MapComponent::CentreOn(Vector3 pos) {
  if (!LayersAlive()) return;
  float x, y;
  MapPosOf(pos.x, pos.z, x, y);
  const Rect panel = mapRectTransform->rect();
  // Half of what the picture exceeds the panel by is the furthest shift: 1000 against 200 gives
  // 400, so a player at x = 450 moves the map to -400, not -450. The limits assume a picture no
  // smaller than the panel.
  const float hx = (bgPicRect.width - panel.width) * 0.5f;
  const float hy = (bgPicRect.height - panel.height) * 0.5f;
  if (x >= hx) x = hx;
  if (y >= hy) y = hy;
  if (x <= -hx) x = -hx;
  if (y <= -hy) y = -hy;
  mapRectTransform->SetAnchoredPosition({-x, -y});
}

// ---------------------------------------------------------------- safe areas

void MapComponent::SetSafeArea(int32_t id) {
  if (!LayersAlive()) return;
  // Counts the polygons in use. It stays 0 for a wholly safe scene or one without areas, and the
  // loop at the end then hides whatever an earlier scene left.
  size_t k = 0;
  const SceneDataProvider* scenes = DataManager::sceneDataProvider;
  if (!bAllSafeArea && scenes) {
    auto areas = scenes->GetSceneAreaTypeData(id, static_cast<int32_t>(SceneAreaPropertyType::eSafe));
    if (areas && !areas->empty()) {
      // Label for areas without a name of their own; it stays empty when the language entry is
      // missing.
      std::string defaultName;
      if (const LangDataDefine* lang = DataManager::langDataProvider ? DataManager::langDataProvider->GetLangFile(3) : nullptr)
        if (const std::string* t = lang->Item(81)) defaultName = *t;
      const Vector2 size = bgPicRect.width > 0 && bgPicRect.height > 0 ? Vector2(bgPicRect.width, bgPicRect.height)
                                                                         : Vector2(200, 200);
      for (const SceneAreaData* area : *areas) {
        // An area without points takes no slot, so k still runs without gaps.
        if (area->points.empty()) continue;
        Ref<ImageRadar> poly;
        if (k < oImageArea.size() && Alive(oImageArea[k])) {
          poly = oImageArea[k];
          poly->gameObject()->SetActive(true);
        } else {
          Ref<GameObject> go = GameObject::Create("oAreaSafe" + std::to_string(k));
          CentredRect(go.Get());
          go->transform()->SetParent(bgObject->transform(), false);
          poly = go->AddComponent<ImageRadar>();
          Ref<Outline> outline = go->AddComponent<Outline>();
          outline->effectDistance = Vector2(1, -1);
          outline->effectColor = Color32(28, 10, 7, 10);
          // Keeps the polygon from catching the pointer, so clicks on a safe area still reach the
          // map.
          poly->raycastTarget = false;
          poly->color = Color32(162, 249, 180, 125);
          if (k < oImageArea.size())
            oImageArea[k] = poly;
          else
            oImageArea.push_back(poly);
        }
        auto* rect = dynamic_cast<RectTransform*>(poly->transform());
        Util::Center(rect);
        // Centred and as large as the picture, the polygon shares the map's coordinates, so
        // converted points can be used as they are.
        rect->SetSizeDelta(size);

        // The label is a child of its polygon and is found by name, so a reused polygon brings its
        // label along and only text and position change.
        Transform* label = poly->transform()->Find("txtSafeArea");
        if (!label) {
          NameCacheObject n = NewName(poly->transform(), 0);
          if (n.gameObject) {
            n.gameObject->SetName("txtSafeArea");
            label = n.objTransform;
          }
        }
        float cx, cy;
        // fCenterY is the scene's z here, as with the polygon's points, whose y is ignored.
        MapPosOf(area->fCenterX, area->fCenterY, cx, cy);
        if (label) {
          PlaceLocal(label, cx, cy);
          if (Ref<Text> t = label->gameObject()->GetComponentInChildren<Text>(true))
            t->text = area->bRename ? area->sName : defaultName;
        }
        std::vector<Vector3> pts;
        pts.reserve(area->points.size());
        for (const Vector3& p : area->points) {
          float x, y;
          MapPosOf(p.x, p.z, x, y);
          pts.emplace_back(x, y, 0);
        }
        poly->SetShowData(std::move(pts), Vector3(cx, cy, 0));
        ++k;
      }
    }
  }
  // Leftover polygons are switched off and kept for reuse: with three from before and one now,
  // indices 1 and 2 go dark.
  for (size_t i = k; i < oImageArea.size(); ++i)
    if (Alive(oImageArea[i])) oImageArea[i]->gameObject()->SetActive(false);
}

// ---------------------------------------------------------------- clicks

void MapComponent::SetRecieveClick() {
  if (!Alive(mapObject)) return;
  Ref<EventTriggerListener> l = EventTriggerListener::Get(mapObject.Get(), EventTriggerType::PointerClick);
  if (!l) return;
  // One handler however often scripts ask: each extra one would send one more walk per click.
  if (clickListener_.Get() == l.Get()) return;
  clickListener_ = l;
  Ref<MapComponent> self(this);
  l->AddEventListener([self](const Ref<Object>& data) {
    if (!Alive(self)) return;
    const auto* e = dynamic_cast<const PointerEventData*>(data.Get());
    self->OnMapClick(e ? e->position : Vector2(0, 0));
  });
}

void MapComponent::OnMapClick(Vector2 screenPosition) {
  if (!LayersAlive()) return;
  LocalPlayer* me = ActorMgr::localPlayer.Get();
  if (!me || !bgReady || !mapRectTransform) return;
  Vector2 local;
  // The click is measured in mapRectTransform, which CentreOn moves, so a shifted map still gives
  // the right map point.
  if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(mapRectTransform, screenPosition,
                                                                LogicManager::UiCamera(), local))
    return;
  float x = 0, z = 0;
  UIMapPos2ScenePos(local.x, local.y, 0, 0, 0, x, z);
  using R = LocalPlayer::PathToResult;
  // The clicked point itself is tried first; the search for a free cell below runs only if this
  // fails and bMoveNearestPoint is set.
  const R r = me->PathTo(LogicManager::sceneId, x, z, 0, nullptr, true, true, true, true, false, 0,
                         LocalPlayer::PathReasonValue::eCommon);
  if (r == R::eSucess || !bMoveNearestPoint) return;
  Vector3 end(x, 0, z);
  if (FixNearesTWalkPoint(me->GetPositon(), end))
    me->PathTo(LogicManager::sceneId, end.x, end.z, 0, nullptr, true, true, true, true, true, 0,
               LocalPlayer::PathReasonValue::eCommon);
}

// Walks from the target back towards the start and takes the first cell that is not blocked. It
// returns false and leaves end untouched if the two are less than 1 apart, there is no grid or
// every step is blocked.
bool MapComponent::FixNearesTWalkPoint(Vector3 start, Vector3& end) {
  const float dx = start.x - end.x, dz = start.z - end.z;
  const float m = std::max(std::fabs(dx), std::fabs(dz));
  if (!(m >= 1)) return false;
  const MateScene* grid = LogicManager::MateScene.get();
  if (!grid) return false;
  // A candidate off the grid's unsigned range counts as blocked.
  auto cell = [](float v, uint32_t& out) {
    // Truncation goes towards zero, so -0.5 becomes -0 and still counts as cell 0, while -1 is
    // refused.
    const float t = std::trunc(v);
    // The largest 32-bit value would round up to 2^32 as a float, which no longer fits the cast.
    // Less 128 it rounds down to 4294967040, the largest float that does.
    if (!(t >= 0) || t > static_cast<float>(std::numeric_limits<uint32_t>::max() - 128)) return false;
    out = static_cast<uint32_t>(t);
    return true;
  };
  for (float k = 1; k <= m; k += 1) {
    // Each step moves 1 along the longer axis and less along the other: from end (4, 3) towards
    // start (10, 0), m is 6 and the first candidate is (5, 2.5), cell (5, 2).
    const float cx = end.x + dx / m * k, cz = end.z + dz / m * k;
    uint32_t ix, iz;
    // A candidate off the grid is passed over, not the end of the search: a later one, nearer the
    // start, may lie on it.
    if (!cell(cx, ix) || !cell(cz, iz)) continue;
    if (!grid->IsBlock(ix, iz, false)) {
      end.x = cx;
      end.z = cz;
      return true;
    }
  }
  return false;
}

// ---------------------------------------------------------------- holders

GameObject* MapComponent::GetFreeNameObjCache() {
  // Made on first use and again if it was destroyed; marked to stay when scenes change. The holder
  // is static, so the panels share it.
  if (!Alive(freeNameObjCache_)) {
    freeNameObjCache_ = GameObject::Create("FreeNameObjCache");
    EngineObject::DontDestroyOnLoad(freeNameObjCache_.Get());
  }
  return freeNameObjCache_.Get();
}

GameObject* MapComponent::GetFreeIconObjCache() {
  if (!Alive(freeIconObjCache_)) {
    freeIconObjCache_ = GameObject::Create("FreeIconObjCache");
    EngineObject::DontDestroyOnLoad(freeIconObjCache_.Get());
  }
  return freeIconObjCache_.Get();
}

// The listed statics return to their first values at a process-state reset. A new static of this
// class has to be added here, or it carries its value across the reset.
const bool MapComponent::kDefaultsKept = OvyraEngine::ProcessState::KeepDefaults(
    "map component", OvyraEngine::ProcessState::Layer::World, MapComponent::iconPaths, MapComponent::cameraAngle,
    MapComponent::scene2Map, MapComponent::map2Scene, MapComponent::freeNameObjCache_, MapComponent::freeIconObjCache_);
}  // namespace OvyraExtend
