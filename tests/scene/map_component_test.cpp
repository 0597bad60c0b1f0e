// The map panel: conversions, pictures, the name layer, the late-frame icons, centring,
// safe areas and the click that becomes a walk.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <utility>

#include "actors/ActorMgr.h"
#include "actors/ActorProviders.h"
#include "framework/DataManager.h"
#include "framework/Facade.h"
#include "control/ActorController.h"
#include "control/LocalPlayer.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Outline.h"
#include "fx/PresentationWidgets.h"
#include "net/LogicManager.h"
#include "engine/bundle/Template.h"
#include "scene/CustomSceneManager.h"
#include "scene/MapComponent.h"
#include "scene/SceneDataProvider.h"
#include "tests/scene/WalkGridFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SourceTree.h"
#include "ui/EventTriggerListener.h"

namespace {

using namespace OvyraEngine;
using namespace OvyraExtend;

// Drives MapComponent with its outside world replaced: lambdas supply sprites, labels and picture
// loads, and LocalPlayer::pathDriver records the walks. A test usually calls Ready, which sets the
// placement and then a picture and so fixes mapUI2Scene as picture height over srcMapHeight. It
// then runs Engine::Frame or Click and reads the layers, the icon and label pools and the recorded
// requests. Hooks, data providers and the local player are static, so the fixture sets them up and
// takes them down around each test. Pictures carry a size but no pixels.
Ref<Texture2D> Picture(int w, int h) { return MakeRef<Texture2D>("map", w, h, std::vector<uint8_t>{}); }

// Children of a layer that are on the map (not moved to the invalid position).
std::vector<Transform*> Shown(Transform* layer) {
  std::vector<Transform*> out;
  // Icons not in use stay children of the layer, so the child count alone does not tell what is
  // drawn.
  for (Transform* c : layer->children())
    if (c->position().x > -9000) out.push_back(c);
  return out;
}

// Gives an empty name when the image or its sprite is missing, so a wrong icon fails a comparison
// and does not stop the test run.
std::string SpriteOf(Transform* t) {
  Ref<Image> img = t->gameObject()->GetComponent<Image>();
  return img && img->sprite ? img->sprite->name() : "";
}

class Map : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::Reset();
    AppFacade::Shutdown();
    ActorMgr::ResetAll();
    LogicManager::sceneId = 1001;
    // The sizes differ from name to name, so an element that takes its size from its sprite can be
    // checked by size.
    for (auto [name, w, h] : {std::tuple{"0153", 20, 24}, {"0396", 16, 16}, {"0395", 40, 40}, {"0394", 12, 12},
                              {"flag", 30, 30}}) {
      atlas[name] = MakeRef<Sprite>(name, Picture(64, 64), Rect(0, 0, static_cast<float>(w), static_cast<float>(h)),
                                    Vector2(0.5f, 0.5f));
    }
    // Another bundle or name gives null, so asking in the wrong place shows up as a missing
    // sprite.
    MapComponent::getSprite = [this](const std::string& bundle, const std::string& name) -> Ref<Sprite> {
      if (bundle != "UI/Textures/Shared2") return nullptr;
      auto it = atlas.find(name);
      return it == atlas.end() ? nullptr : it->second;
    };
    // namesMade counts the labels created, which lets a test prove that a redraw reused the old
    // ones.
    MapComponent::getPrefabObject = [this](const std::string& bundle, const std::string& name) -> Ref<GameObject> {
      if (bundle != "UI/Builds/Common" || name != "NameText") return nullptr;
      ++namesMade;
      Ref<GameObject> g = GameObject::Create("NameText(Clone)");
      g->AddComponent<RectTransform>();
      g->AddComponent<Text>();
      return g;
    };
    // The callback is stored, not called. The test decides when the load ends and with what
    // texture, even after the panel is gone.
    MapComponent::loadPicture = [this](const std::string& path, MapComponent::PictureDone done) {
      requested.push_back(path);
      pending = std::move(done);
    };
    MapComponent::unloadPicture = [this](const std::string& path) { unloaded.push_back(path); };
    // Each request is recorded before it is answered, so a refused walk and its retry appear as
    // two entries. Without a grid a walk succeeds.
    LocalPlayer::pathDriver = [this](const LocalPlayer::PathRequest& r) {
      walks.push_back(r);
      auto* grid = LogicManager::MateScene.get();
      const bool blocked = grid && grid->IsBlock(static_cast<uint32_t>(r.x), static_cast<uint32_t>(r.z), false);
      return blocked ? LocalPlayer::PathToResult::eFail : LocalPlayer::PathToResult::eSucess;
    };

    scenes = std::make_unique<SceneDataProvider>();
    DataManager::sceneDataProvider = scenes.get();
    langs = std::make_unique<LangDataProvider>();
    // Text 81 is the label of a safe area whose bRename is false.
    langs->langFiles[3].Set(81, {81, "Safe zone"});
    DataManager::langDataProvider = langs.get();

