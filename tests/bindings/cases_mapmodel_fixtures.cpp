// Fixtures of the map, portrait, camera-helper, shadow-camera and model-preview case tables:
// components added at run time, the loaders those components call served by hand, and a
// few script functions that show what the scripts' results do not.
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "engine/Application.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/RenderTexture.h"
#include "engine/bundle/Template.h"
#include "engine/core/ProcessState.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "fx/ActorShowImage.h"
#include "fx/UISceneModel.h"
#include "net/LogicManager.h"
#include "net/LogicWorld.h"
#include "platform/PhotoControl.h"
#include "scene/MapComponent.h"
#include "scene/ShadowCamera.h"
#include "scene/ShadowUISceneCamera.h"
#include "script_bridge/KorvalithObject.h"
#include "tests/bindings/CaseFixtures.h"
#include "tests/support/PngBytes.h"
#include "ui/EventTriggerListener.h"
#include "ui/MoveComponents.h"

namespace cases_mapmodel_fixtures {

using namespace OvyraEngine;
using namespace OvyraExtend;
using Korvalith::KorvalithObject;

// The object is pushed and then popped into the global, so the Lua stack ends at the height it had
// before the call.
void SetGlobal(lua_State* L, const char* name, Object* o) {
  KorvalithObject::pushValue(L, o);
  lua_setglobal(L, name);
}

// What the fixtures hold between a file's cases; dropped with every client state.
struct Held {
  Ref<MapComponent> map;
  // Every path asked for, oldest first. Reading the list does not empty it; it grows until the
  // reset.
  std::vector<std::string> loads;
  // Only the latest picture request can be answered, because a new one overwrites the callback of
  // the one before.
  MapComponent::PictureDone arrive;
  Ref<PhotoComponent> photo;
  Ref<MoveCamera> cam;
  Ref<ShadowUISceneCamera> shadow;
  // Callbacks of model requests in the order they were made, waiting for ModelsArrive.
  std::vector<std::function<void(const ResourceManager::Objects&)>> models;
};
// The static inside the function is built on first use, so it does not depend on the order in
// which globals are initialised.
Held& held() {
  static Held h;
  return h;
}
// The hooks the fixtures fill go back to none with the process state.
[[maybe_unused]] const bool kReset = ProcessState::OnReset("map and model case fixtures", ProcessState::Layer::App, [] {
  // Assigning a fresh Held releases the component references and drops waiting callbacks, so no
  // later case can answer a request made before the reset.
  held() = Held();
  MapComponent::loadPicture = nullptr;
  MapComponent::unloadPicture = nullptr;
  MapComponent::getPrefabObject = nullptr;
  MapComponent::getSprite = nullptr;
  PhotoComponent::getSprite = nullptr;
});

// The pixel list is empty, so the texture carries just a name and a size.
Ref<Texture2D> Picture(int w, int h) { return MakeRef<Texture2D>("map", w, h, std::vector<uint8_t>{}); }

// ---- the map panel

int MapLoads(lua_State* L) {
  lua_newtable(L);
  int i = 0;
  for (const std::string& p : held().loads) {
    lua_pushlstring(L, p.data(), p.size());
    lua_rawseti(L, -2, ++i);
  }
  return 1;
}
int MapDeliver(lua_State* L) {
  const int w = static_cast<int>(luaL_checkinteger(L, 1)), h = static_cast<int>(luaL_checkinteger(L, 2));
  // The callback is moved out before it runs, so a picture request made from inside it can store
  // its own callback without replacing the one being executed. With no request waiting, nothing is
  // delivered.
  if (MapComponent::PictureDone done = std::move(held().arrive)) done(Picture(w, h));
  return 0;
}
int MapPlaced(lua_State* L) {
  // -1 means that no map component is held, which keeps that case apart from a pool that is there
  // but holds nothing (0).
  lua_pushinteger(L, held().map ? static_cast<lua_Integer>(held().map->nameObjectUsePool.size()) : -1);
  return 1;
}
int MapClickHandlers(lua_State* L) {
  Ref<EventTriggerListener> l;
  // The map object is looked at only while alive. No map, a destroyed map object and a missing
  // listener all leave l null and count as 0.
  if (MapComponent* m = held().map.Get(); m && Alive(m->mapObject))
    l = EventTriggerListener::Get(m->mapObject.Get(), EventTriggerType::PointerClick, true);
  lua_pushinteger(L, l ? static_cast<lua_Integer>(l->listenerCount()) : 0);
  return 1;
}
int MapComponentAngle(lua_State* L) {
  lua_pushnumber(L, MapComponent::cameraAngle);
  return 1;
}
// A scene becoming ready hands the yaw of its camera root to the map.
int MapSceneReady(lua_State* L) {
  const float yaw = static_cast<float>(luaL_checknumber(L, 1));
  Ref<GameObject> root = GameObject::Create("CameraRoot");
  // The yaw is a turn about the y axis, in the place where the angle is read back below. It passes
  // through a quaternion on the way, so the number handed on can differ slightly from the
  // argument.
  root->transform()->SetRotation(Quaternion::Euler(Vector3(0, yaw, 0)));
  // The root has to be stored before the next line, which reads the angle through
  // LogicManager::cameraRoot and not through the local.
  LogicManager::cameraRoot = root;
  LogicManager::World().MapCameraAngle(LogicManager::cameraRoot->transform()->eulerAngles().y);
  return 0;
}

OVYRA_CASE_FIXTURE("mapPanel") {
  // The hooks are filled before the MapComponent is added, so whatever it asks for from then on
  // reaches them. This one only records the request; the picture arrives when the script calls
  // MapDeliver.
  MapComponent::loadPicture = [](const std::string& path, MapComponent::PictureDone done) {
    held().loads.push_back(path);
    held().arrive = std::move(done);
  };
  MapComponent::unloadPicture = [](const std::string&) {};
  MapComponent::getPrefabObject = [](const std::string&, const std::string& name) -> Ref<GameObject> {
    // NameText is the one prefab on offer; a request for another name gets null.
    if (name != "NameText") return nullptr;
    Ref<GameObject> g = GameObject::Create("NameText(Clone)");
    g->AddComponent<RectTransform>();
    g->AddComponent<Text>();
    return g;
  };
  // Any name gets a sprite, 16 x 16 and named as requested, so this lookup has no failing case.
  MapComponent::getSprite = [](const std::string&, const std::string& name) -> Ref<Sprite> {
    return MakeRef<Sprite>(name, Picture(16, 16), Rect(0, 0, 16, 16), Vector2(0.5f, 0.5f));
  };
  Ref<GameObject> panel = GameObject::Create("MapPanel");
  panel->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
  // The component is held here as well as given to the script, because MapPlaced and
  // MapClickHandlers take no argument and find it through held().
  held().map = panel->AddComponent<MapComponent>();
  Ref<GameObject> infoObj = GameObject::Create("MapInfo");
  Ref<MapInfo> info = infoObj->AddComponent<MapInfo>();
  info->srcMapWidth = info->srcMapHeight = 1024;
  // The scene's own small map picture, which LoadBg's image form takes.
  Ref<GameObject> little = GameObject::Create("LittleMap");
  little->AddComponent<RectTransform>();
  Ref<Image> littleImage = little->AddComponent<Image>();
  littleImage->sprite = MakeRef<Sprite>("little", Picture(32, 32), Rect(0, 0, 32, 32), Vector2(0.5f, 0.5f));
  SetGlobal(s.L, "map", held().map.Get());
  SetGlobal(s.L, "mapInfo", info.Get());
  SetGlobal(s.L, "littleMap", littleImage.Get());
  lua_register(s.L, "MapLoads", &MapLoads);
  lua_register(s.L, "MapDeliver", &MapDeliver);
  lua_register(s.L, "MapPlaced", &MapPlaced);
  lua_register(s.L, "MapClickHandlers", &MapClickHandlers);
  lua_register(s.L, "MapComponentAngle", &MapComponentAngle);
  lua_register(s.L, "MapSceneReady", &MapSceneReady);
}

// ---- the portrait

int PhotoShown(lua_State* L) {
  PhotoComponent* p = held().photo.Get();
  // The getSprite hook below names each sprite after the name requested, so the name shows which
  // picture was applied. A missing component, image or sprite gives "none".
  const std::string name = p && p->image && p->image->sprite ? p->image->sprite->name() : "none";
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}
int PhotoPending(lua_State* L) {
  const std::string name = held().photo ? held().photo->fileName() : "";
  lua_pushlstring(L, name.data(), name.size());
  return 1;
}
// PhotoFile(name, kind): a picture file under the data folder; "png" is 4 x 4, "truncated"
// its first half, "jpeg" 4 x 4 as well.
int PhotoFile(lua_State* L) {
  const std::string name = luaL_checkstring(L, 1), kind = luaL_checkstring(L, 2);
  // Any kind but "jpeg" starts as a PNG, so "truncated" is a PNG cut short and keeps the .png
  // ending.
  std::string bytes = kind == "jpeg" ? test_support::JpegBytes(4, 4) : test_support::PngBytes(4, 4);
  // The division rounds down: 101 bytes would leave 50.
  if (kind == "truncated") bytes.resize(bytes.size() / 2);
  const std::filesystem::path dir = std::filesystem::path(Application::persistentDataPath()) / "picked";
  // A folder that already exists is no error, so the function can be called repeatedly.
  std::filesystem::create_directories(dir);
  const std::filesystem::path file = dir / (name + (kind == "jpeg" ? ".jpg" : ".png"));
  // The stream is a temporary that closes at the end of this statement, so the file is completely
  // written before its path goes back to the script. An existing file of the same name is
  // overwritten.
  std::ofstream(file, std::ios::binary) << bytes;
  const std::string path = file.string();
  lua_pushlstring(L, path.data(), path.size());
  return 1;
}

OVYRA_CASE_FIXTURE("photoFrame") {
  // PhotoFile writes below this path, so an empty one is pointed at the case's temporary folder.
  // The facts are copied, changed in one field and set again, which keeps the others; a path
  // already set stays.
  if (Application::persistentDataPath().empty()) {
    ApplicationFacts f = Application::Facts();
    f.persistentDataPath = (s.tmp / "data").string();
    Application::SetFacts(f);
  }
  PhotoComponent::getSprite = [](const std::string&, const std::string& name) -> Ref<Sprite> {
    return MakeRef<Sprite>(name, nullptr, Rect(0, 0, 1, 1), Vector2(0.5f, 0.5f));
  };
  Ref<GameObject> go = GameObject::Create("Head");
  // The Image goes on first, so it is already on the object when PhotoComponent is added.
  go->AddComponent<Image>();
  held().photo = go->AddComponent<PhotoComponent>();
  SetGlobal(s.L, "photo", held().photo.Get());
  lua_register(s.L, "PhotoShown", &PhotoShown);
  lua_register(s.L, "PhotoPending", &PhotoPending);
  lua_register(s.L, "PhotoFile", &PhotoFile);
}

// ---- the camera helpers

int CamAngle(lua_State* L) {
  // -1 is the answer when no MoveCamera is held.
  lua_pushnumber(L, held().cam ? held().cam->angle : -1);
  return 1;
}
int SetCamAngle(lua_State* L) {
  if (held().cam) held().cam->angle = static_cast<float>(luaL_checknumber(L, 1));
  return 0;
}
int Frames(lua_State* L) {
  const int n = static_cast<int>(luaL_checkinteger(L, 1));
  // Each frame is given 0.1, so Frames(5) advances by 0.5 in five steps. A count of zero or less
  // runs none.
  for (int i = 0; i < n; ++i) Engine::Frame(0.1f);
  return 0;
}

OVYRA_CASE_FIXTURE("cameraHelpers") {
  held().cam = GameObject::Create("CamRig")->AddComponent<MoveCamera>();
  Ref<GameObject> target = GameObject::Create("Target");
  Ref<GameObject> a = GameObject::Create("A"), b = GameObject::Create("B");
  // B is moved 4 along z, while A keeps the position it was created with.
  b->transform()->SetPosition(Vector3(0, 0, 4));
  Ref<MoveObject2Object> mover = GameObject::Create("Mover")->AddComponent<MoveObject2Object>();
  SetGlobal(s.L, "cam", held().cam.Get());
  // The script gets the transform here, but whole game objects for a and b.
  SetGlobal(s.L, "target", target->transform());
  SetGlobal(s.L, "a", a.Get());
  SetGlobal(s.L, "b", b.Get());
  SetGlobal(s.L, "mover", mover.Get());
  lua_register(s.L, "CamAngle", &CamAngle);
  lua_register(s.L, "SetCamAngle", &SetCamAngle);
  lua_register(s.L, "Frames", &Frames);
}

// ---- the UI stage's shadow camera

int LiveRenderTextures(lua_State* L) {
  // This is the engine's total, not the shadow camera's own share, so a case learns more from the
  // change between two readings than from one number.
  lua_pushinteger(L, RenderTexture::LiveTemporaryCount());
  return 1;
}
int ShadowCullingMask(lua_State* L) {
  Camera* c = held().shadow ? held().shadow->camera() : nullptr;
  lua_pushinteger(L, c ? c->cullingMask : -1);
  return 1;
}

OVYRA_CASE_FIXTURE("shadowStage") {
  Ref<GameObject> root = GameObject::Create("UISceneRoot");
  Ref<GameObject> mapObj = GameObject::Create("Map");
  mapObj->transform()->SetParent(root->transform(), false);
  Ref<GameObject> holder = GameObject::Create("ShadowCamera");
  // The holder gets its place beside Map under the root before the component is added, so the
  // component starts out in the finished hierarchy.
  holder->transform()->SetParent(root->transform(), false);
  held().shadow = holder->AddComponent<ShadowUISceneCamera>();
  SetGlobal(s.L, "shadow", held().shadow.Get());
  SetGlobal(s.L, "stageRoot", root->transform());
  lua_register(s.L, "LiveRenderTextures", &LiveRenderTextures);
  lua_register(s.L, "ShadowCullingMask", &ShadowCullingMask);
  lua_register(s.L, "Frames", &Frames);
}

// ---- the model previews: models load by hand

// A model with "body", two bones and the two idle clips.
constexpr const char* kModel = R"({"components": [{"type": "Animation", "fields": {"clips": [
    {"name": "Idle", "length": 1, "wrapMode": 2}, {"name": "ShownIdle", "length": 1, "wrapMode": 2}]}}],
  "children": [
    {"name": "body", "components": [{"type": "MeshRenderer", "fields": {"material": {"shader": "Legacy/Diffuse"}}}]},
    {"name": "hand_r", "children": [{"name": "tip"}]}, {"name": "head"}]})";

