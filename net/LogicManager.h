#pragma once
// The manager of the raw synchronisation messages. It registers the 59 client-logic message
// ids and owns the scene-level records the world views share. The handlers that touch actors,
// and everything else it asks of the world, come through the one world interface
// (net/LogicWorld.h) that the world tier installs; this layer only registers and routes.
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "framework/Callables.h"
#include "framework/EventManager.h"
#include "framework/Manager.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Light.h"
#include "engine/Transform.h"
#include "engine/Material.h"
#include "engine/Math.h"
#include "engine/bundle/Assets.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIElements.h"
#include "net/ByteBuffer.h"
#include "net/LogicWorld.h"
#include "net/WWWSpeechManager.h"
#include "resources/SceneSwitcher.h"
#include "script_bridge/LuaVar.h"

namespace OvyraExtend {

class MateScene;

// First damage of an actor: the player or team that owns its drops.
struct DropTargetInfo {
  enum class Type : int32_t { ePlayer = 0, eTeam = 1 };
  uint32_t globalId = 0;
  Type targetType = Type::ePlayer;
  uint32_t targetId = 0;
};


// The scene records (`sceneAssetBundle`, `sceneConfigId`, the UI scene list) are the
// logic manager's own; the scene loader writes them through its services.
class LogicManager : public Manager, public SceneRecords {
  OVYRA_TYPE(LogicManager)
 public:
  using ByteBuffer = Game::Network::ByteBuffer;
  static constexpr uint32_t kRawMessageCount = 59;
  using RawHandler = ILogicWorld::RawHandler;

  static constexpr uint32_t PlaneDistance = 1;
  static constexpr float nNormalMiddleCameraZ = -15.5f;

  LogicManager();

  void Initialize() override;
  void Uninitialize() override;
  void RegisterHandlers();
  void UnRegisterHandlers();

  // ----- monster death -----
  void SetMonDieNofity(OvyraEngine::Ref<Korvalith::LuaFunction> func);
  void MonDieHandle(uint16_t monId, float screenPosX, float screenPosY);

  // ----- first-damage records -----
  void AddFirstDamageInfo(uint32_t globalId, uint32_t type, uint32_t id);
  void RemoveFirstDamageInfo(uint32_t globalId);
  // Whether a player (its global id and team) owns the drops of a recorded actor; records
  // of actors that are gone are pruned on the way.
  bool CheckActorFirstDamageInfo(uint32_t playerGlobalId, uint32_t playerTeamId);

  // ----- separate areas and the packet-distance test -----
  uint32_t calcAloneAreaEffect() const;
  bool CheckPacketInvalid(OvyraEngine::Vector2 pos) const;
  bool CheckPacketInvalid(float posX, float posY) const { return CheckPacketInvalid(OvyraEngine::Vector2(posX, posY)); }

  // ----- weather -----
  // Starts a one-second blend of the rain towards the new weather's.
  void ChangeWeather(int32_t nOldWeather, int32_t nNewWeather);
  // Switches the weather display off (true) or back on.
  void StopWeather(bool bStop);
  // The per-frame blend step.
  void UpdateWeather();

  // ----- camera rig (LogicManagerCamera.cpp): root, middle object at the camera's depth,
  // and the scene's main camera under it. Depths are the middle object's local z. -----
  static void CreateSceneCameraRoot();
  static void TryCreateAndRefreshCamera(int32_t nSceneId);
  // A NaN time places the camera at once and ends a glide; 0 as the depth starts none.
  static void SetMiddleCameraDistance(float nDistance, float time);
  static void SetMiddleCameraDistanceDiff(float nDiffDistance);
  // Moves the depth by distance and tilts the follow camera by angle, only when the new
  // depth stays within the limits (bounds included).
  static void Zoom(float distance, float angle);
  static void ZoomMax();
  static void UpdateMiddleCamera();
  static OvyraEngine::Vector3 GetCameraEulerAngles();
  // Hands the view back from another camera (a plot's) to the rig.
  static void SetCameraFadeBack(OvyraEngine::Camera* from, float fRotTime);
  static void SetCameraTransformImmediate(OvyraEngine::Transform* t);
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> cameraRoot;
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> cameraMiddle;

  // ----- scene hooks (LogicManagerScene.cpp), listeners of the event manager while
  // connected; the events carry SceneEventArgs -----
  void OnSwitchScene(OvyraEngine::Object* sender, EventArgs* args);
  void OnMateReady(OvyraEngine::Object* sender, EventArgs* args);
  void OnSceneReady(OvyraEngine::Object* sender, EventArgs* args);
  void InitMainScene(OvyraEngine::Object*, EventArgs*) {}
  // A load that keeps the same map.
  static void OnSameSceneChange();

  // ----- the world above (net/LogicWorld.h); the empty world until one is installed -----
  static ILogicWorld& World() { return world_ ? *world_ : emptyWorld_; }
  // Installs the world (null: the empty one); answers the one it replaces.
  static ILogicWorld* SetWorld(ILogicWorld* world) {
    ILogicWorld* old = world_;
    world_ = world;
    return old;
  }