    panel = GameObject::Create("MapPanel");
    // The panel's half size, 200 x 150, sets the limits the centring test expects.
    panel->AddComponent<RectTransform>()->SetSizeDelta({400, 300});
    map = panel->AddComponent<MapComponent>();
    infoObj = GameObject::Create("MapInfo");
    info = infoObj->AddComponent<MapInfo>();
    info->srcMapHeight = 512;
  }
  void TearDown() override {
    // The hooks capture this fixture, so they are cleared before the engine's objects are taken
    // down and before the fixture itself goes.
    MapComponent::getSprite = nullptr;
    MapComponent::getPrefabObject = nullptr;
    MapComponent::loadPicture = nullptr;
    MapComponent::unloadPicture = nullptr;
    LocalPlayer::pathDriver = nullptr;
    ActorMgr::ResetAll();
    Engine::Reset();
    AppFacade::Shutdown();
    DataManager::sceneDataProvider = nullptr;
    DataManager::langDataProvider = nullptr;
  }

  // A 1024 x 1024 picture over a 512-unit map: two map units per scene unit.
  void Ready(float offX = 0, float offZ = 0, int w = 1024, int h = 1024) {
    info->nOffX = offX;
    info->nOffZ = offZ;
    // The placement has to come first: LoadTexture without a MapInfo logs an error and sets no
    // picture.
    map->SetMapInfo(info.Get());
    map->LoadTexture(Picture(w, h).Get());
  }
  // Makes the local player with id 1, whose position and yaw the arrow, the centring and the click
  // retry depend on. The fixture's `me` holds it for the rest of the test.
  LocalPlayer* Me(Vector3 at, float yaw = 0) {
    ActorMgr::localPlayerId = 1;
    me = MakeRef<LocalPlayer>();
    EXPECT_TRUE(me->Init(ActorType::ePlayer, 1, 1, 0));
    ActorMgr::localPlayer = me;
    me->TF->SetPosition(at);
    me->TF->SetRotation(Quaternion::Euler(0, yaw, 0));
    return me.Get();
  }
  // Registers another player with ActorMgr. A mate registered there counts as in view and is drawn
  // at its live position, not at the one last reported.
  Player* Mate(uint32_t id, uint32_t team, Vector3 at) {
    Ref<Player> p = MakeRef<Player>();
    EXPECT_TRUE(p->Init(ActorType::ePlayer, id, 1, 0));
    p->SetTeamIdValue(team);
    p->TF->SetPosition(at);
    ActorMgr::AddActor(p.Get());
    return p.Get();
  }
  // Raises the event directly on the listener of mapObject, so no raycast decides who receives it.
  void Click(Vector2 screen) {
    PointerEventData e;
    e.position = screen;
    Ref<PointerEventData> data(new PointerEventData(e));
    EventTriggerListener::Get(map->mapObject.Get(), EventTriggerType::PointerClick, true)->Raise(data);
  }
  // A safe-area row of scene 1001.
  void SafeArea(int32_t id, bool rename, const std::string& name, std::vector<Vector3> points) {
    SceneAreaData a;
    a.nId = id;
    a.nSceneId = 1001;
    a.sName = name;
    a.bRename = rename;
    a.fCenterX = 10;
    a.fCenterY = 20;
    a.points = std::move(points);
    auto prop = std::make_shared<SceneAreaProperty>();
    prop->nAreaId = id;
    prop->nPropType = 1;
    a.properties[1] = prop;
    scenes->areaDatas.Set(static_cast<uint32_t>(id), a);
    areaIds.push_back(id);
    SceneArea sa;
    sa.sceneId = 1001;
    // The scene's row is built again from the ids given so far, so calls add up and the areas keep
    // the order of the calls.
    for (int32_t i : areaIds) sa.areas.push_back(scenes->areaDatas.Get(static_cast<uint32_t>(i)));
    scenes->sceneAreas.Set(1001, sa);
  }
  // Links scene 1001 to map row 1 through nMapIndex. SetSceneId is what takes over bAllSafeArea,
  // so a changed row counts only after the scene is set again.
  void MapRow(bool allSafe) {
    SceneInfo s;
    s.nId = 1001;
    s.nMapIndex = 1;
    scenes->sceneInfos.Set(1001, s);
    SceneMapInfo m;
    m.nIndex = 1;
    m.bAllSafeArea = allSafe;
    scenes->sceneMapInfos.Set(1, m);
  }

  // Created with the fixture, so the counts of errors cover the whole test and not just its last
  // step.
  OvyraTest::LogCapture log;
  std::map<std::string, Ref<Sprite>> atlas;
  int namesMade = 0;
  std::vector<std::string> requested, unloaded;
  MapComponent::PictureDone pending;
  std::vector<LocalPlayer::PathRequest> walks;
  // DataManager holds plain pointers to these two providers; TearDown clears the pointers before
  // the fixture's members are destroyed.
  std::unique_ptr<SceneDataProvider> scenes;
  std::unique_ptr<LangDataProvider> langs;
  std::vector<int32_t> areaIds;
  Ref<GameObject> panel, infoObj;
  Ref<MapComponent> map;
  Ref<MapInfo> info;
  Ref<LocalPlayer> me;
};

