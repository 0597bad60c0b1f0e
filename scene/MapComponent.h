#pragma once
// The map panel: the scene's map picture with the player's arrow, the path's end, team
// mates, names of monsters, NPCs and gates, safe-area polygons and the extra points scripts
// place; it converts between scene and map positions and turns a click into a walk.
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIElements.h"
#include "fx/PresentationWidgets.h"
#include "resources/ResourceManager.h"

namespace OvyraExtend {


// How the map picture lies over the scene; configured on the scene object "MapInfo".
class MapInfo final : public OvyraEngine::Behaviour {
  OVYRA_TYPE(MapInfo)
 public:
  float srcMapWidth = 0, srcMapHeight = 0;
  float nOffX = 0, nOffZ = 0;
  float nRotateX = 0, nRotateY = 0, nRotateZ = 0;

 protected:
  OvyraEngine::Ref<OvyraEngine::Component> Clone() const override;
};

// An extra point placed by scripts: a sprite name for an icon or the text of a label.
struct MapActorInfo {
  float nPosX = 0, nPosY = 0;
  std::string sData;
};

struct NameCacheObject {
  OvyraEngine::Ref<OvyraEngine::GameObject> gameObject;
  OvyraEngine::Transform* objTransform = nullptr;
  OvyraEngine::Ref<OvyraEngine::Text> textComponent;
  OvyraEngine::RectTransform* rectTransform = nullptr;
};

struct IconCacheObject {
  OvyraEngine::Ref<OvyraEngine::GameObject> gameObject;
  OvyraEngine::Transform* objTransform = nullptr;
  OvyraEngine::Ref<OvyraEngine::Image> imgComponent;
  OvyraEngine::RectTransform* rectTransform = nullptr;
  bool isStatic = false;
};

// One row of the name layer's sources as the map reads it: a monster spawn, an NPC or a gate.
struct MapNameRow {
  std::string name;  // a spawn's monster name; empty when the monster has no record
  float nPosX = 0, nPosZ = 0;
  bool bHideInMap = false;
  int32_t nIdType = 0;     // spawns only
  bool hasRecord = true;   // spawns only: the monster record exists
};

class MapComponent final : public OvyraEngine::ScriptBehaviour {
  OVYRA_TYPE(MapComponent)
 public:
  static constexpr const char* kAtlas = "UI/Textures/Shared2";
  // Puts the statics below back to their first values at a process-state reset.
  static const bool kDefaultsKept;
  static inline std::array<std::string, 6> iconPaths{"0392", "0393", "0391", "0152", "0153", "0396"};
  static inline float cameraAngle = 0;
  // The shared angle as scripts and the scene's ready step write it, on the owner thread.
  static float CameraAngle() { return cameraAngle; }
  static void SetCameraAngle(float degrees);
  static inline OvyraEngine::Vector3 scene2Map{1, 1, 1};
  static inline OvyraEngine::Vector3 map2Scene{1, 1, 1};

  // Filled by the composition root: the preloaded atlas sprites and object templates of the
  // game manager (its cache lives in app/).
  static inline std::function<OvyraEngine::Ref<OvyraEngine::Sprite>(const std::string& bundle, const std::string& name)>
      getSprite;
  static inline std::function<OvyraEngine::Ref<OvyraEngine::GameObject>(const std::string& bundle,
                                                                        const std::string& name)>
      getPrefabObject;
  // The name layer's rows of a scene, each in table order: the monster spawns with their
  // monsters' names, the NPCs and the gates.
  static void MonsterSpawnNames(int32_t sceneId, std::vector<MapNameRow>& out);
  static void NpcNames(int32_t sceneId, std::vector<MapNameRow>& out);
  static void GateNames(int32_t sceneId, std::vector<MapNameRow>& out);
  // Loads and releases of the picture files; unset, the resource manager's LoadIcon and
  // UnloadAssetBundle (tests deliver by hand).
  using PictureDone = std::function<void(const OvyraEngine::Ref<OvyraEngine::EngineObject>&)>;
  static inline std::function<void(const std::string& path, PictureDone done)> loadPicture;
  static inline std::function<void(const std::string& path)> unloadPicture;

  int32_t sceneId = 0;
  bool playerCenter = false;
  bool bgReady = false;
  bool bAllSafeArea = false;
  bool bMoveNearestPoint = true;
  bool hideNameObj = false;
  OvyraEngine::Ref<OvyraEngine::GameObject> mapObject;
  OvyraEngine::RectTransform* mapRectTransform = nullptr;
  std::string bgPath;
  OvyraEngine::Ref<OvyraEngine::GameObject> bgObject;
  OvyraEngine::Ref<OvyraEngine::Image> bgImage;
  OvyraEngine::RectTransform* bgRectTransform = nullptr;
  OvyraEngine::Rect bgPicRect;
  std::vector<OvyraEngine::Ref<ImageRadar>> oImageArea;
  OvyraEngine::Transform* staticObjectTransform = nullptr;
  OvyraEngine::Ref<OvyraEngine::GameObject> dynamicObject;
  OvyraEngine::Transform* dynamicObjectTransform = nullptr;
  OvyraEngine::RectTransform* arrTr = nullptr;
  OvyraEngine::Vector3 playerUIDir;
  bool bCreateArr = false;
  std::function<void(OvyraEngine::Vector2, bool)> playerForEachWayPointDelegate;
  std::function<void(uint32_t, float, float)> playerForEachTeamMemPointDelegate;
  std::vector<NameCacheObject> nameObjectUsePool, nameObjectFreePool;
  std::vector<IconCacheObject> iconObjectUsePool, iconObjectFreePool;
  OvyraEngine::Ref<MapInfo> mapInfo;
  std::vector<MapActorInfo> m_tExtStaticActorList, m_tExtStaticTextList;
  float mapUI2Scene = 1;