// ModelsArrive(): delivers every pending model request (and those the deliveries make);
// returns how many it delivered.
int ModelsArrive(lua_State* L) {
  int n = 0;
  // Each round serves the requests waiting at its start. With two waiting, one of which leads to a
  // third, the rounds deliver 2 and 1 and the result is 3. The limit of eight rounds ends a chain
  // in which deliveries keep causing new requests; what is left stays queued.
  for (int guard = 0; guard < 8 && !held().models.empty(); ++guard) {
    // The list is taken out before the callbacks run, because a callback may request another model
    // and so append to held().models, which would invalidate the loop's iterators if it were the
    // same vector.
    auto waiting = std::move(held().models);
    // A moved-from vector has no guaranteed content, so it is cleared explicitly.
    held().models.clear();
    for (auto& done : waiting) {
      // Each request gets a template parsed anew, so two requests never share one.
      Ref<Template> t = Template::Parse("model", kModel);
      done(MakeRef<ObjectArray>(TypeOf<Object>(), std::vector<Ref<Object>>{t}));
      ++n;
    }
    // This runs inside the loop, after the round's deliveries, so model requests it leads to are
    // picked up by the next round.
    if (ActorMgr* m = ActorMgr::Instance()) m->UpdateReadyModel();
  }
  lua_pushinteger(L, n);
  return 1;
}

