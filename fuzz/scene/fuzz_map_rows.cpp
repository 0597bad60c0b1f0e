// The scene's map rows with their picture, through the map transform: a "configs/scene/
// sceneMap.csv" row and the scene's map placement from the input, a picture of the input's
// size, then positions both ways through the row and through the map panel, the panel's
// late frame with the local player somewhere and a click on it. Nothing crashes and no
// conversion is undefined, whatever the row (zero or NaN scales, huge cuts, empty pictures).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "actors/ActorMgr.h"
#include "control/LocalPlayer.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/core/Log.h"
#include "engine/ui/UIElements.h"
#include "framework/DataManager.h"
#include "framework/GlobalDataProvider.h"
#include "fuzz/support/InputReader.h"
#include "interop/CSVDocument.h"
#include "net/LogicManager.h"
#include "scene/MapComponent.h"
#include "scene/SceneDataProvider.h"
#include "ui/EventTriggerListener.h"

using namespace OvyraEngine;
using namespace OvyraExtend;

namespace {

using Reader = fuzz_support::InputReader;

const char* const kHeader =
    "nIndex:Integer32,srcMapWidth:Integer32,srcMapHeight:Integer32,srcHeightUnit:Float,centerPosX:Float,"
    "centerPosZ:Float,mapScale:Float,cutLeft:Integer32,cutTop:Integer32,bAllSafeArea:Boolean\n";

// The row's text: the input's own line, or cells made from its numbers.
std::string RowText(Reader& r) {
  if (r.Take<uint8_t>() & 1) {
    std::string line;
    while (r.n > 0) {
      const char c = static_cast<char>(r.Take<uint8_t>());
      if (c == '\n') break;
      line += c;
    }
    return line + "\n";
  }
  std::string row = "1," + std::to_string(r.Take<int32_t>()) + "," + std::to_string(r.Take<int32_t>());
  for (int i = 0; i < 4; ++i) row += "," + std::to_string(r.Take<float>());
  row += "," + std::to_string(r.Take<int32_t>()) + "," + std::to_string(r.Take<int32_t>());
  row += (r.Take<uint8_t>() & 1) ? ",true\n" : ",false\n";
  return row;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    Debug::SetEcho(false);
    MapComponent::getSprite = [](const std::string&, const std::string&) -> Ref<Sprite> { return nullptr; };
    MapComponent::getPrefabObject = [](const std::string&, const std::string&) -> Ref<GameObject> { return nullptr; };
    MapComponent::loadPicture = [](const std::string&, MapComponent::PictureDone done) { done(nullptr); };
    MapComponent::unloadPicture = [](const std::string&) {};
    // Walks are recorded, not planned: the click's conversion is what is fuzzed.
    LocalPlayer::pathDriver = [](const LocalPlayer::PathRequest&) { return LocalPlayer::PathToResult::eSucess; };
    return true;
  }();
  (void)ready;
  Reader r{data, size};
  auto doc = MakeRef<CSVDocument>();
  if (!doc->LoadFromString(kHeader + RowText(r), true)) return 0;
  std::vector<SceneMapInfo> rows;
  try {
    rows = ReadCSVRows<SceneMapInfo>(doc);
  } catch (const std::exception&) {
    return 0;
  }
  auto scenes = std::make_unique<SceneDataProvider>();
  for (auto& row : rows) {
    row.GenSceneMapIndex();
    float x = 0, z = 0, back = 0, backZ = 0;
    const float sx = r.Take<float>(), sz = r.Take<float>();
    row.ScenePos2MapPos(sx, sz, 1280, 720, r.Take<float>(), x, z);
    row.MapPos2ScenePos(x, z, 1280, 720, 0, back, backZ);
    scenes->sceneMapInfos.Set(static_cast<uint32_t>(row.nIndex), row);
  }
  SceneInfo s;
  s.nId = 1001;
  s.nMapIndex = 1;
  scenes->sceneInfos.Set(1001, s);
  DataManager::sceneDataProvider = scenes.get();
  LogicManager::sceneId = 1001;

  Engine::Reset();
  ActorMgr::ResetAll();
  Ref<GameObject> panel = GameObject::Create("MapPanel");
  panel->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
  Ref<MapComponent> map = panel->AddComponent<MapComponent>();
  Ref<MapInfo> info = GameObject::Create("MapInfo")->AddComponent<MapInfo>();
  info->srcMapWidth = r.Take<float>();
  info->srcMapHeight = r.Take<float>();
  info->nOffX = r.Take<float>();
  info->nOffZ = r.Take<float>();
  info->nRotateX = r.Take<float>();
  info->nRotateY = r.Take<float>();
  info->nRotateZ = r.Take<float>();
  map->SetSceneId(1001);
  map->SetMapInfo(info.Get());
  const int w = r.Take<uint16_t>() % 4097, h = r.Take<uint16_t>() % 4097;
  map->LoadTexture(MakeRef<Texture2D>("map", w, h, std::vector<uint8_t>{}).Get());

  ActorMgr::localPlayerId = 1;
  Ref<LocalPlayer> me = MakeRef<LocalPlayer>();
  if (me->Init(ActorType::ePlayer, 1, 1, 0)) {
    ActorMgr::localPlayer = me;
    me->TF->SetPosition(Vector3(r.Take<float>(), 0, r.Take<float>()));
  }
  map->SetPlayerCenter(r.Take<uint8_t>() & 1);
  for (int i = 0; i < 4 && r.n > 0; ++i) {
    float mx = 0, mz = 0, sx = 0, sz = 0;
    map->ScenePos2UIMapPos(r.Take<float>(), r.Take<float>(), 0, 0, 0, mx, mz);
    map->UIMapPos2ScenePos(mx, mz, 0, 0, 0, sx, sz);
    map->AddExtStaticActor(r.Take<float>(), r.Take<float>(), "flag");
  }
  map->LoadExtStaticActor();
  Engine::Frame(0.05f);
  map->OnMapClick(Vector2(r.Take<float>(), r.Take<float>()));
  Engine::Frame(0.05f);

  if (me) me->Dispose();
  ActorMgr::localPlayer = nullptr;
  Engine::Reset();
  ActorMgr::ResetAll();
  DataManager::sceneDataProvider = nullptr;
  return 0;
}