  void SetSceneId(int32_t id);
  void SetMapInfo(MapInfo* info) { mapInfo = OvyraEngine::Ref<MapInfo>(info); }
  void LoadBg(const std::string& path);
  void LoadBg(OvyraEngine::Image* image);
  void LoadTexture(OvyraEngine::Texture2D* texture);
  void ResetMapInfo();
  void SetNameObjHide(bool hide) { hideNameObj = hide; }
  void SetPlayerCenter(bool center) { playerCenter = center; }
  void SetRecieveClick();
  void AddExtStaticActor(float nPosX, float nPosY, const std::string& sprite);
  void ClearExtStaticActor() { m_tExtStaticActorList.clear(); }
  void LoadExtStaticActor();
  void AddExtStaticText(float nPosX, float nPosY, const std::string& text);
  void ClearExtStaticText() { m_tExtStaticTextList.clear(); }
  void LoadExtStaticText();
  void OnRenderForRun() { SetSafeArea(sceneId); }
  OvyraEngine::Image* GetMapComponentImage() const { return bgImage.Get(); }
  // minWidth, minHeight and angle take no part.
  void ScenePos2UIMapPos(float scenePosX, float scenePosZ, float minWidth, float minHeight, float angle,
                         float& mapPosX, float& mapPosZ);
  void UIMapPos2ScenePos(float mapPosX, float mapPosZ, float minWidth, float minHeight, float angle,
                         float& scenePosX, float& scenePosZ);
  static bool FixNearesTWalkPoint(OvyraEngine::Vector3 start, OvyraEngine::Vector3& end);
  static OvyraEngine::GameObject* GetFreeNameObjCache();
  static OvyraEngine::GameObject* GetFreeIconObjCache();

  void SetMapSprite(OvyraEngine::Sprite* sprite);
  // The late-frame step: centring, then the dynamic layer.
  void UpdateDynamic();
  void UpdateMapToPlayerCenter();
  void SetSafeArea(int32_t id);
  void LoadName();
  // What a click on the map does (each SetRecieveClick handler runs it).
  void OnMapClick(OvyraEngine::Vector2 screenPosition);
  // Refuses paths that could leave the package and data folders.
  static bool IsSafeBgPath(const std::string& path);

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;
  void DropReferences() override;

 private:
  void LoadWayPoint(OvyraEngine::Vector2 point, bool isLast);
  void LoadTeamMemberPoint(uint32_t globalId, float x, float z);
  void LoadNameAtPos(OvyraEngine::Transform* parent, const std::string& text, float x, float y);
  NameCacheObject NewName(OvyraEngine::Transform* parent, size_t count);
  void LoadIconAtPos(OvyraEngine::Transform* parent, int kind, float x, float y, bool isStatic);
  void LoadIconAtPosByIconPath(OvyraEngine::Transform* parent, const std::string& sprite, float x, float y,
                               bool isStatic);
  void CentreOn(OvyraEngine::Vector3 playerPosition);
  bool LayersAlive() const;
  void Turn(float& c, float& s);
  void PlaceIcon(OvyraEngine::Transform* parent, OvyraEngine::Sprite* sprite, float x, float y, bool isStatic);
  void MapPosOf(float sceneX, float sceneZ, float& x, float& y);
  float PlayerYaw(OvyraEngine::Quaternion rotation);
  void SetPictureFactor(float textureHeight);
  OvyraEngine::Ref<OvyraEngine::Sprite> AtlasSprite(const std::string& name);
  void HideAllChildren(OvyraEngine::Transform* layer, const std::vector<OvyraEngine::Transform*>* keep = nullptr);

  OvyraEngine::Ref<ResourceManager> resourceManager;
  OvyraEngine::Ref<OvyraEngine::GameObject> arrObject_;
  OvyraEngine::Ref<OvyraEngine::Sprite> ownSprite_;  // a sprite this panel made, destroyed when replaced
  std::array<OvyraEngine::Ref<OvyraEngine::Sprite>, 6> kindSprite_;
  std::vector<OvyraEngine::Transform*> placedDynamic_;  // dynamic icons placed this frame
  bool placingDynamic_ = false;
  bool arrowTurned_ = false;
  float turnDegrees_ = 0, turnCos_ = 1, turnSin_ = 0;
  // The player's yaw for the arrow, worked out again only when its world rotation changes.
  OvyraEngine::Quaternion yawRotation_;
  float yaw_ = 0;
  bool yawKnown_ = false;
  std::vector<MapNameRow> rows_;                     // scratch of the name layer
  std::map<std::string, OvyraEngine::Ref<OvyraEngine::Sprite>, std::less<>> spriteCache_;
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> freeNameObjCache_, freeIconObjCache_;
  OvyraEngine::Ref<OvyraEngine::GameObject> staticObject;
  OvyraEngine::Ref<OvyraEngine::Component> clickListener_;  // the listener holding our click handler
};

}  // namespace OvyraExtend