// An object of another type gives null, which the callers below turn into nil or false.
GameObject* ObjectAt(lua_State* L, int p) { return dynamic_cast<GameObject*>(KorvalithObject::checkObj(L, p)); }
template <class C>
C* ComponentAt(lua_State* L, int p) {
  GameObject* go = ObjectAt(L, p);
  // Both the object and its component must be alive; a destroyed one is treated like a missing
  // one. The pointer returned is raw and the local reference ends here, so callers use it at once
  // and do not store it.
  if (!Alive(go)) return nullptr;
  Ref<C> c = go->GetComponent<C>();
  return Alive(c) ? c.Get() : nullptr;
}
// StageOf(go), ImageOf(go): the object's UISceneModel or ActorShowImage, or nil.
int StageOf(lua_State* L) {
  KorvalithObject::pushValue(L, static_cast<Object*>(ComponentAt<UISceneModel>(L, 1)));
  return 1;
}
int ImageOf(lua_State* L) {
  KorvalithObject::pushValue(L, static_cast<Object*>(ComponentAt<ActorShowImage>(L, 1)));
  return 1;
}
// StageModelId(go): the model id the stage model or show image holds.
int StageModelId(lua_State* L) {
  // The stage model is asked first, so on an object with both components its id wins. An object
  // with neither gives nil.
  if (UISceneModel* m = ComponentAt<UISceneModel>(L, 1))
    lua_pushinteger(L, m->model_id);
  else if (ActorShowImage* i = ComponentAt<ActorShowImage>(L, 1))
    lua_pushinteger(L, i->model_id);
  else
    lua_pushnil(L);
  return 1;
}
// Gives the distance of the model root from its parent's origin, not its position: a root at (3,
// 0, 4) reads 5. Without a show image or a living root the result is nil.
int ImageModelRoot(lua_State* L) {
  ActorShowImage* i = ComponentAt<ActorShowImage>(L, 1);
  if (i && Alive(i->modelRoot))
    lua_pushnumber(L, i->modelRoot->transform()->localPosition().magnitude());
  else
    lua_pushnil(L);
  return 1;
}
// StageMouse(go): whether the stage model's click handler is attached.
int StageMouse(lua_State* L) {
  UISceneModel* m = ComponentAt<UISceneModel>(L, 1);
  // False also covers an object that has no stage model at all.
  lua_pushboolean(L, m && Alive(m->mouseComponent));
  return 1;
}

OVYRA_CASE_FIXTURE("modelLoads") {
  // The names asked for are ignored: each request is queued and later answered with the kModel
  // template, when the script calls ModelsArrive.
  ActorMgr::Instance()->loadAsset = [](const std::string&, const std::string&,
                                       std::function<void(const ResourceManager::Objects&)> done) {
    held().models.push_back(std::move(done));
  };
  // The heights and pos_y belong to the classes, not to an object, so they are put back here to
  // keep values from earlier cases out of these.
  ActorShowImage::ResetHeights();
  UISceneModel::pos_y = 0;
  lua_register(s.L, "ModelsArrive", &ModelsArrive);
  lua_register(s.L, "StageOf", &StageOf);
  lua_register(s.L, "ImageOf", &ImageOf);
  lua_register(s.L, "StageModelId", &StageModelId);
  lua_register(s.L, "StageMouse", &StageMouse);
  lua_register(s.L, "ImageModelRoot", &ImageModelRoot);
  // The camera and shadow fixtures register this same function under this name, so combining them
  // in one state changes nothing.
  lua_register(s.L, "Frames", &Frames);
}

}  // namespace cases_mapmodel_fixtures