  // ----- UI roots (LogicManagerUI.cpp). Lookups answer the cached object while it exists
  // and look it up again by name when it is gone; the layers are made once each, while the
  // back layer exists. Child accessors answer only what their layer made. -----
  static OvyraEngine::GameObject* Canvas();
  static OvyraEngine::GameObject* BackLayer();
  static OvyraEngine::GameObject* TopLayer();
  static OvyraEngine::Camera* UiCamera();
  // The voice service, made on first use with its "Speech" object, kept across map loads.
  static WWWSpeechManager* SpeechManager();
  static inline OvyraEngine::Ref<WWWSpeechManager> _speechManager;
  // A raw image on the back layer that takes no pointer hits.
  static OvyraEngine::RawImage* SceneImg();
  static void RemoveSceneImg();
  static OvyraEngine::GameObject* PanelFloat();
  static OvyraEngine::GameObject* HeadTitle();
  static OvyraEngine::Transform* HeadTitleImagesTrans() { return _imageTrans.Get(); }
  static OvyraEngine::Transform* HeadTitleTextsTrans() { return _textTrans.Get(); }
  static OvyraEngine::Transform* HeadTitleEffectTrans() { return _effectTrans.Get(); }
  static OvyraEngine::Transform* HeadTitleHideTrans() { return _hideTrans.Get(); }
  static OvyraEngine::GameObject* TalkPanel();
  static OvyraEngine::Transform* HideTalkPanel() { return _hideTalkPanelTrans.Get(); }
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> _canvas, _backLayer, _topLayer;
  static inline OvyraEngine::Ref<OvyraEngine::Camera> _uiCamera;
  static inline OvyraEngine::Ref<OvyraEngine::RawImage> _sceneImage;
  static inline OvyraEngine::Ref<OvyraEngine::GameObject> _panelFloat, _headTitle, _talkPanel;
  static inline OvyraEngine::Ref<OvyraEngine::Transform> _hideTrans, _textTrans, _imageTrans, _effectTrans,
      _hideTalkPanelTrans;

  // ----- screen-position tests: both fill the one shared hit list, which the next call of
  // either overwrites. Without an event system nothing is over the UI. -----
  static bool IsScreenPositionOverUI(OvyraEngine::Vector2 position);
  static const std::vector<OvyraEngine::RaycastResult>& GetScreenPositionOverUIObjects(OvyraEngine::Vector2 position);
  static inline OvyraEngine::Ref<OvyraEngine::EventSystem> uiEventSystem;
  static inline OvyraEngine::Ref<OvyraEngine::PointerEventData> uiPointerEventData;
  static inline std::vector<OvyraEngine::RaycastResult> uiRaycastResultCache;

  // ----- hooks filled by the composition root -----
  // A texture of the game manager's list by name (its cache lives in app/); null when it
  // has none.
  static inline std::function<OvyraEngine::Ref<OvyraEngine::Texture2D>(const std::string&)> gameTexture;

  // ----- instance fields -----
  bool bStopWeather = false;
  std::list<DropTargetInfo> listDropTargetInfo;
  uint32_t playerAloneFlag = 0;
  uint32_t areaAloneFlag = 0;
  uint32_t lastAloneAreaId = 0;
  uint32_t lastPlayerAloneAreaId = 0;
  bool areaAloneMulEffect = false;
  bool playerAreaMulEffect = false;
  uint16_t citySceneId = 0;
  float cityPosX = 0;
  float cityPosY = 0;
  OvyraEngine::Ref<Korvalith::LuaFunction> monDieCallBack;

  // ----- class-wide fields -----
  static inline int32_t sceneId = 0;
  static inline uint32_t sceneMemId = 0;
  static inline int32_t nMainPanelOrder = 10188;
  static inline OvyraEngine::Vector4 curWeatherIntensity{};
  static inline OvyraEngine::Vector4 srcWeatherIntensity{};
  static inline OvyraEngine::Vector4 dstWeatherIntensity{};
  static inline float weatherStartTime = 0;
  // Script callbacks of the local player's automatic play.
  static inline OvyraEngine::Ref<Callables::AutoFightAction> fActionAutoFight;
  static inline OvyraEngine::Ref<Callables::AutoDoAction> fLongIdleAutoHangup;
  static inline OvyraEngine::Ref<Callables::AutoDoAction> fAutoDoAction;
  static inline OvyraEngine::Vector3 middleVec{};
  static inline float destMiddleCameraZ = 0;
  static inline float destMiddleCameraZTime = 0;
  static inline float middleCameraDiff = 0;
  static inline OvyraEngine::Vector3 destMiddleCameraVelocity{};
  static inline float nLastMiddleCameraZ = nNormalMiddleCameraZ;
  static inline float midMaxCameraDistance = -20;
  static inline float midMinCameraDistance = -5;
  // Largest plane distance from the local player at which a packet's position is accepted.
  static inline float packetInvalidDistance = 0;
  // The walk grid of the current map: a new, empty one at each connection start, filled by
  // the map loads that follow.
  static inline std::shared_ptr<OvyraExtend::MateScene> MateScene;

 protected:
  void Update() override;

 private:
  void SceneListeners(bool add);
  void RainOn();
  void RainOff();
  template <uint32_t Id>
  void OnRaw(ByteBuffer& b) {
    if (RawHandler h = World().HandlerOf(Id)) h(*this, b);
  }
  template <size_t... Ids>
  void ForEachHandler(bool add, std::index_sequence<Ids...>);
  bool registered_ = false;
  static inline ILogicWorld* world_ = nullptr;
  static inline EmptyLogicWorld emptyWorld_;
};

}  // namespace OvyraExtend