// The sample city holds its map placement as the object "MapInfo", the size of its map row
// (scene 1: 512 x 512) and no offset or turn, where the map panels look for it.
TEST(MapPlacement, TheSampleCityHoldsItsPlacementWhereTheMapPanelsFindIt) {
  Engine::Reset();
  Ref<CustomSceneManager> scenes = MakeRef<CustomSceneManager>();  // the scene's template kinds
  std::ifstream in(OvyraTest::SamplesDir() / "bundles" / "src" / "scene" / "city01.json", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  Ref<GameObject> city = Template::Parse("City01_s", text)->Instantiate();
  Transform* placed = city->transform()->Find("MapInfo");
  ASSERT_TRUE(placed);
  Ref<MapInfo> info = placed->gameObject()->GetComponent<MapInfo>();
  ASSERT_TRUE(info);
  EXPECT_EQ(std::tuple(info->srcMapWidth, info->srcMapHeight, info->nOffX, info->nOffZ, info->nRotateY),
            std::tuple(512.0f, 512.0f, 0.0f, 0.0f, 0.0f));
  Ref<GameObject> panel = GameObject::Create("MapPanel");
  panel->AddComponent<RectTransform>();
  Ref<MapComponent> map = panel->AddComponent<MapComponent>();
  map->ResetMapInfo();
  // The placement is a child of the city object, so this also shows that ResetMapInfo finds it
  // below another object.
  EXPECT_EQ(map->mapInfo, info);
  Engine::Reset();
}

TEST_F(Map, LayersAreMadeInDrawingOrder) {
  Transform* root = map->mapObject->transform();
  ASSERT_EQ(root->parent(), panel->transform());
  ASSERT_EQ(root->childCount(), 4);
  const char* names[] = {"bgObject", "staticObject", "oPlayArrow", "dynamicObject"};
  // Later children are drawn over earlier ones: the picture lies at the bottom, then the static
  // icons and names, the player's arrow, and the moving icons on top.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(root->GetChild(i)->gameObject()->name(), names[i]);
  EXPECT_EQ(map->arrTr->sizeDelta(), Vector2(10, 10));
  EXPECT_EQ(map->mapRectTransform->rect().size(), Vector2(400, 300)) << "stretched over the panel";
  // Until a picture is set the factor is 1, one map unit to a scene unit.
  EXPECT_EQ(map->mapUI2Scene, 1);
  EXPECT_TRUE(map->bMoveNearestPoint);
}

TEST_F(Map, ConversionsBothWaysAndWithoutPlacement) {
  struct Case {
    float offX, offZ, rotY, factor;
    Vector2 scene, mapPos;
  };
  // Scene to map subtracts the offset, turns by nRotateY and multiplies by the factor. First case:
  // (110 - 100) * 2 = 20 and (45 - 50) * 2 = -10. In the second, a turn of 90 takes (1, 0) to (0,
  // 1), doubled to (0, 2).
  const Case cases[] = {
      {100, 50, 0, 2, {110, 45}, {20, -10}},
      {0, 0, 90, 2, {1, 0}, {0, 2}},
      {10, 10, 180, 1, {12, 11}, {-2, -1}},
  };
  map->SetMapInfo(info.Get());
  for (const Case& c : cases) {
    info->nOffX = c.offX;
    info->nOffZ = c.offZ;
    info->nRotateY = c.rotY;
    map->mapUI2Scene = c.factor;
    float mx = 0, mz = 0;
    MapComponent::scene2Map.y = 7;
    // The arguments 99, 99 and 45 differ from the placement's offsets and turn, and the results
    // follow the placement, so these arguments have no effect.
    map->ScenePos2UIMapPos(c.scene.x, c.scene.y, 99, 99, 45, mx, mz);
    EXPECT_NEAR(mx, c.mapPos.x, 1e-4) << c.rotY;
    EXPECT_NEAR(mz, c.mapPos.y, 1e-4) << c.rotY;
    EXPECT_EQ(MapComponent::scene2Map.y, 7) << "the scratch vector's y stays";
    float sx = 0, sz = 0;
    // The way back has to undo the three steps in reverse order, or the turned cases would not
    // return to their scene point.
    map->UIMapPos2ScenePos(c.mapPos.x, c.mapPos.y, 99, 99, 45, sx, sz);
    EXPECT_NEAR(sx, c.scene.x, 1e-4) << c.rotY;
    EXPECT_NEAR(sz, c.scene.y, 1e-4) << c.rotY;
  }
  map->SetMapInfo(nullptr);
  float x = 3, z = 4;
  map->ScenePos2UIMapPos(110, 45, 0, 0, 0, x, z);
  // Without a placement both conversions leave the output variables as the caller set them, so a
  // caller must give them a value first.
  EXPECT_EQ(Vector2(x, z), Vector2(3, 4));
  map->UIMapPos2ScenePos(20, -10, 0, 0, 0, x, z);
  EXPECT_EQ(Vector2(x, z), Vector2(3, 4));
}

TEST_F(Map, PictureScaleFromItsHeightAndAZeroMapHeight) {
  Ready();
  // The factor comes from the heights, 1024 / 512 = 2; the width plays no part.
  EXPECT_EQ(map->mapUI2Scene, 2);
  EXPECT_TRUE(map->bgReady);
  EXPECT_EQ(map->bgRectTransform->sizeDelta(), Vector2(1024, 1024));
  EXPECT_EQ(map->bgPicRect.width, 1024);
  ASSERT_TRUE(map->GetMapComponentImage()->sprite);
  EXPECT_EQ(map->GetMapComponentImage()->sprite->pivot(), Vector2(0.5f, 0.5f));

  // A zero map height would divide every conversion by zero: the factor stays 1.
  info->srcMapHeight = 0;
  map->LoadTexture(Picture(256, 256).Get());
  EXPECT_EQ(map->mapUI2Scene, 1);
  EXPECT_EQ(log.Count(LogType::Error), 1);
  float x = 0, z = 0;
  map->UIMapPos2ScenePos(5, 5, 0, 0, 0, x, z);
  EXPECT_EQ(Vector2(x, z), Vector2(5, 5));
}

TEST_F(Map, MissingPlacementOrTextureLogsAndKeepsThePicture) {
  map->SetSceneId(7);
  map->LoadTexture(Picture(64, 64).Get());
  Ref<GameObject> little = GameObject::Create("LittleMap");
  Ref<Image> img = little->AddComponent<Image>();
  img->sprite = MakeRef<Sprite>("little", Picture(128, 128), Rect(0, 0, 128, 128), Vector2(0.5f, 0.5f));
  map->LoadBg(img.Get());
  EXPECT_FALSE(map->bgReady);
  // The two messages differ, so the log tells whether a texture or a borrowed image met the
  // missing placement.
  EXPECT_EQ(log.Errors(), (std::vector<std::string>{"mapInfo not exit sceneid = 7", "LoadBg mapInfo not exit sceneid = 7"}));

  Ready();
  Ref<Sprite> picture = map->bgImage->sprite;
  map->LoadTexture(nullptr);
  // A sprite without a texture is treated like a null texture: the picture and the factor of 2
  // stay as they were.
  map->SetMapSprite(MakeRef<Sprite>("empty", nullptr, Rect(), Vector2()).Get());
  EXPECT_EQ(log.Errors().back(), "Texture2D not exit sceneid = 7");
  EXPECT_EQ(map->bgImage->sprite, picture);
  EXPECT_EQ(map->mapUI2Scene, 2);

  // A borrowed sprite is used as it is and survives the next picture.
  map->LoadBg(img.Get());
  EXPECT_EQ(map->bgImage->sprite, img->sprite);
  EXPECT_EQ(map->mapUI2Scene, 128.0f / 512);
  // After this call the map shows another picture. The borrowed sprite belongs to the little map's
  // image, so replacing it must not destroy it.
  map->LoadTexture(Picture(512, 512).Get());
  EXPECT_TRUE(Alive(img->sprite));
}

TEST_F(Map, PathLoadsKeepTheMapHiddenUntilAPictureArrives) {
  map->SetMapInfo(info.Get());
  map->LoadBg(std::string("map/scene1001.png"));
  ASSERT_EQ(requested, std::vector<std::string>{"map/scene1001.png"});
  // The map is hidden from the request on, so no old picture shows for the new path.
  EXPECT_FALSE(map->mapObject->activeSelf());
  // A failed load leaves bgPath empty. If the path were kept, the next request for it would count
  // as already loaded and the map would stay hidden.
  pending(nullptr);
  EXPECT_FALSE(map->mapObject->activeSelf());
  EXPECT_FALSE(map->bgReady);
  EXPECT_TRUE(map->bgPath.empty());

  map->LoadBg(std::string("map/scene1001.png"));
  pending(Picture(1024, 512));
  EXPECT_TRUE(map->mapObject->activeSelf());
  EXPECT_TRUE(map->bgReady);
  EXPECT_EQ(map->bgPath, "map/scene1001.png");
  map->LoadBg(std::string("map/scene1001.png"));
  EXPECT_EQ(requested.size(), 2u) << "the same path loads nothing";

  map->LoadBg(std::string("map/scene1002.png"));
  pending(Picture(1024, 512));
  // The earlier path is given back once its successor has arrived, and the current one when the
  // map is destroyed. Each path is released once, to match its one successful load.
  EXPECT_EQ(unloaded, std::vector<std::string>{"map/scene1001.png"});
  EngineObject::DestroyImmediate(map.Get());
  EXPECT_EQ(unloaded, (std::vector<std::string>{"map/scene1001.png", "map/scene1002.png"}));
}

TEST_F(Map, PicturePathsThatCouldLeaveThePackageAreRefused) {
  map->SetMapInfo(info.Get());
  // The cases are a parent step at the front and in the middle, an absolute path, a backslash and
  // an embedded zero byte. The last needs the explicit length of 16: built from the bare literal,
  // the string would end at the zero byte and read as a plain .png path.
  const std::string bad[] = {"../secret.png", "map/../../etc/passwd", "/etc/passwd", "map\\pic.png",
                             std::string("map/pic.png\0.txt", 16), ""};
  for (const std::string& p : bad) map->LoadBg(p);
  EXPECT_TRUE(requested.empty());
  EXPECT_EQ(log.Count(LogType::Error), 5) << "the empty path equals the unset one and does nothing";
  EXPECT_TRUE(map->mapObject->activeSelf()) << "a refused path changes nothing";
  // Two dots in a row are refused even inside a file name, where they are no parent step; with a
  // single dot the same name loads.
  map->LoadBg(std::string("UI/Map/1001..png"));
  EXPECT_TRUE(requested.empty());
  map->LoadBg(std::string("UI/Map/1001.png"));
  EXPECT_EQ(requested.size(), 1u);
}

// The scene's spawns (a hidden one, a collection point and one whose monster has no row are
// left out), NPCs and gates, each table in its order; another scene's rows stay out.
TEST_F(Map, NameLayerTakesSpawnsNpcsAndGatesInOrder) {
  MonsterDataProvider monsters;
  for (auto [id, name] : {std::pair<uint16_t, const char*>{1, "Wolf"}, {2, "Hidden wolf"}, {3, "Boss spawn"}}) {
    MonsterInfo m;
    m.Id = id;
    m.Name = name;
    monsters.AddMonsterInfo(m);
  }
  // Uses one number for x and z, so the wolf at 10 is expected at (20, 20) on a map with factor 2.
  auto spawn = [](int32_t scene, int32_t monster, float at, bool hide, MonsterSpawnInfo::IdType type) {
    MonsterSpawnInfo s;
    s.nSceneId = scene;
    s.nMonsterId = monster;
    s.nPosX = s.nPosZ = at;
    s.bHideInMap = hide;
    s.nIdType = type;
    return s;
  };
  using T = MonsterSpawnInfo::IdType;
  // Only the first row can give a label: the second is hidden, the third is of type eCollect and
  // monster 9 has no row in `monsters`.
  monsters.monsterSpawnInfos[1001] = {spawn(1001, 1, 10, false, T::eMon), spawn(1001, 2, 11, true, T::eMon),
                                      spawn(1001, 3, 12, false, T::eCollect), spawn(1001, 9, 13, false, T::eMon)};
  monsters.monsterSpawnInfos[1002] = {spawn(1002, 1, 30, false, T::eMon)};
  NPCDataProvider npcs;
  for (auto [name, x, hide] : {std::tuple{"Elder", 20.0f, false}, {"Spy", 21.0f, true}}) {
    NPCInfo n;
    n.sName = name;
    n.nSceneId = 1001;
    n.nPosX = x;
    n.nPosZ = 5;
    n.bHideInMap = hide;
    npcs.sceneNpcInfos[1001].push_back(n);
  }
  GateDataProvider gates;
  GateInfo g;
  g.nId = 1;
  g.sName = "To the field";
  g.nSceneId = 1001;
  g.nPosX = -4;
  g.nPosZ = 2;
  g.bHideInMap = false;
  gates.Add(g);
  // Puts the earlier providers back on every way out, a failed ASSERT included. It is declared
  // after the local providers and so is destroyed before them, which leaves DataManager with no
  // pointer to a dead local.
  struct Tables {
    MonsterDataProvider* m;
    NPCDataProvider* n;
    GateDataProvider* g;
    ~Tables() {
      DataManager::monsterDataProvider = m;
      DataManager::npcDataProvider = n;
      DataManager::gateDataProvider = g;
    }
  } restore{std::exchange(DataManager::monsterDataProvider, &monsters), std::exchange(DataManager::npcDataProvider, &npcs),
            std::exchange(DataManager::gateDataProvider, &gates)};
  map->SetSceneId(1001);
  // The scene is set before this because the name layer is built when the picture arrives, from
  // the rows of the scene known at that time.
  Ready();
  ASSERT_EQ(map->nameObjectUsePool.size(), 3u);
  const std::pair<const char*, Vector2> want[] = {{"Wolf", {20, 20}}, {"Elder", {40, 10}}, {"To the field", {-8, 4}}};
  for (size_t i = 0; i < 3; ++i) {
    const NameCacheObject& n = map->nameObjectUsePool[i];
    EXPECT_EQ(n.textComponent->text, want[i].first);
    // The labels are named by their place in the layer, counting from 1.
    EXPECT_EQ(n.gameObject->name(), std::to_string(i + 1));
    EXPECT_EQ(n.objTransform->parent(), map->staticObjectTransform);
    EXPECT_NEAR(n.objTransform->localPosition().x, want[i].second.x, 1e-4);
    EXPECT_NEAR(n.objTransform->localPosition().y, want[i].second.y, 1e-4);
  }
  // A new picture rebuilds the layer from the freed labels.
  map->LoadTexture(Picture(512, 512).Get());
  // Still three labels in all: the second picture took the ones the first had used.
  EXPECT_EQ(namesMade, 3);
  EXPECT_EQ(Shown(map->staticObjectTransform).size(), 3u);
  map->SetNameObjHide(true);
  map->LoadTexture(Picture(1024, 1024).Get());
  EXPECT_EQ(Shown(map->staticObjectTransform).size(), 3u) << "hidden names keep the layer as it was";
}

TEST_F(Map, DynamicLayerDrawsThePathEndTeamAndArrow) {
  map->SetMapInfo(info.Get());
  map->LoadTexture(Picture(512, 512).Get());  // 512 / 512: one map unit per scene unit
  LocalPlayer* p = Me({2, 0, 3}, 45);
  p->pathWayPoints = {{1, 1}, {5, 6}};
  p->SetTeamIdValue(7);
  Mate(101, 7, {3, 0, 4});
  Mate(102, 8, {9, 0, 9});
  // Mate 101 is registered, so its live position replaces the reported (50, 50). Mate 103 is not,
  // so it is drawn where it was reported, and the row with id 0 is skipped. Player 102 is in
  // another team and gets no icon.
  p->tTeamPosData = {{101, 50, 50, false}, {103, 6, 6, false}, {0, 1, 1, false}};
  Engine::Frame(0.02f);

  std::vector<std::pair<std::string, Vector2>> icons;
  for (Transform* t : Shown(map->dynamicObjectTransform))
    icons.emplace_back(SpriteOf(t), Vector2(t->localPosition().x, t->localPosition().y));
  const std::vector<std::pair<std::string, Vector2>> want = {
      {"0153", {5, 19}}, {"0396", {3, 4}}, {"0396", {6, 6}}};
  EXPECT_EQ(icons, want) << "end icon 13 up on the last point only; a mate in view live, one out of view at its report";
  // The live position is also written back into the report row, so the row holds the last place
  // seen if the mate goes out of view.
  EXPECT_EQ(p->tTeamPosData[0].nPosX, 3);
  EXPECT_EQ(p->tTeamPosData[0].nPosY, 4);
  for (const TeamMemPos& t : p->tTeamPosData) EXPECT_FALSE(t.bSet);
  EXPECT_EQ(map->arrTr->localPosition(), Vector3(2, 3, 0));
  // The arrow's two pictures are made by the first frame that has a player, not together with the
  // layers.
  ASSERT_TRUE(map->bCreateArr);
  Transform* bg2 = map->arrTr->Find("oArrBg2");
  Transform* bg1 = map->arrTr->Find("oArrBg1");
  ASSERT_TRUE(bg2 && bg1);
  EXPECT_EQ(bg2->localPosition(), Vector3(-27, -22, 0));
  EXPECT_EQ(bg1->localPosition(), Vector3(-6, -4, 0));
  EXPECT_EQ(dynamic_cast<RectTransform*>(bg2)->sizeDelta(), Vector2(40, 40));

  // The next frame turns the arrow; without a path the next way point gets the end icon.
  info->nRotateY = 60;
  p->pathWayPoints.clear();
  // Used as the end of the walk only while pathWayPoints is empty, which is why the path is
  // cleared first.
  p->nextWayPoint = Vector3(8, 0, 1);
  p->SetTeamIdValue(0);
  p->tTeamPosData.clear();
  Engine::Frame(0.02f);
  // The arrow's angle is the map's turn less the player's yaw less 135, here 60 - 45 - 135 = -120.
  EXPECT_NEAR(map->playerUIDir.z, 60 - 45 - 135, 1e-3);
  auto shown = Shown(map->dynamicObjectTransform);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(SpriteOf(shown[0]), "0153");
  float x = 0, y = 0;
  // With the map turned by 60 the place is no round number, so the map's own conversion supplies
  // it. The 13 is added after the turn, so the end icon sits straight above its point whatever the
  // map's turn.
  map->ScenePos2UIMapPos(8, 1, 0, 0, 0, x, y);
  EXPECT_NEAR(shown[0]->localPosition().x, x, 1e-4);
  EXPECT_NEAR(shown[0]->localPosition().y, y + 13, 1e-4);
  // The first frame used three icons and this one needs one, which leaves two in the free pool.
  EXPECT_EQ(map->iconObjectFreePool.size(), 2u) << "the icons of the last frame are reused";
}

TEST_F(Map, DynamicIconsEndTheLayerInPlacingOrderFrameAfterFrame) {
  Ready();
  LocalPlayer* p = Me({0, 0, 0});
  p->SetTeamIdValue(7);
  // Frames with more, then fewer, then more icons: the shown ones are always the layer's last
  // children, in the order they were placed (path end first, then mates by report order).
  struct Step {
    int mates;
    bool path;
    float yaw;
  };
  // The steps need 4, 2, 0, 5 and 2 icons. The layer therefore shrinks, empties, grows past its
  // earlier size and shrinks again.
  const Step steps[] = {{3, true, 0}, {1, true, 90}, {0, false, 90}, {4, true, 180}, {2, false, 180}};
  for (const Step& step : steps) {
    p->pathWayPoints.clear();
    if (step.path) p->pathWayPoints = {{1, 1}};
    p->tTeamPosData.clear();
    // These ids are not registered with ActorMgr, so each mate is drawn at its reported place:
    // mate i at x = 2 * (i + 1).
    for (int i = 0; i < step.mates; ++i) p->tTeamPosData.push_back({200 + i, static_cast<float>(i + 1), 0, false});
    p->TF->SetRotation(Quaternion::Euler(0, step.yaw, 0));
    const bool turns = map->bCreateArr;  // the frame that makes the arrow does not turn it
    Engine::Frame(0.02f);

    std::vector<Vector2> want;
    if (step.path) want.emplace_back(2, 2 + 13);
    for (int i = 0; i < step.mates; ++i) want.emplace_back(2.0f * static_cast<float>(i + 1), 0);
    const auto& children = map->dynamicObjectTransform->children();
    ASSERT_GE(children.size(), want.size());
    // Unused icons have to come before the shown ones. The second step, for example, needs 2 of
    // the 4 icons made so far, so 2 hidden children stand in front.
    const size_t hidden = children.size() - want.size();
    std::vector<Vector2> tail;
    for (size_t i = hidden; i < children.size(); ++i)
      tail.emplace_back(children[i]->localPosition().x, children[i]->localPosition().y);
    EXPECT_EQ(tail, want) << step.mates << " mates";
    EXPECT_EQ(Shown(map->dynamicObjectTransform).size(), want.size()) << "the others are off the map";
    if (turns) {
      EXPECT_NEAR(map->playerUIDir.z, -step.yaw - 135, 1e-3) << "the arrow follows the turn";
    }
  }
}

TEST_F(Map, ExtraIconsReuseFreedIconsAndStayStatic) {
  Ready();
  LocalPlayer* p = Me({0, 0, 0});
  p->pathWayPoints = {{1, 1}};
  p->tTeamPosData = {{55, 2, 2, false}};
  Engine::Frame(0.02f);
  // A copy, because the next frame moves these icons from the use pool to the free pool.
  const std::vector<IconCacheObject> used = map->iconObjectUsePool;
  ASSERT_EQ(used.size(), 2u);
  p->pathWayPoints.clear();
  p->tTeamPosData.clear();
  Engine::Frame(0.02f);
  ASSERT_EQ(map->iconObjectFreePool.size(), 2u);

  // Adding only puts the actor on a list; LoadExtStaticActor makes the icons.
  map->AddExtStaticActor(3, 4, "flag");
  map->AddExtStaticActor(5, 6, "flag");
  map->LoadExtStaticActor();
  ASSERT_EQ(map->iconObjectUsePool.size(), 2u);
  for (const IconCacheObject& icon : map->iconObjectUsePool) {
    EXPECT_TRUE(icon.isStatic);
    EXPECT_EQ(icon.objTransform->parent(), map->staticObjectTransform);
    // Both flags are drawn with objects from the earlier frame, moved from the dynamic layer to
    // the static one.
    EXPECT_TRUE(icon.gameObject == used[0].gameObject || icon.gameObject == used[1].gameObject);
  }
  map->ClearExtStaticActor();
  Engine::Frame(0.02f);
  EXPECT_TRUE(map->iconObjectUsePool.empty()) << "no longer tracked";
  // The static icons must not enter the free pool either, or a later frame would take them off the
  // map for a path end or a mate.
  EXPECT_TRUE(map->iconObjectFreePool.empty());
  auto shown = Shown(map->staticObjectTransform);
  ASSERT_EQ(shown.size(), 2u) << "static icons stay where they were placed";
  // The second flag at scene (5, 6), doubled.
  EXPECT_EQ(shown[1]->localPosition(), Vector3(10, 12, 0));

  map->AddExtStaticText(1, 1, "Camp");
  map->LoadExtStaticText();
  EXPECT_EQ(map->nameObjectUsePool.back().textComponent->text, "Camp");
}

TEST_F(Map, CentringClampsTheLowerBoundLast) {
  struct Case {
    int pictureW, pictureH;
    Vector3 player;
    Vector2 placed;
  };
  // The picture moves against the player: (100, -40) is (200, -80) on the map, so it is placed at
  // (-200, 80). It stops where its edge meets the panel's, at 512 - 200 = 312 across and 512 - 150
  // = 362 upward. A picture smaller than the panel ends at (-50, -50) on whichever side the player
  // stands.
  const Case cases[] = {
      {1024, 1024, {0, 0, 0}, {0, 0}},
      {1024, 1024, {100, 0, -40}, {-200, 80}},
      {1024, 1024, {1000, 0, -1000}, {-312, 362}},
      {300, 200, {-100, 0, 80}, {-50, -50}},  // narrower and lower than the panel: x at -hx, y at -hy
      {300, 200, {100, 0, -80}, {-50, -50}},
  };
  LocalPlayer* p = Me({0, 0, 0});
  map->SetPlayerCenter(true);
  for (const Case& c : cases) {
    // Half the picture's height keeps the factor at 2 for both picture sizes.
    info->srcMapHeight = static_cast<float>(c.pictureH) / 2;
    Ready(0, 0, c.pictureW, c.pictureH);
    p->TF->SetPosition(c.player);
    Engine::Frame(0.02f);
    EXPECT_EQ(map->mapRectTransform->anchoredPosition(), c.placed) << c.pictureW << " " << c.player.x;
  }
}

TEST_F(Map, SafeAreasDrawOnePolygonPerAreaWithPoints) {
  MapRow(false);
  SafeArea(101, false, "Harbour", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  SafeArea(102, true, "Market", {{1, 0, 1}, {2, 0, 1}, {2, 0, 2}});
  // An area without points has no outline to draw, so three areas give two polygons.
  SafeArea(103, true, "Nowhere", {});
  map->SetSceneId(1001);
  Ready();
  ASSERT_EQ(map->oImageArea.size(), 2u);
  for (size_t k = 0; k < 2; ++k) {
    ImageRadar* poly = map->oImageArea[k].Get();
    GameObject* go = poly->gameObject();
    EXPECT_EQ(go->name(), "oAreaSafe" + std::to_string(k));
    EXPECT_EQ(go->transform()->parent(), map->bgObject->transform());
    EXPECT_TRUE(go->activeSelf());
    // The polygons lie over the picture and must not catch the pointer, or a click inside a safe
    // area would not reach the map.
    EXPECT_FALSE(poly->raycastTarget);
    EXPECT_EQ(Color32(poly->color).r, 162);
    EXPECT_EQ(Color32(poly->color).a, 125);
    Ref<Outline> outline = go->GetComponent<Outline>();
    ASSERT_TRUE(outline);
    EXPECT_EQ(outline->effectDistance, Vector2(1, -1));
    EXPECT_EQ(Color32(outline->effectColor).r, 28);
    // Each polygon object is as large as the picture, so its points can use the same map
    // coordinates as the icons.
    EXPECT_EQ(dynamic_cast<RectTransform*>(go->transform())->sizeDelta(), Vector2(1024, 1024));
    Transform* label = go->transform()->Find("txtSafeArea");
    ASSERT_TRUE(label);
    // The label stands at the area's own centre, (10, 20) doubled, and not at the middle of its
    // points.
    EXPECT_EQ(label->localPosition(), Vector3(20, 40, 0));
    EXPECT_EQ(poly->pcenter, Vector3(20, 40, 0));
    EXPECT_TRUE(poly->isDirtyRender);
  }
  // Scene x and z become map x and y, each doubled: (10, 0, 10) turns into (20, 20, 0).
  EXPECT_EQ(map->oImageArea[0]->points,
            (std::vector<Vector3>{{0, 0, 0}, {20, 0, 0}, {20, 20, 0}}));
  // With bRename false the area's own name is ignored and text 81 is shown; with true, sName is.
  EXPECT_EQ(map->oImageArea[0]->transform()->Find("txtSafeArea")->gameObject()->GetComponent<Text>()->text, "Safe zone");
  EXPECT_EQ(map->oImageArea[1]->transform()->Find("txtSafeArea")->gameObject()->GetComponent<Text>()->text, "Market");

  // Redrawn: the polygons and labels are reused.
  const int made = namesMade;
  map->OnRenderForRun();
  EXPECT_EQ(namesMade, made);
  EXPECT_EQ(map->oImageArea.size(), 2u);

  // The whole scene safe: every polygon hidden, none made.
  MapRow(true);
  // Setting the same scene again is needed to take over the changed row.
  map->SetSceneId(1001);
  map->OnRenderForRun();
  EXPECT_EQ(map->oImageArea.size(), 2u);
  // The existing polygons are switched off and kept, so they can be shown again without new
  // objects.
  for (auto& poly : map->oImageArea) EXPECT_FALSE(poly->gameObject()->activeSelf());
}

TEST_F(Map, AllSafeSceneMakesNoPolygon) {
  MapRow(true);
  SafeArea(101, false, "Harbour", {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  map->SetSceneId(1001);
  EXPECT_TRUE(map->bAllSafeArea);
  Ready();
  EXPECT_TRUE(map->oImageArea.empty());
  // Scene 5 has no row in the tables; the flag has to fall back to false and not keep the value of
  // scene 1001.
  map->SetSceneId(5);
  EXPECT_FALSE(map->bAllSafeArea) << "a scene without a map row is not all safe";
}

TEST_F(Map, ClickWalksAndRetriesAtTheNearestFreeCell) {
  auto plan = OvyraTest::FlatPlan(32, 32);
  plan.Block(15, 10);
  plan.Block(14, 10);
  plan.Block(10, 10);
  LogicManager::MateScene = OvyraTest::LoadGrid(plan);
  ASSERT_TRUE(LogicManager::MateScene);
  info->srcMapHeight = 1024;  // one map unit per scene unit, the map's centre at the scene's origin
  Ready();
  Me({10, 0, 10});
  map->SetRecieveClick();

  Click({15.5f, 10.5f});  // blocked, 5 units away
  // The first walk goes to the clicked point and is refused; the second goes to the free point
  // found on the line back to the player.
  ASSERT_EQ(walks.size(), 2u);
  EXPECT_NEAR(walks[0].x, 15.5f, 1e-4);
  EXPECT_FALSE(walks[0].checkAloneArea);
  EXPECT_TRUE(walks[0].cancelSkillTarget && walks[0].allowMount && walks[0].showPathEffect && walks[0].stopAutoFight);
  EXPECT_EQ(walks[0].tolerance, 0);
  EXPECT_EQ(walks[0].sceneId, 1001);
  EXPECT_NEAR(walks[1].x, 13.5f, 1e-4) << "the first free cell stepping 1 toward the player";
  // Each step moves x by 1 and z by 0.5 / 5.5, the slope toward the player at (10, 10). At x =
  // 14.5 cell (14, 10) is blocked, at 13.5 the cell is free, so z has moved two steps.
  EXPECT_NEAR(walks[1].z, 10.5f - 2 * 0.5f / 5.5f, 1e-4);
  // The alone-area check is off for the clicked point and on for the retry.
  EXPECT_TRUE(walks[1].checkAloneArea);

  walks.clear();
  Click({10.6f, 10.6f});  // blocked, under 1 unit away
  EXPECT_EQ(walks.size(), 1u);

  walks.clear();
  map->bMoveNearestPoint = false;
  Click({15.5f, 10.5f});
  // With bMoveNearestPoint off, the refused click is not tried again.
  EXPECT_EQ(walks.size(), 1u);

  walks.clear();
  map->SetRecieveClick();
  map->SetRecieveClick();
  Click({3, 3});
  EXPECT_EQ(walks.size(), 1u) << "one handler however often it is asked for";
}

TEST_F(Map, NearestFreePointEdges) {
  auto plan = OvyraTest::FlatPlan(8, 8);
  // A wall across the whole width, so a line that stays in row 4 finds no free cell.
  for (uint32_t x = 0; x < 8; ++x) plan.Block(x, 4);
  LogicManager::MateScene = OvyraTest::LoadGrid(plan);
  struct Case {
    Vector3 start, end;
    bool found;
    Vector3 result;
  };
  // The search starts one step from the end and walks toward the start. In the last case it passes
  // x = -2 and -1, both off the grid, and stops at 0, the first cell inside.
  const Case cases[] = {
      {{2, 0, 6}, {2, 0, 4}, true, {2, 0, 5}},
      {{2, 0, 4.5f}, {5, 0, 4}, false, {5, 0, 4}},    // every step is on the wall
      {{0.5f, 0, 0}, {0, 0, 0}, false, {0, 0, 0}},    // under one unit
      {{1, 0, 1}, {-3, 0, 1}, true, {0, 0, 1}},        // off-grid candidates count as blocked
  };
  for (const Case& c : cases) {
    // The function writes its find into this argument, so each case works on a copy; when nothing
    // is found the end stays as it was.
    Vector3 end = c.end;
    EXPECT_EQ(MapComponent::FixNearesTWalkPoint(c.start, end), c.found) << c.end.x;
    EXPECT_EQ(end, c.result) << c.end.x;
  }
  LogicManager::MateScene.reset();
  Vector3 end(5, 0, 5);
  EXPECT_FALSE(MapComponent::FixNearesTWalkPoint({0, 0, 0}, end)) << "no walk grid";
}

TEST_F(Map, ResetMapInfoSharesTheMiniMapPicture) {
  Ref<GameObject> little = GameObject::Create("LittleMap");
  Ref<Image> img = little->AddComponent<Image>();
  img->sprite = MakeRef<Sprite>("little", Picture(256, 256), Rect(0, 0, 256, 256), Vector2(0.5f, 0.5f));
  LocalPlayer* p = Me({0, 0, 0});
  // The controller the player made for itself in Init.
  Ref<ActorController> hud = p->TF->gameObject()->GetComponent<ActorController>();
  ASSERT_TRUE(hud);

  // No mini-map bound: the HUD binds this panel to "LittleMap" and "MapInfo".
  map->ResetMapInfo();
  EXPECT_EQ(map->mapInfo, info);
  EXPECT_EQ(map->bgImage->sprite, img->sprite);
  // The factor follows the borrowed picture, 256 / 512.
  EXPECT_EQ(map->mapUI2Scene, 0.5f);

  // With a mini-map that has a picture: its texture is shared.
  Ref<GameObject> other = GameObject::Create("panel2");
  other->AddComponent<RectTransform>();
  Ref<MapComponent> second = other->AddComponent<MapComponent>();
  hud->_mapComponent = map;
  second->ResetMapInfo();
  ASSERT_TRUE(second->bgImage->sprite);
  // The two panels are compared by texture and not by sprite, because the texture is what they
  // share.
  EXPECT_EQ(second->bgImage->sprite->texture(), img->sprite->texture());

  // The HUD hands the scene to its mini-map when the player is ready.
  LogicManager::sceneId = 1001;
  p->OnReadyForRun();
  EXPECT_EQ(map->sceneId, 1001);
}

TEST_F(Map, HolderObjectsAreMadeOnceAndKeptAcrossLoads) {
  GameObject* names = MapComponent::GetFreeNameObjCache();
  GameObject* icons = MapComponent::GetFreeIconObjCache();
  ASSERT_TRUE(names && icons);
  EXPECT_EQ(names->name(), "FreeNameObjCache");
  EXPECT_EQ(icons->name(), "FreeIconObjCache");
  EXPECT_TRUE(names->IsPersistent());
  // A second call finds the holder made by the first, so there is one parent for the free labels
  // however many panels ask.
  EXPECT_EQ(MapComponent::GetFreeNameObjCache(), names);
}

}  // namespace

namespace {

TEST_F(Map, DestroyedLayersDrawNothingAndCrashNothing) {
  Ready();
  // The path gives the next frame an icon to draw, so the frame really meets the missing layer.
  Me({1, 0, 1})->pathWayPoints = {{2, 2}};
  EngineObject::DestroyImmediate(map->dynamicObject.Get());
  Engine::Frame(0.02f);
  map->LoadTexture(Picture(256, 256).Get());
  map->AddExtStaticActor(1, 1, "flag");
  map->LoadExtStaticActor();
  map->SetRecieveClick();
  map->OnRenderForRun();
  // A 256-high picture would have set the factor to 0.5; the value 2 shows that LoadTexture
  // stopped before changing anything.
  EXPECT_EQ(map->mapUI2Scene, 2) << "no picture is set without its layers";
}

}  // namespace

namespace {

TEST_F(Map, APictureArrivingAfterThePanelWentIsGivenBack) {
  map->SetMapInfo(info.Get());
  map->LoadBg(std::string("map/late.png"));
  // The load is still under way here, so its callback outlives the component and must not touch
  // it.
  EngineObject::DestroyImmediate(panel.Get());
  pending(Picture(64, 64));
  // No component is left to hold the path, so the callback itself has to release the loaded
  // picture.
  EXPECT_EQ(unloaded, std::vector<std::string>{"map/late.png"});
  pending(nullptr);
  EXPECT_EQ(unloaded.size(), 1u) << "nothing loaded, nothing to give back";
}

TEST_F(Map, ClickThroughAnOrthographicUICamera) {
  // The screen's facts are shared by all tests, so the old ones are kept and set again at the end.
  const ScreenFacts saved = Screen::Facts();
  Screen::SetFacts(ScreenFacts{.width = 800, .height = 600});
  Ref<GameObject> uiCam = GameObject::Create("UICamera");
  Ref<Camera> cam = uiCam->AddComponent<Camera>();
  cam->orthographic = true;
  cam->orthographicSize = 300;  // one unit per pixel over 600 rows
  // The camera stands over the centre of the 800 x 600 screen, so a pixel and a world unit have
  // the same coordinates.
  uiCam->transform()->SetPosition({400, 300, -100});
  panel->transform()->SetPosition({400, 300, 0});
  info->srcMapHeight = 1024;
  Ready();
  Me({0, 0, 0});
  map->SetRecieveClick();
  Click({450, 280});
  ASSERT_EQ(walks.size(), 1u);
  // The click at (450, 280) less the panel's place (400, 300) is (50, -20) on the map, and with
  // 1024 / 1024 = 1 the same in the scene.
  EXPECT_NEAR(walks[0].x, 50, 1e-3);
  EXPECT_NEAR(walks[0].z, -20, 1e-3);
  Screen::SetFacts(saved);
}

}  // namespace
